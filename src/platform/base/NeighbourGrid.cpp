/*
 * Sorts points into a uniform grid of cells with a counting sort, so that the entries of one cell
 * lie side by side in flat arrays. Both builds choose the grid, count the points of each cell in
 * start_ and leave the rest to layOut, which turns the counts into offsets and places the entries.
 * A query then takes a range of cells from cellBox and tests their entries four at a time with
 * nearer4. Points with a coordinate that is not finite get no entry.
 */
#include "platform/base/NeighbourGrid.h"

#include <emmintrin.h>
#include <limits>

namespace sg {

void NeighbourGrid::clear() {
    count_ = 0;
    nx_ = ny_ = 0;
    start_.clear();
}

void NeighbourGrid::build(const std::vector<Vec2>& points, const std::vector<float>& value,
                          Sizing sizing) {
    clear();
    Vec2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    // The box starts inside out, so the first finite point sets both corners.
    Vec2 hi{-lo.x, -lo.y};
    size_t n = 0;
    for (Vec2 p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        ++n;
    }
    if (n == 0) {
        // Nothing to place, but cellOf_ still answers kNone for each point.
        cellOf_.assign(points.size(), kNone);
        return;
    }
    origin_ = lo;
    cell_ = std::max(sizing.minCell, 1e-3f);
    for (;;) {
        nx_ = int(std::floor((hi.x - lo.x) / cell_)) + 1;
        ny_ = int(std::floor((hi.y - lo.y) / cell_)) + 1;
        // Doubles the cell until the grid fits, multiplying as doubles so the product cannot
        // overflow an int. Points spread over 100 by 100 with cell 1 need 101 * 101 = 10201 cells;
        // if 4000 are allowed, cell 2 with 51 * 51 = 2601 is taken.
        if (double(nx_) * double(ny_) <= sizing.maxCells) break;
        cell_ *= 2.0f;
    }
    inv_ = 1 / cell_;
    start_.assign(size_t(nx_) * size_t(ny_) + 1, 0);
    cellOf_.assign(points.size(), kNone);
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec2 p = points[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        const int x = std::clamp(int(std::floor((p.x - origin_.x) / cell_)), 0, nx_ - 1);
        const int y = std::clamp(int(std::floor((p.y - origin_.y) / cell_)), 0, ny_ - 1);
        cellOf_[i] = uint32_t(size_t(y) * size_t(nx_) + size_t(x));
        // Counted one place up, so that the running sum in layOut leaves each cell's first entry
        // at its own index and its end at the next. Counts 2, 0, 3 are stored as 0, 2, 0, 3 and
        // become 0, 2, 2, 5.
        ++start_[cellOf_[i] + 1];
    }
    layOut(points, value, n);
}

void NeighbourGrid::build(const std::vector<Vec2>& points, Frame frame) {
    clear();
    origin_ = frame.origin;
    cell_ = frame.cell;
    // The caller's cell size is used as given and must be above zero.
    inv_ = 1 / frame.cell;
    nx_ = std::max(frame.columns, 1);
    ny_ = std::max(frame.rows, 1);
    start_.assign(size_t(nx_) * size_t(ny_) + 1, 0);
    cellOf_.resize(points.size());
    size_t n = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec2 p = points[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            cellOf_[i] = kNone;
            continue;
        }
        int x, y;
        clampedCell(p, x, y);
        cellOf_[i] = uint32_t(size_t(y) * size_t(nx_) + size_t(x));
        ++start_[cellOf_[i] + 1];
        ++n;
    }
    if (n == 0) {
        // Drops the zeroed cells too, leaving the grid as if never built.
        clear();
        return;
    }
    layOut(points, {}, n);
}

