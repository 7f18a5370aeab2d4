#include "platform/navigation/FlatGround.h"

#include <Recast.h>
#include <RecastAlloc.h>

#include <algorithm>
#include <cstring>

namespace sg::flatground {

bool fromHeightfield(const rcHeightfield& hf, Ground& out) {
    out.width = hf.width;
    out.height = hf.height;
    out.area.assign(std::size_t(hf.width) * std::size_t(hf.height), RC_NULL_AREA);
    int top = -1;
    for (std::size_t c = 0; c < out.area.size(); ++c) {
        const rcSpan* s = hf.spans[c];
        if (!s) continue;
        if (s->next) return false;
        if (top == -1) top = int(s->smax);
        if (int(s->smax) != top) return false;
        out.area[c] = (unsigned char)s->area;
    }
    out.top = top;
    return true;
}

bool buildCompact(const Ground& g, int walkableHeight, int walkableClimb, const float* bmin,
                  const float* bmax, float cs, float ch, rcCompactHeightfield& chf) {
    const int w = g.width, h = g.height;
    int spans = 0;
    for (unsigned char a : g.area)
        spans += a != RC_NULL_AREA;
    if (spans > 0 && g.top < 0) return false;

    chf.width = w;
    chf.height = h;
    chf.spanCount = spans;
    chf.walkableHeight = walkableHeight;
    chf.walkableClimb = walkableClimb;
    chf.maxRegions = 0;
    rcVcopy(chf.bmin, bmin);
    rcVcopy(chf.bmax, bmax);
    chf.bmax[1] += float(walkableHeight) * ch;
    chf.cs = cs;
    chf.ch = ch;
    // Recast's own allocator: rcFreeCompactHeightfield() frees these.
    chf.cells = static_cast<rcCompactCell*>(
        rcAlloc(sizeof(rcCompactCell) * std::size_t(w) * std::size_t(h), RC_ALLOC_PERM));
    chf.spans = static_cast<rcCompactSpan*>(
        rcAlloc(sizeof(rcCompactSpan) * std::size_t(std::max(spans, 1)), RC_ALLOC_PERM));
    chf.areas =
        static_cast<unsigned char*>(rcAlloc(std::size_t(std::max(spans, 1)), RC_ALLOC_PERM));
    if (!chf.cells || !chf.spans || !chf.areas) return false;
    std::memset(chf.cells, 0, sizeof(rcCompactCell) * std::size_t(w) * std::size_t(h));
    std::memset(chf.spans, 0, sizeof(rcCompactSpan) * std::size_t(std::max(spans, 1)));

    // The one span of a column reaches up to the top of the height range.
    constexpr int kMaxHeight = 0xffff;
    const unsigned short y = (unsigned short)std::clamp(g.top, 0, 0xffff);
    const unsigned char sh = (unsigned char)std::clamp(kMaxHeight - g.top, 0, 0xff);
    int idx = 0;
    for (int c = 0; c < w * h; ++c) {
        if (g.area[std::size_t(c)] == RC_NULL_AREA) continue;
        chf.cells[c].index = (unsigned int)idx;
        chf.cells[c].count = 1;
        chf.spans[idx].y = y;
        chf.spans[idx].h = sh;
        chf.areas[idx] = g.area[std::size_t(c)];
        ++idx;
    }
    // Neighbours at the same height with the full clearance above connect, as Recast's test
    // finds; the only span of the neighbour column is its layer 0. A border of empty cells
    // spares the bounds checks.
    const bool passes = int(sh) >= walkableHeight && 0 <= walkableClimb;
    const int W = w + 2;
    std::vector<unsigned char> has(std::size_t(W) * std::size_t(h + 2), 0);
    for (int yy = 0; yy < h; ++yy)
        for (int x = 0; x < w; ++x)
            has[std::size_t((yy + 1) * W + x + 1)] = passes && g.area[std::size_t(x + yy * w)];
    // Directions as Recast numbers them: -x, +y, +x, -y; six bits each, all set: no neighbour.
    const int step[4] = {-1, W, 1, -W};
    for (int yy = 0; yy < h; ++yy)
        for (int x = 0; x < w; ++x) {
            const rcCompactCell& cell = chf.cells[x + yy * w];
            if (cell.count == 0) continue;
            const int i = (yy + 1) * W + x + 1;
            unsigned int con = 0;
            for (int dir = 0; dir < 4; ++dir)
                con |= (has[std::size_t(i + step[dir])] ? 0u : unsigned(RC_NOT_CONNECTED))
                       << (6 * dir);
            chf.spans[cell.index].con = con;
        }
    return true;
}

bool erode(int radius, rcCompactHeightfield& chf) {
    const int w = chf.width, h = chf.height;
    // A grid with a border of empty cells. The field was built by buildCompact(): a span
    // connects exactly to the spans of its side neighbours.
    const int W = w + 2;
    const std::size_t n = std::size_t(W) * std::size_t(h + 2);
    std::vector<int> span(n, -1);
    std::vector<unsigned char> walkable(n, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const rcCompactCell& c = chf.cells[x + y * w];
            if (c.count > 1) return false;
            if (c.count == 0) continue;
            const std::size_t i = std::size_t((y + 1) * W + x + 1);
            span[i] = int(c.index);
            walkable[i] = chf.areas[c.index] != RC_NULL_AREA;
        }
    // Distance 0 on the boundary (null ground, or ground short of a walkable side neighbour),
    // unknown (255) inside. Cells without ground hold 0 as well: Recast never reads them, and
    // reading them changes nothing. Only a cell inside is relaxed, and all four of its side
    // neighbours are boundary-or-inside ground, so Recast's condition for each diagonal (the
    // side cell it is reached through has ground) holds; and a diagonal without ground lies
    // next to that side cell, which is boundary, so its 0 + 3 never beats that cell's 0 + 2.
    std::vector<unsigned char> dist(n, 0);
    for (std::size_t i = std::size_t(W) + 1; i + std::size_t(W) + 1 < n; ++i)
        if (walkable[i] && walkable[i - 1] && walkable[i + 1] && walkable[i - std::size_t(W)] &&
            walkable[i + std::size_t(W)])
            dist[i] = 0xff;
    auto plus = [](unsigned d, unsigned cost) { return std::min(d + cost, 255u); };
    // Forwards: the cells before in Recast's order (left, left-below, below, right-below),
    // then backwards, mirrored; the minimum over them is the order's result. The cell just
    // done stays in a register.
    for (int y = 1; y <= h; ++y) {
        const unsigned char* below = &dist[std::size_t((y - 1) * W)];
        unsigned char* row = &dist[std::size_t(y * W)];
        unsigned last = row[0];
        for (int x = 1; x <= w; ++x) {
            unsigned d = row[x];
            if (d != 0) {
                const unsigned b =
                    std::min(plus(below[x], 2), plus(std::min(below[x - 1], below[x + 1]), 3));
                d = std::min({d, plus(last, 2), b});
                row[x] = (unsigned char)d;
            }
            last = d;
        }
    }
    for (int y = h; y >= 1; --y) {
        const unsigned char* above = &dist[std::size_t((y + 1) * W)];
        unsigned char* row = &dist[std::size_t(y * W)];
        unsigned last = row[w + 1];
        for (int x = w; x >= 1; --x) {
            unsigned d = row[x];
            if (d != 0) {
                const unsigned b =
                    std::min(plus(above[x], 2), plus(std::min(above[x - 1], above[x + 1]), 3));
                d = std::min({d, plus(last, 2), b});
                row[x] = (unsigned char)d;
            }
            last = d;
        }
    }
    const unsigned char threshold = (unsigned char)(radius * 2);
    for (std::size_t i = 0; i < n; ++i)
        if (span[i] >= 0 && dist[i] < threshold) chf.areas[span[i]] = RC_NULL_AREA;
    return true;
}

} // namespace sg::flatground
