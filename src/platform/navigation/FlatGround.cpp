#include "platform/navigation/FlatGround.h"

#include <Recast.h>
#include <RecastAlloc.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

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

// The field's header as Recast's own compaction writes it: the one span of a column reaches
// up to the top of the height range.
static void describeField(rcCompactHeightfield& chf, int w, int h, int spans, int walkableHeight,
                          int walkableClimb, const float* bmin, const float* bmax, float cs,
                          float ch) {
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
}

bool buildCompact(const Ground& g, int walkableHeight, int walkableClimb, const float* bmin,
                  const float* bmax, float cs, float ch, rcCompactHeightfield& chf) {
    const int w = g.width, h = g.height;
    int spans = 0;
    for (unsigned char a : g.area)
        spans += a != RC_NULL_AREA;
    if (spans > 0 && g.top < 0) return false;

    describeField(chf, w, h, spans, walkableHeight, walkableClimb, bmin, bmax, cs, ch);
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
    for (int yy = 0; yy < h; ++yy) {
        const unsigned char* row = &has[std::size_t((yy + 1) * W + 1)];
        for (int x = 0; x < w; ++x) {
            const rcCompactCell& cell = chf.cells[x + yy * w];
            if (cell.count == 0) continue;
            const unsigned none = RC_NOT_CONNECTED;
            chf.spans[cell.index].con = (row[x - 1] ? 0u : none) | (row[x + W] ? 0u : none << 6) |
                                        (row[x + 1] ? 0u : none << 12) |
                                        (row[x - W] ? 0u : none << 18);
        }
    }
    return true;
}

// The copy is of bytes.
static_assert(std::is_trivially_copyable_v<rcCompactCell> &&
              std::is_trivially_copyable_v<rcCompactSpan>);

bool buildFull(FullField& full, int width, int height, int top, int walkableHeight,
               int walkableClimb, const float* bmin, const float* bmax, float cs, float ch,
               rcCompactHeightfield& chf) {
    const std::size_t n = std::size_t(width) * std::size_t(height);
    if (full.width != width || full.height != height || full.top != top || full.cells.empty()) {
        Ground g;
        g.width = width;
        g.height = height;
        g.top = top;
        g.area.assign(n, RC_WALKABLE_AREA);
        if (!buildCompact(g, walkableHeight, walkableClimb, bmin, bmax, cs, ch, chf)) return false;
        full.width = width;
        full.height = height;
        full.top = top;
        const auto* cells = reinterpret_cast<const unsigned char*>(chf.cells);
        const auto* spans = reinterpret_cast<const unsigned char*>(chf.spans);
        full.cells.assign(cells, cells + n * sizeof(rcCompactCell));
        full.spans.assign(spans, spans + n * sizeof(rcCompactSpan));
        return true;
    }
    describeField(chf, width, height, int(n), walkableHeight, walkableClimb, bmin, bmax, cs, ch);
    chf.cells = static_cast<rcCompactCell*>(rcAlloc(full.cells.size(), RC_ALLOC_PERM));
    chf.spans = static_cast<rcCompactSpan*>(rcAlloc(full.spans.size(), RC_ALLOC_PERM));
    chf.areas = static_cast<unsigned char*>(rcAlloc(n, RC_ALLOC_PERM));
    if (!chf.cells || !chf.spans || !chf.areas) return false;
    std::memcpy(chf.cells, full.cells.data(), full.cells.size());
    std::memcpy(chf.spans, full.spans.data(), full.spans.size());
    std::memset(chf.areas, RC_WALKABLE_AREA, n);
    return true;
}