void NeighbourGrid::layOut(const std::vector<Vec2>& points, const std::vector<float>& value,
                           size_t n) {
    // A running sum in a register: the grid has many more cells than points.
    uint32_t* start = start_.data();
    const size_t cells = start_.size() - 1;
    uint32_t sum = 0;
    for (size_t c = 1; c <= cells; ++c) {
        sum += start[c];
        start[c] = sum;
    }
    // Three past the end, so that four-wide loads from any entry stay inside the arrays. The
    // n entries before them are each written below.
    for (auto* a : {&xs_, &ys_, &vs_}) {
        a->resize(n + 3);
        std::fill(a->begin() + ptrdiff_t(n), a->end(), 0.0f);
    }
    for (auto* a : {&ids_, &cellOfEntry_}) {
        a->resize(n + 3);
        std::fill(a->begin() + ptrdiff_t(n), a->end(), kNone);
    }
    // The next free entry of each cell. It is a copy because start_ must keep the offsets for
    // queries.
    fill_.assign(start_.begin(), start_.end() - 1);
    float* xs = xs_.data();
    float* ys = ys_.data();
    uint32_t* ids = ids_.data();
    uint32_t* cellOfEntry = cellOfEntry_.data();
    uint32_t* fill = fill_.data();
    uint32_t* entryOf = cellOf_.data(); // each point's cell, and then its entry
    // Points are taken in index order, so entries within a cell ascend by point index and the
    // layout repeats exactly.
    for (size_t i = 0; i < points.size(); ++i) {
        const uint32_t c = entryOf[i];
        if (c == kNone) continue;
        const uint32_t k = fill[c]++;
        xs[k] = points[i].x;
        ys[k] = points[i].y;
        ids[k] = uint32_t(i);
        cellOfEntry[k] = c;
        // The cell is no longer needed here, as cellOfEntry_ now holds it. Points without an entry
        // keep kNone.
        entryOf[i] = k;
    }
    if (value.empty())
        std::fill(vs_.begin(), vs_.begin() + ptrdiff_t(n), 0.0f);
    else
        for (size_t k = 0; k < n; ++k)
            vs_[k] = ids[k] < value.size() ? value[ids[k]] : 0.0f;
    count_ = n;
}

bool NeighbourGrid::cellBox(Vec2 lo, Vec2 hi, int& x0, int& x1, int& y0, int& y1) const {
    if (count_ == 0) return false;
    // In floating point first: a box may reach far outside the grid (or not be finite, when
    // every comparison fails and the box is empty).
    auto cellOf = [this](float v, float o, int n) {
        const float c = std::floor((v - o) / cell_);
        // Limited to -1 and n before the conversion, since turning a float outside int's range
        // into an int is undefined. A box wholly to the right of 10 columns gives x0 = 10 and x1 =
        // 9, and so counts as empty.
        return c < -1.0f ? -1 : c > float(n) ? n : int(c);
    };
    if (!(lo.x <= hi.x) || !(lo.y <= hi.y)) return false;
    x0 = std::max(0, cellOf(lo.x, origin_.x, nx_));
    x1 = std::min(nx_ - 1, cellOf(hi.x, origin_.x, nx_));
    y0 = std::max(0, cellOf(lo.y, origin_.y, ny_));
    y1 = std::min(ny_ - 1, cellOf(hi.y, origin_.y, ny_));
    return x0 <= x1 && y0 <= y1;
}

// Writes the distances from p to entries k to k + 3 into d and returns a mask whose bit i is set
// when entry k + i is strictly nearer than within. k must not be past end. The load may run over
// end, which the padding from layOut allows.
int NeighbourGrid::nearer4(uint32_t k, uint32_t end, Vec2 p, float within, float d[4]) const {
    const __m128 ox = _mm_sub_ps(_mm_set1_ps(p.x), _mm_loadu_ps(xs_.data() + k));
    const __m128 oy = _mm_sub_ps(_mm_set1_ps(p.y), _mm_loadu_ps(ys_.data() + k));
    // The same operations as Vec2::distance, so the distances are the same to the bit.
    const __m128 dist = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(ox, ox), _mm_mul_ps(oy, oy)));
    _mm_storeu_ps(d, dist);
    // Keeps only lanes before end: with two entries left the mask is 3, and the last two distances
    // in d mean nothing.
    const int lanes = end - k >= 4 ? 0xF : (1 << (end - k)) - 1;
    return _mm_movemask_ps(_mm_cmplt_ps(dist, _mm_set1_ps(within))) & lanes;
}

} // namespace sg
