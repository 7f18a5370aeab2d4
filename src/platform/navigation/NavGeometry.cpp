/*
 * Turns outlines and obstacle shapes into clean point lists, bounds and triangles, with turns and
 * areas worked out in double although the points are floats. Most of it meets in
 * triangulatePolygon(), which drops repeated points, fixes the winding from the signed area, sizes
 * its tolerance from the bounds and then cuts ears by the sign of cross(). boxInside() stands
 * apart: it joins an edge test with a point test. Nothing here keeps state between calls.
 */
#include "platform/navigation/NavGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace sg {

namespace navgeom {

// The first operand of each difference is widened before the subtraction, so nothing is rounded to
// float on the way.
double cross(Vec2 o, Vec2 a, Vec2 b) {
    return (double(a.x) - o.x) * (double(b.y) - o.y) - (double(a.y) - o.y) * (double(b.x) - o.x);
}

std::vector<Vec2> cleanPolygon(const NavPolygon& in) {
    // Compared with squared distances, so points closer than about 1e-6 units count as one.
    constexpr float eps2 = 1e-12f;
    std::vector<Vec2> out;
    for (Vec2 p : in)
        if (out.empty() || (p - out.back()).sqrMagnitude() > eps2) out.push_back(p);
    // A closing point that repeats the first goes here. One point is kept even when all coincide,
    // and callers reject that by size.
    while (out.size() > 1 && (out.front() - out.back()).sqrMagnitude() <= eps2)
        out.pop_back();
    return out;
}

// Shoelace sum over the edges j to i. The unit square (0,0), (1,0), (1,1), (0,1) sums to 2 and
// gives 1; reversed it gives -1. With no points the loop does not run and the area is 0.
double signedArea(const std::vector<Vec2>& pts) {
    double a = 0;
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
        a += double(pts[j].x) * pts[i].y - double(pts[i].x) * pts[j].y;
    return a * 0.5;
}

bool isConvex(const std::vector<Vec2>& pts) {
    const std::size_t n = pts.size();
    bool pos = false, neg = false;
    for (std::size_t i = 0; i < n; ++i) {
        double c = cross(pts[i], pts[(i + 1) % n], pts[(i + 2) % n]);
        if (c > 1e-9) pos = true;
        if (c < -1e-9) neg = true;
    }
    // Turns both ways mean a concave outline, and no turn at all means the points lie on a line;
    // both give false.
    return pos != neg;
}

Bounds boundsOf(const std::vector<Vec2>& pts) {
    Bounds b;
    for (Vec2 p : pts)
        b.add(p);
    return b;
}

} // namespace navgeom

using namespace navgeom;
using Tri = std::array<Vec2, 3>;

NavPolygon navBox(Vec2 center, Vec2 halfSize, float degrees) {
    // Positive degrees turn counter-clockwise: at 90 degrees the corner (2, 1) moves to (-1, 2)
    // from the centre.
    const float c = std::cos(degrees * kDeg2Rad), s = std::sin(degrees * kDeg2Rad);
    NavPolygon out;
    for (Vec2 corner : {Vec2{-halfSize.x, -halfSize.y}, Vec2{halfSize.x, -halfSize.y},
                        Vec2{halfSize.x, halfSize.y}, Vec2{-halfSize.x, halfSize.y}})
        out.push_back(center + Vec2{corner.x * c - corner.y * s, corner.x * s + corner.y * c});
    return out;
}

