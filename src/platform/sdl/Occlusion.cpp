#include "platform/sdl/Occlusion.h"

#include <algorithm>
#include <cmath>

namespace sg {

void Occluders::clear() {
    entries_.clear();
    last_ = 0;
}

void Occluders::add(ScreenBox box, size_t at) {
    // Shrunk by a pixel: a pixel whose centre sits on the edge may not be filled by it.
    box = {box.x0 + 1, box.y0 + 1, box.x1 - 1, box.y1 - 1};
    const float area = (box.x1 - box.x0) * (box.y1 - box.y0);
    if (box.x1 <= box.x0 || box.y1 <= box.y0 || area < kMinArea) return;
    entries_.push_back({box, at, area});
}

void Occluders::seal() {
    // The largest first: they hide the most, and only so many are asked.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.area > b.area; });
    if (entries_.size() > kMax) entries_.resize(kMax);
    last_ = 0;
    for (const Entry& e : entries_)
        last_ = std::max(last_, e.at);
}

bool solidRegion(const uint8_t* rgba, int pitch, int width, int height, int x, int y, int w,
                 int h) {
    if (!rgba || w <= 0 || h <= 0 || x < 1 || y < 1 || x + w + 1 > width || y + h + 1 > height)
        return false;
    for (int j = y - 1; j < y + h + 1; ++j) {
        const uint8_t* row = rgba + size_t(j) * size_t(pitch);
        for (int i = x - 1; i < x + w + 1; ++i)
            if (row[size_t(i) * 4 + 3] != 255) return false;
    }
    return true;
}

bool surelyOutside(Vec2 o, Vec2 ax, Vec2 ay, float w, float h, float pivotX, float pivotY,
                   const WorldRect& v) {
    // The farthest corner from the pivot along each local axis, then its reach along x and y.
    const float ex = std::fabs(w) * std::max(pivotX, 1 - pivotX);
    const float ey = std::fabs(h) * std::max(pivotY, 1 - pivotY);
    const float rx = std::fabs(ax.x) * ex + std::fabs(ay.x) * ey;
    const float ry = std::fabs(ax.y) * ex + std::fabs(ay.y) * ey;
    return o.x + rx < v.x0 || o.x - rx > v.x1 || o.y + ry < v.y0 || o.y - ry > v.y1;
}

} // namespace sg
