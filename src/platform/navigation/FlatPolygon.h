#pragma once
// The two polygon tests a navigation hint makes on its own copy of a polygon, on the x and y
// of the vertices alone (the mesh's x and z): the copy then takes two thirds of the room of the
// mesh's three-coordinate vertices. Each computes step for step what Detour's test of the same
// name computes on the full vertices, so a hint answers exactly as the mesh would.
#include <cmath>

namespace sg::flat {

// Whether (px, py) lies inside the polygon of n vertices `xy` (x, y pairs); Detour's
// dtPointInPolygon.
inline bool pointInPolygon(float px, float py, const float* xy, int n) {
    bool inside = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const float* vi = &xy[i * 2];
        const float* vj = &xy[j * 2];
        if (((vi[1] > py) != (vj[1] > py)) &&
            (px < (vj[0] - vi[0]) * (py - vi[1]) / (vj[1] - vi[1]) + vi[0]))
            inside = !inside;
    }
    return inside;
}

// Clips the segment p0-p1 (x, y each) against the convex polygon `xy`: false when the segment
// misses it, otherwise the entry and exit fractions and the edges crossed there (-1: none);
// Detour's dtIntersectSegmentPoly2D.
inline bool intersectSegmentPolygon(const float* p0, const float* p1, const float* xy, int n,
                                    float& tmin, float& tmax, int& segMin, int& segMax) {
    constexpr float kEps = 1e-8f; // as the Detour we build on has it
    tmin = 0;
    tmax = 1;
    segMin = -1;
    segMax = -1;
    const float dir[2] = {p1[0] - p0[0], p1[1] - p0[1]};
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const float edge[2] = {xy[i * 2] - xy[j * 2], xy[i * 2 + 1] - xy[j * 2 + 1]};
        const float diff[2] = {p0[0] - xy[j * 2], p0[1] - xy[j * 2 + 1]};
        const float num = edge[1] * diff[0] - edge[0] * diff[1];
        const float den = dir[1] * edge[0] - dir[0] * edge[1];
        if (std::fabs(den) < kEps) {
            // Nearly parallel to this edge: outside it, or no limit from it.
            if (num < 0) return false;
            continue;
        }
        const float t = num / den;
        if (den < 0) {
            // Entering across this edge.
            if (t > tmin) {
                tmin = t;
                segMin = j;
                if (tmin > tmax) return false;
            }
        } else {
            // Leaving across this edge.
            if (t < tmax) {
                tmax = t;
                segMax = j;
                if (tmax < tmin) return false;
            }
        }
    }
    return true;
}

} // namespace sg::flat
