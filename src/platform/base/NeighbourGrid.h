#pragma once
// A uniform grid over points for "who is near here" questions asked thousands of times a frame
// (agents avoiding each other, survivors looking for the nearest zombie, the physics crowd
// meeting itself and the world, in cells it sizes itself). Built in one counting sort: the
// points are laid out in cell order, ascending input index within a cell, in separate x, y,
// value and index arrays that run three entries past the end, so a query tests four entries at
// a time with plain unaligned loads. The cells of one row lie side by side, so a query reads
// one run of memory per row of its box.
//
// The order of a query's visits (rows from the bottom, each row's run from its start, four at
// a time) is fixed by the input order and the layout, never by addresses: sums over the visits
// repeat from run to run.
#include "platform/base/Math.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sg {

class NeighbourGrid {
  public:
    static constexpr uint32_t kNone = UINT32_MAX;

    // How to choose the cells: start at minCell and double it while the box around the points
    // would need more than maxCells cells (so points spread thin do not make a grid of mostly
    // empty cells).
    struct Sizing {
        float minCell = 1;
        double maxCells = 1 << 16;
    };

    // Lays out the points; value[i] rides along with point i (a radius, or nothing). Points
    // that are not finite are left out: no distance to them compares true. `value` may be
    // empty (values read 0).
    void build(const std::vector<Vec2>& points, const std::vector<float>& value, Sizing sizing);

    // Cells the caller chose (the crowd solver sizes its own): `columns` by `rows` cells of
    // `cell` from `origin`. A point's cell is its offset times 1/cell, clamped into the grid:
    // one off the grid sits in an edge cell. Points that are not finite are left out.
    struct Frame {
        Vec2 origin{};
        float cell = 1;
        int columns = 1, rows = 1;
    };
    void build(const std::vector<Vec2>& points, Frame frame);
    void clear();

    bool empty() const { return count_ == 0; }
    size_t size() const { return count_; }
    float cell() const { return cell_; }
    float inverseCell() const { return inv_; }
    Vec2 origin() const { return origin_; }
    int columns() const { return nx_; }
    int rows() const { return ny_; }

    // Cell order, padded with three unused entries (index kNone, coordinates 0).
    const float* xs() const { return xs_.data(); }
    const float* ys() const { return ys_.data(); }
    const float* values() const { return vs_.data(); }
    const uint32_t* indices() const { return ids_.data(); }
    // Each entry's cell, row * columns + column (padding: kNone).
    const uint32_t* cells() const { return cellOfEntry_.data(); }
    // Where each cell's entries begin, columns * rows + 1 of them: cell c holds the entries
    // [cellStarts()[c], cellStarts()[c + 1]), and a row's cells are one run.
    const uint32_t* cellStarts() const { return start_.data(); }
    // By input index: the entry each point went to, kNone when it was left out.
    const uint32_t* entries() const { return cellOf_.data(); }

    // Framed grids: the cell of p by the frame's rule (clamped into the grid).
    void clampedCell(Vec2 p, int& column, int& row) const {
        column = clampCell((p.x - origin_.x) * inv_, nx_);
        row = clampCell((p.y - origin_.y) * inv_, ny_);
    }

    // Calls run(begin, end) for each row's run of entries whose cells meet the box [lo, hi],
    // rows in ascending order; the entries outside the box's cells are not in any run. Boxes
    // that miss the grid, or are not finite, visit nothing.
    template <class Run> void forEachRun(Vec2 lo, Vec2 hi, Run&& run) const {
        int x0, x1, y0, y1;
        if (!cellBox(lo, hi, x0, x1, y0, y1)) return;
        forEachRunInCells(x0, x1, y0, y1, run);
    }
    // The same for the cells [x0, x1] by [y0, y1], which lie inside the grid.
    template <class Run> void forEachRunInCells(int x0, int x1, int y0, int y1, Run&& run) const {
        for (int y = y0; y <= y1; ++y) {
            const size_t row = size_t(y) * size_t(nx_);
            const uint32_t begin = start_[row + size_t(x0)], end = start_[row + size_t(x1) + 1];
            if (begin < end) run(begin, end);
        }
    }

    // The entry nearest to p at a distance below `within` (Vec2::distance, exactly), the
    // lowest input index among equally near ones, for which accept(index) holds; kNone when
    // there is none. `distance` gets its distance.
    template <class Accept>
    uint32_t nearest(Vec2 p, float within, Accept&& accept, float& distance) const;

  private:
    size_t count_ = 0;
    Vec2 origin_{};
    float cell_ = 1, inv_ = 1;
    int nx_ = 0, ny_ = 0;
    std::vector<uint32_t> start_; // nx * ny + 1 offsets into the cell-order arrays
    std::vector<float> xs_, ys_, vs_;
    std::vector<uint32_t> ids_, cellOfEntry_;
    std::vector<uint32_t> cellOf_; // by input: its cell while building, then its entry
    std::vector<uint32_t> fill_;   // build scratch

    // Clamped before any conversion: far or non-finite offsets land in an edge cell.
    static int clampCell(float f, int n) { return f > 0 ? f < float(n - 1) ? int(f) : n - 1 : 0; }
    // The counting sort, once cellOf_ holds each point's cell (kNone: left out), `n` of them
    // placed, and start_ counts them by cell (one place on).
    void layOut(const std::vector<Vec2>& points, const std::vector<float>& value, size_t n);

    // The cell range covering [lo, hi], clamped to the grid; false when it misses the grid.
    bool cellBox(Vec2 lo, Vec2 hi, int& x0, int& x1, int& y0, int& y1) const;
    // Four entries from k: their distances to p and which of them lie below `within`.
    int nearer4(uint32_t k, uint32_t end, Vec2 p, float within, float d[4]) const;
};

template <class Accept>
uint32_t NeighbourGrid::nearest(Vec2 p, float within, Accept&& accept, float& distance) const {
    if (count_ == 0 || !(within > 0) || !std::isfinite(p.x) || !std::isfinite(p.y)) return kNone;
    // The box, widened a little so rounding in a distance never leaves a cell out.
    const float reach = std::min(within, 1e30f) * 1.001f + 0.001f;
    uint32_t best = kNone;
    float bestD = 0;
    forEachRun(p - Vec2{reach, reach}, p + Vec2{reach, reach}, [&](uint32_t begin, uint32_t end) {
        for (uint32_t k = begin; k < end; k += 4) {
            float d[4];
            int in = nearer4(k, end, p, within, d);
            for (int lane = 0; in; ++lane, in >>= 1) {
                if (!(in & 1)) continue;
                const uint32_t id = ids_[k + uint32_t(lane)];
                if (best != kNone && (d[lane] > bestD || (d[lane] == bestD && id > best))) continue;
                if (!accept(id)) continue;
                best = id;
                bestD = d[lane];
            }
        }
    });
    if (best != kNone) distance = bestD;
    return best;
}

} // namespace sg
