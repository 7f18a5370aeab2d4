#pragma once
// Shape tests of the crowd solver (CrowdSolver.cpp): a crowd circle against a solver shape, a
// ray or a swept circle, with the solver's own conventions (its polygon skin, its contact
// point and normal, its ray cast rules), so a crowd circle meets the world as a solver
// circle would. Plain functions on plain data: no world, no allocation.
#include <box2d/box2d.h>

#include <cfloat>
#include <cmath>

namespace sg::crowd {

// Where two shapes touch: `separation` is the gap between them (negative when they overlap),
// `normal` points from the first shape to the circle, `point` is half way between the two
// surfaces, as the solver's world manifold puts it.
struct Touch {
    float separation = FLT_MAX;
    b2Vec2 normal{0, 1};
    b2Vec2 point{0, 0};
};

// A solver polygon in world space.
struct WorldPolygon {
    b2Vec2 v[b2_maxPolygonVertices];
    b2Vec2 n[b2_maxPolygonVertices];
    int count = 0;
    float radius = 0; // the solver's polygon skin
};

inline void toWorld(const b2PolygonShape& p, const b2Transform& xf, WorldPolygon& out) {
    out.count = p.m_count;
    out.radius = p.m_radius;
    for (int i = 0; i < p.m_count; ++i) {
        out.v[i] = b2Mul(xf, p.m_vertices[i]);
        out.n[i] = b2Mul(xf.q, p.m_normals[i]);
    }
}

// Circle against circle, as b2CollideCircles and b2WorldManifold do it. False when the gap
// is wider than `reach` (then `t` is not filled).
inline bool circleCircle(b2Vec2 ca, float ra, b2Vec2 cb, float rb, float reach, Touch& t) {
    const b2Vec2 d = cb - ca;
    const float dd = b2Dot(d, d);
    const float r = ra + rb + reach;
    if (dd > r * r) return false;
    b2Vec2 n(1, 0);
    float len = 0;
    if (dd > b2_epsilon * b2_epsilon) {
        len = std::sqrt(dd);
        n = (1.0f / len) * d;
    }
    const b2Vec2 pa = ca + ra * n, pb = cb - rb * n;
    t.normal = n;
    t.point = 0.5f * (pa + pb);
    t.separation = b2Dot(pb - pa, n);
    return true;
}

// Polygon against circle, as b2CollidePolygonAndCircle and b2WorldManifold do it.
inline bool polygonCircle(const WorldPolygon& p, b2Vec2 c, float rc, float reach, Touch& t) {
    const float radius = p.radius + rc + reach;
    int normalIndex = 0;
    float separation = -FLT_MAX;
    for (int i = 0; i < p.count; ++i) {
        const float s = b2Dot(p.n[i], c - p.v[i]);
        if (s > radius) return false;
        if (s > separation) {
            separation = s;
            normalIndex = i;
        }
    }
    const b2Vec2 v1 = p.v[normalIndex];
    const b2Vec2 v2 = p.v[normalIndex + 1 < p.count ? normalIndex + 1 : 0];
    b2Vec2 normal, plane;
    if (separation < FLT_EPSILON) {
        normal = p.n[normalIndex];
        plane = 0.5f * (v1 + v2);
    } else {
        const float u1 = b2Dot(c - v1, v2 - v1);
        const float u2 = b2Dot(c - v2, v1 - v2);
        if (u1 <= 0 || u2 <= 0) {
            const b2Vec2 v = u1 <= 0 ? v1 : v2;
            if (b2DistanceSquared(c, v) > radius * radius) return false;
            normal = c - v;
            normal.Normalize();
            plane = v;
        } else {
            plane = 0.5f * (v1 + v2);
            if (b2Dot(c - plane, p.n[normalIndex]) > radius) return false;
            normal = p.n[normalIndex];
        }
    }
    const float dist = b2Dot(c - plane, normal);
    const b2Vec2 pa = c + (p.radius - dist) * normal;
    const b2Vec2 pb = c - rc * normal;
    t.normal = normal;
    t.point = 0.5f * (pa + pb);
    t.separation = dist - p.radius - rc;
    return true;
}

// A ray from p1 towards p2 against a circle, as b2CircleShape::RayCast does it: a ray that
// starts inside misses. On a hit, `fraction` (of p1..p2) and `normal` are set.
inline bool rayCircle(b2Vec2 p1, b2Vec2 p2, float maxFraction, b2Vec2 centre, float radius,
                      float& fraction, b2Vec2& normal) {
    const b2Vec2 s = p1 - centre;
    const float b = b2Dot(s, s) - radius * radius;
    const b2Vec2 r = p2 - p1;
    const float c = b2Dot(s, r);
    const float rr = b2Dot(r, r);
    const float sigma = c * c - rr * b;
    if (sigma < 0 || rr < b2_epsilon) return false;
    float a = -(c + std::sqrt(sigma));
    if (0 <= a && a <= maxFraction * rr) {
        a /= rr;
        fraction = a;
        normal = s + a * r;
        normal.Normalize();
        return true;
    }
    return false;
}

// The first time in [0, 1] at which a point moving from `from` by `delta` comes within
// `radius` of `centre`; 0 when it starts there. Negative: never.
inline float sweepPointCircle(b2Vec2 from, b2Vec2 delta, b2Vec2 centre, float radius) {
    const b2Vec2 s = from - centre;
    const float c = b2Dot(s, s) - radius * radius;
    if (c <= 0) return 0;
    const float a = b2Dot(delta, delta);
    if (a < b2_epsilon * b2_epsilon) return -1;
    const float b = b2Dot(s, delta);
    if (b >= 0) return -1; // moving away
    const float disc = b * b - a * c;
    if (disc < 0) return -1;
    const float t = (-b - std::sqrt(disc)) / a;
    return t <= 1 ? t : -1;
}

} // namespace sg::crowd
