#include "platform/navigation/FlatPolygon.h"

#include <DetourCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace sg {
namespace {

// The hints' tests on x, y pairs must answer bit for bit as Detour's on the mesh's x, height,
// z vertices, or a hinted query could differ from a plain one.
struct Poly {
    std::vector<float> xy, xyz;
    int n = 0;
};

Poly makePoly(const std::vector<std::pair<float, float>>& pts, float height) {
    Poly p;
    p.n = int(pts.size());
    for (auto [x, y] : pts) {
        p.xy.insert(p.xy.end(), {x, y});
        p.xyz.insert(p.xyz.end(), {x, height, y});
    }
    return p;
}

// Convex polygons of 3 to 6 vertices round a centre, on the coordinates of a town map, plus
// points and segments that hit their edges and vertices exactly.
std::vector<Poly> polygons(std::mt19937& rng) {
    std::uniform_real_distribution<float> centre(-300.0f, 300.0f), radius(0.05f, 8.0f),
        jitter(0.0f, 1.0f), height(-2.0f, 2.0f);
    std::vector<Poly> out;
    // An axis-aligned square and a triangle with a horizontal edge: edges parallel to the axes
    // and segments parallel to edges.
    out.push_back(makePoly({{0, 0}, {0, 2}, {2, 2}, {2, 0}}, 0));
    out.push_back(makePoly({{10, 10}, {12, 10}, {11, 13}}, 0.5f));
    for (int k = 0; k < 400; ++k) {
        const int n = 3 + int(rng() % 4);
        const float cx = centre(rng), cy = centre(rng), r = radius(rng);
        std::vector<std::pair<float, float>> pts;
        for (int i = 0; i < n; ++i) {
            // Angles ascending clockwise, as the mesh winds its polygons.
            const float a = -(float(i) + 0.8f * jitter(rng)) * 6.2831853f / float(n);
            pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
        }
        out.push_back(makePoly(pts, height(rng)));
    }
    return out;
}

std::vector<std::pair<float, float>> probes(const Poly& p, std::mt19937& rng) {
    std::vector<std::pair<float, float>> out;
    float lo[2] = {p.xy[0], p.xy[1]}, hi[2] = {p.xy[0], p.xy[1]};
    for (int i = 0; i < p.n; ++i) {
        const float x = p.xy[size_t(i) * 2], y = p.xy[size_t(i) * 2 + 1];
        lo[0] = std::min(lo[0], x), lo[1] = std::min(lo[1], y);
        hi[0] = std::max(hi[0], x), hi[1] = std::max(hi[1], y);
        out.push_back({x, y}); // a vertex
        const int j = (i + 1) % p.n;
        const float mx = 0.5f * (x + p.xy[size_t(j) * 2]),
                    my = 0.5f * (y + p.xy[size_t(j) * 2 + 1]);
        out.push_back({mx, my}); // an edge's middle
        out.push_back({std::nextafter(mx, lo[0] - 1), std::nextafter(my, hi[1] + 1)});
    }
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    for (int k = 0; k < 24; ++k) {
        const float w = hi[0] - lo[0] + 1, h = hi[1] - lo[1] + 1;
        out.push_back({lo[0] - 0.5f + u(rng) * w, lo[1] - 0.5f + u(rng) * h});
    }
    return out;
}

uint32_t bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

TEST(FlatPolygon, AnswersBitForBitAsDetoursTestsOnFullVertices) {
    std::mt19937 rng(7);
    size_t inside = 0, crossing = 0, cases = 0;
    for (const Poly& p : polygons(rng)) {
        const auto pts = probes(p, rng);
        for (auto [x, y] : pts) {
            const float pt[3] = {x, 0.0f, y};
            const bool want = dtPointInPolygon(pt, p.xyz.data(), p.n);
            ASSERT_EQ(flat::pointInPolygon(x, y, p.xy.data(), p.n), want) << x << ", " << y;
            inside += want;
        }
        // Segments between every pair of probe points (vertices and edge points included).
        for (size_t i = 0; i < pts.size(); i += 3)
            for (size_t j = 1; j < pts.size(); j += 2) {
                const float a3[3] = {pts[i].first, 0.0f, pts[i].second};
                const float b3[3] = {pts[j].first, 0.0f, pts[j].second};
                const float a2[2] = {pts[i].first, pts[i].second};
                const float b2[2] = {pts[j].first, pts[j].second};
                float t0 = -1, t1 = -1, u0 = -2, u1 = -2;
                int s0 = -9, s1 = -9, v0 = -8, v1 = -8;
                const bool want =
                    dtIntersectSegmentPoly2D(a3, b3, p.xyz.data(), p.n, t0, t1, s0, s1);
                const bool got =
                    flat::intersectSegmentPolygon(a2, b2, p.xy.data(), p.n, u0, u1, v0, v1);
                ASSERT_EQ(got, want);
                ASSERT_EQ(bits(u0), bits(t0));
                ASSERT_EQ(bits(u1), bits(t1));
                ASSERT_EQ(v0, s0);
                ASSERT_EQ(v1, s1);
                crossing += want;
                ++cases;
            }
    }
    // The cases cover both answers of each test.
    EXPECT_GT(inside, 1000u);
    EXPECT_GT(crossing, cases / 10);
    EXPECT_LT(crossing, cases);
}

} // namespace
} // namespace sg
