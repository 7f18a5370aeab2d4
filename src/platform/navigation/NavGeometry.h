#pragma once
// Plane geometry of walkable outlines and obstacles, before Recast sees them: cleaning,
// orientation, convexity and bounds. Kept apart from the map so the mesh pipeline reads as
// its stages and this part can be tested alone.
#include "platform/base/Math.h"
#include "platform/navigation/NavMap.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace sg::navgeom {

struct Bounds {
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    void add(Vec2 p) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    bool overlaps(const Bounds& o) const {
        return minX < o.maxX && o.minX < maxX && minY < o.maxY && o.minY < maxY;
    }
    // Wider by `d` on every side.
    Bounds grown(float d) const { return {minX - d, minY - d, maxX + d, maxY + d}; }
};

// The z of (a - o) x (b - o), in double: the sign decides turns of nearly straight corners.
double cross(Vec2 o, Vec2 a, Vec2 b);
// Without repeated points, the closing point included.
std::vector<Vec2> cleanPolygon(const NavPolygon& in);
double signedArea(const std::vector<Vec2>& pts); // positive counter-clockwise
bool isConvex(const std::vector<Vec2>& pts);
Bounds boundsOf(const std::vector<Vec2>& pts);
// Whether the closed box lies inside the simple polygon (either winding) with no edge of the
// polygon touching it. Errs towards false: a caller only skips work when it is true.
bool boxInside(const std::vector<Vec2>& polygon, const Bounds& box);

// The inclusive rectangle of tiles of side `tile` that the bounds grown by `border` overlap,
// worked out in double and kept inside int so far bounds cannot wrap.
struct TileRect {
    int x0, x1, y0, y1;
    double count() const { return (double(x1) - x0 + 1) * (double(y1) - y0 + 1); }
};
inline TileRect tilesOver(const Bounds& b, float border, float tile) {
    auto index = [](double v) { return int(std::clamp(v, -1e9, 1e9)); };
    return {index(std::floor((double(b.minX) - border) / tile)),
            index(std::ceil((double(b.maxX) + border) / tile)) - 1,
            index(std::floor((double(b.minY) - border) / tile)),
            index(std::ceil((double(b.maxY) + border) / tile)) - 1};
}

} // namespace sg::navgeom