namespace {

// erode() for fields at most 62 cells wide, a row of cells in the bits of a word. A cell's
// distance below the threshold 2r comes from a chain of fewer than r steps (each costs 2 or 3)
// through cells whose distances are all below it too, starting at a cell of distance 0. Cells
// further than r - 1 steps from every such cell end at 2r or more, and anything reached
// through them costs more still: the passes can leave them at 255 and skip them, and every
// cell's side of the threshold stays what Recast finds.
bool erodeRows(int radius, rcCompactHeightfield& chf) {
    using Row = std::uint64_t;
    const int w = chf.width, h = chf.height;
    const int W = w + 2;
    const std::size_t rows = std::size_t(h + 2);
    // Rows 0 and h + 1 and bits 0 and w + 1 are the empty border.
    std::vector<Row> ground(rows, 0), walk(rows, 0);
    for (int y = 0; y < h; ++y) {
        Row g = 0, m = 0;
        const rcCompactCell* cells = &chf.cells[y * w];
        for (int x = 0; x < w; ++x) {
            const unsigned count = cells[x].count;
            if (count > 1) return false;
            const Row bit = Row(count) << (x + 1);
            g |= bit;
            if (count && chf.areas[cells[x].index] != RC_NULL_AREA) m |= bit;
        }
        ground[std::size_t(y + 1)] = g;
        walk[std::size_t(y + 1)] = m;
    }
    const Row all = (W >= 64 ? ~Row(0) : (Row(1) << W) - 1);
    std::vector<Row> inner(rows, 0), zero(rows, all);
    for (std::size_t y = 1; y + 1 < rows; ++y) {
        const Row m = walk[y];
        inner[y] = m & (m << 1) & (m >> 1) & walk[y - 1] & walk[y + 1];
        zero[y] = all & ~inner[y];
    }
    // The cells within r - 1 steps of a zero.
    std::vector<Row> near = zero, grown(rows);
    for (int k = 1; k < radius; ++k) {
        for (std::size_t y = 0; y < rows; ++y) {
            Row m = near[y];
            if (y > 0) m |= near[y - 1];
            if (y + 1 < rows) m |= near[y + 1];
            grown[y] = (m | (m << 1) | (m >> 1)) & all;
        }
        near.swap(grown);
    }

    std::vector<unsigned char> dist(std::size_t(W) * rows, 0xff);
    for (std::size_t y = 0; y < rows; ++y)
        for (Row z = zero[y]; z; z &= z - 1)
            dist[y * std::size_t(W) + std::size_t(__builtin_ctzll(z))] = 0;
    auto plus = [](unsigned d, unsigned cost) { return std::min(d + cost, 255u); };
    for (std::size_t y = 1; y + 1 < rows; ++y) {
        const unsigned char* below = &dist[(y - 1) * std::size_t(W)];
        unsigned char* row = &dist[y * std::size_t(W)];
        for (Row todo = inner[y] & near[y]; todo; todo &= todo - 1) {
            const int x = __builtin_ctzll(todo);
            const unsigned b =
                std::min(plus(below[x], 2), plus(std::min(below[x - 1], below[x + 1]), 3));
            row[x] = (unsigned char)std::min({unsigned(row[x]), plus(row[x - 1], 2), b});
        }
    }
    for (std::size_t y = rows - 2; y >= 1; --y) {
        const unsigned char* above = &dist[(y + 1) * std::size_t(W)];
        unsigned char* row = &dist[y * std::size_t(W)];
        for (Row todo = inner[y] & near[y]; todo;
             todo &= ~(Row(1) << (63 - __builtin_clzll(todo)))) {
            const int x = 63 - __builtin_clzll(todo);
            const unsigned b =
                std::min(plus(above[x], 2), plus(std::min(above[x - 1], above[x + 1]), 3));
            row[x] = (unsigned char)std::min({unsigned(row[x]), plus(row[x + 1], 2), b});
        }
    }
    // Only ground near a zero can end below the threshold.
    const unsigned char threshold = (unsigned char)(radius * 2);
    for (std::size_t y = 1; y + 1 < rows; ++y)
        for (Row m = ground[y] & near[y]; m; m &= m - 1) {
            const int x = __builtin_ctzll(m);
            if (dist[y * std::size_t(W) + std::size_t(x)] < threshold)
                chf.areas[chf.cells[(x - 1) + int(y - 1) * w].index] = RC_NULL_AREA;
        }
    return true;
}

} // namespace

bool erode(int radius, rcCompactHeightfield& chf) {
    const int w = chf.width, h = chf.height;
    if (w + 2 <= 64 && radius >= 1 && radius <= 127) return erodeRows(radius, chf);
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
