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
    Vec2 hi{-lo.x, -lo.y};
    size_t n = 0;
    for (Vec2 p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        ++n;
    }
    if (n == 0) return;
    origin_ = lo;
    cell_ = std::max(sizing.minCell, 1e-3f);
    for (;;) {
        nx_ = int(std::floor((hi.x - lo.x) / cell_)) + 1;
        ny_ = int(std::floor((hi.y - lo.y) / cell_)) + 1;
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
        ++start_[cellOf_[i] + 1];
    }
    layOut(points, value, n);
}

void NeighbourGrid::build(const std::vector<Vec2>& points, Frame frame) {
    clear();
    if (points.empty()) return;
    origin_ = frame.origin;
    cell_ = frame.cell;
    inv_ = 1 / frame.cell;
    nx_ = std::max(frame.columns, 1);
    ny_ = std::max(frame.rows, 1);
    start_.assign(size_t(nx_) * size_t(ny_) + 1, 0);
    cellOf_.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        int x, y;
        clampedCell(points[i], x, y);
        cellOf_[i] = uint32_t(size_t(y) * size_t(nx_) + size_t(x));
        ++start_[cellOf_[i] + 1];
    }
    layOut(points, {}, points.size());
}

void NeighbourGrid::layOut(const std::vector<Vec2>& points, const std::vector<float>& value,
                           size_t n) {
    const size_t cells = start_.size() - 1;
    for (size_t c = 0; c < cells; ++c)
        start_[c + 1] += start_[c];
    // Three past the end, so that four-wide loads from any entry stay inside the arrays.
    for (auto* a : {&xs_, &ys_, &vs_})
        a->assign(n + 3, 0.0f);
    ids_.assign(n + 3, kNone);
    cellOfEntry_.assign(n + 3, kNone);
    fill_.assign(start_.begin(), start_.end() - 1);
    for (size_t i = 0; i < points.size(); ++i) {
        if (cellOf_[i] == kNone) continue;
        const uint32_t k = fill_[cellOf_[i]]++;
        xs_[k] = points[i].x;
        ys_[k] = points[i].y;
        vs_[k] = i < value.size() ? value[i] : 0.0f;
        ids_[k] = uint32_t(i);
        cellOfEntry_[k] = cellOf_[i];
    }
    count_ = n;
}

bool NeighbourGrid::cellBox(Vec2 lo, Vec2 hi, int& x0, int& x1, int& y0, int& y1) const {
    if (count_ == 0) return false;
    // In floating point first: a box may reach far outside the grid (or not be finite, when
    // every comparison fails and the box is empty).
    auto cellOf = [this](float v, float o, int n) {
        const float c = std::floor((v - o) / cell_);
        return c < -1.0f ? -1 : c > float(n) ? n : int(c);
    };
    if (!(lo.x <= hi.x) || !(lo.y <= hi.y)) return false;
    x0 = std::max(0, cellOf(lo.x, origin_.x, nx_));
    x1 = std::min(nx_ - 1, cellOf(hi.x, origin_.x, nx_));
    y0 = std::max(0, cellOf(lo.y, origin_.y, ny_));
    y1 = std::min(ny_ - 1, cellOf(hi.y, origin_.y, ny_));
    return x0 <= x1 && y0 <= y1;
}

int NeighbourGrid::nearer4(uint32_t k, uint32_t end, Vec2 p, float within, float d[4]) const {
    const __m128 ox = _mm_sub_ps(_mm_set1_ps(p.x), _mm_loadu_ps(xs_.data() + k));
    const __m128 oy = _mm_sub_ps(_mm_set1_ps(p.y), _mm_loadu_ps(ys_.data() + k));
    // The same operations as Vec2::distance, so the distances are the same to the bit.
    const __m128 dist = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(ox, ox), _mm_mul_ps(oy, oy)));
    _mm_storeu_ps(d, dist);
    const int lanes = end - k >= 4 ? 0xF : (1 << (end - k)) - 1;
    return _mm_movemask_ps(_mm_cmplt_ps(dist, _mm_set1_ps(within))) & lanes;
}

} // namespace sg