namespace {

// Whether the segment a-b meets the closed box (slab clipping, in double).
bool segmentMeetsBox(Vec2 a, Vec2 b, const Bounds& box) {
    // t0 to t1 is the part of the segment still inside the slabs seen so far. From (0,0) to (4,0)
    // against x 1..2 and y -1..1 it shrinks to 0.25..0.5.
    double t0 = 0, t1 = 1;
    const double d[2] = {double(b.x) - a.x, double(b.y) - a.y};
    const double o[2] = {a.x, a.y};
    const double lo[2] = {box.minX, box.minY}, hi[2] = {box.maxX, box.maxY};
    for (int k = 0; k < 2; ++k) {
        // Parallel to this slab: dividing by d would fail, and the position alone decides.
        if (d[k] == 0) {
            if (o[k] < lo[k] || o[k] > hi[k]) return false;
            continue;
        }
        double ta = (lo[k] - o[k]) / d[k], tb = (hi[k] - o[k]) / d[k];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        // Strict, so a segment that touches the box at a single point still meets it.
        if (t0 > t1) return false;
    }
    return true;
}

// Even-odd crossing test.
bool pointInside(const std::vector<Vec2>& poly, double x, double y) {
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const double xi = poly[i].x, yi = poly[i].y, xj = poly[j].x, yj = poly[j].y;
        // Comparing with > on both ends counts a vertex level with y once for a chain passing
        // through it, and skips horizontal edges, which would divide by zero.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

} // namespace

bool navgeom::boxInside(const std::vector<Vec2>& polygon, const Bounds& box) {
    // Written as a negated test so that NaN bounds are refused along with inverted ones.
    if (polygon.size() < 3 || !(box.minX <= box.maxX && box.minY <= box.maxY)) return false;
    for (std::size_t i = 0; i < polygon.size(); ++i)
        if (segmentMeetsBox(polygon[i], polygon[(i + 1) % polygon.size()], box)) return false;
    // No edge meets the box, so the box is wholly inside or wholly outside.
    return pointInside(polygon, (double(box.minX) + box.maxX) / 2,
                       (double(box.minY) + box.maxY) / 2);
}

std::vector<std::array<Vec2, 3>> triangulatePolygon(const NavPolygon& polygon) {
    std::vector<Vec2> pts = cleanPolygon(polygon);
    std::vector<Tri> out;
    if (pts.size() < 3) return out;
    // The ear test below reads a positive cross product as a convex corner, which holds only for
    // counter-clockwise points.
    if (signedArea(pts) < 0) std::reverse(pts.begin(), pts.end());
    const Bounds b = boundsOf(pts);
    const double scale = std::max(double(b.maxX) - b.minX, double(b.maxY) - b.minY);
    // Cross products grow with the square of the size, so the tolerance does too: an outline 10
    // units wide gets 1e-7.
    const double eps = 1e-9 * scale * scale;

    auto inside = [&](Vec2 p, Vec2 a, Vec2 bb, Vec2 c) {
        return cross(a, bb, p) >= -eps && cross(bb, c, p) >= -eps && cross(c, a, p) >= -eps;
    };
    std::vector<int> idx(pts.size());
    for (std::size_t i = 0; i < idx.size(); ++i)
        idx[i] = int(i);

    // Each round removes one vertex or leaves the loop, so it ends, and n points give at most n -
    // 2 triangles.
    while (idx.size() > 3) {
        const std::size_t m = idx.size();
        bool clipped = false;
        std::size_t fallback = m;
        for (std::size_t i = 0; i < m && !clipped; ++i) {
            const int ip = idx[(i + m - 1) % m], ic = idx[i], in = idx[(i + 1) % m];
            const Vec2 a = pts[ip], c = pts[ic], n = pts[in];
            const double area = cross(a, c, n);
            if (std::abs(area) <= eps) { // collinear or a spike: the vertex adds no area
                idx.erase(idx.begin() + std::ptrdiff_t(i));
                clipped = true;
                break;
            }
            if (area < 0) continue; // reflex
            // Remembers the first convex corner, empty or not, for input in which no ear is found.
            if (fallback == m) fallback = i;
            bool empty = true;
            for (int j : idx) {
                if (j == ip || j == ic || j == in) continue;
                const Vec2 q = pts[j];
                // Another vertex at the same place as a corner, as where an outline touches
                // itself, must not block the ear.
                if (q == a || q == c || q == n) continue;
                if (inside(q, a, c, n)) {
                    empty = false;
                    break;
                }
            }
            if (empty) {
                out.push_back({a, c, n});
                idx.erase(idx.begin() + std::ptrdiff_t(i));
                clipped = true;
            }
        }
        if (!clipped) {
            // Self-intersecting input has no ear; cut the first convex corner anyway so the
            // result still covers roughly the right area.
            if (fallback == m) break;
            const int ip = idx[(fallback + m - 1) % m], in = idx[(fallback + 1) % m];
            out.push_back({pts[ip], pts[idx[fallback]], pts[in]});
            idx.erase(idx.begin() + std::ptrdiff_t(fallback));
        }
    }
    // The last three points may be flat or turn clockwise after the forced cuts; they are then
    // dropped.
    if (idx.size() == 3 && cross(pts[idx[0]], pts[idx[1]], pts[idx[2]]) > eps)
        out.push_back({pts[idx[0]], pts[idx[1]], pts[idx[2]]});
    return out;
}

} // namespace sg
