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
    // finds; the only span of the neighbour column is its layer 0.
    const bool passes = int(sh) >= walkableHeight && 0 <= walkableClimb;
    for (int yy = 0; yy < h; ++yy)
        for (int x = 0; x < w; ++x) {
            const rcCompactCell& cell = chf.cells[x + yy * w];
            if (cell.count == 0) continue;
            rcCompactSpan& s = chf.spans[cell.index];
            for (int dir = 0; dir < 4; ++dir) {
                rcSetCon(s, dir, RC_NOT_CONNECTED);
                const int nx = x + rcGetDirOffsetX(dir), ny = yy + rcGetDirOffsetY(dir);
                if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                if (passes && chf.cells[nx + ny * w].count) rcSetCon(s, dir, 0);
            }
        }
    return true;
}

bool erode(int radius, rcCompactHeightfield& chf) {
    const int w = chf.width, h = chf.height;
    // A grid with a border of empty cells, so neighbours need no bounds checks. The field was
    // built by buildCompact(): a span connects exactly to the spans of its side neighbours.
    const int W = w + 2;
    std::vector<int> span(std::size_t(W) * std::size_t(h + 2), -1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const rcCompactCell& c = chf.cells[x + y * w];
            if (c.count > 1) return false;
            if (c.count == 1) span[std::size_t((y + 1) * W + x + 1)] = int(c.index);
        }
    std::vector<unsigned char> dist(span.size(), 0);
    auto has = [&](int i) { return span[std::size_t(i)] >= 0; };
    auto walkable = [&](int i) {
        return has(i) && chf.areas[span[std::size_t(i)]] != RC_NULL_AREA;
    };
    const int step[4] = {-1, W, 1, -W}; // Recast's directions: -x, +y, +x, -y

    // Boundary: null ground, or ground missing a walkable side neighbour.
    for (int y = 1; y <= h; ++y)
        for (int x = 1; x <= w; ++x) {
            const int i = y * W + x;
            if (!has(i)) continue;
            bool inner = walkable(i);
            for (int dir = 0; dir < 4 && inner; ++dir)
                inner = walkable(i + step[dir]);
            dist[std::size_t(i)] = inner ? 0xff : 0;
        }
    auto relax = [&](int i, int from, int cost) {
        const unsigned char nd = (unsigned char)std::min(int(dist[std::size_t(from)]) + cost, 255);
        if (nd < dist[std::size_t(i)]) dist[std::size_t(i)] = nd;
    };
    // Forwards: the side neighbour, then the diagonal reached through it, as Recast walks them.
    for (int y = 1; y <= h; ++y)
        for (int x = 1; x <= w; ++x) {
            const int i = y * W + x;
            if (!has(i)) continue;
            if (const int a = i - 1; has(a)) {
                relax(i, a, 2);
                if (has(a - W)) relax(i, a - W, 3);
            }
            if (const int a = i - W; has(a)) {
                relax(i, a, 2);
                if (has(a + 1)) relax(i, a + 1, 3);
            }
        }
    // Backwards, mirrored.
    for (int y = h; y >= 1; --y)
        for (int x = w; x >= 1; --x) {
            const int i = y * W + x;
            if (!has(i)) continue;
            if (const int a = i + 1; has(a)) {
                relax(i, a, 2);
                if (has(a + W)) relax(i, a + W, 3);
            }
            if (const int a = i + W; has(a)) {
                relax(i, a, 2);
                if (has(a - 1)) relax(i, a - 1, 3);
            }
        }
    const unsigned char threshold = (unsigned char)(radius * 2);
    for (std::size_t i = 0; i < span.size(); ++i)
        if (span[i] >= 0 && dist[i] < threshold) chf.areas[span[i]] = RC_NULL_AREA;
    return true;
}

} // namespace sg::flatground
