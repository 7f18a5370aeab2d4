// The neighbour grid answers "who is near" for avoidance, the survivors' target search and the
// physics crowd: it must visit every point that can be in reach, each once, in a fixed order,
// and its nearest search must pick what walking the whole list would.
#include "platform/base/NeighbourGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace sg {
namespace {

std::vector<Vec2> scatter(std::mt19937& rng, size_t n, float spread) {
    std::uniform_real_distribution<float> u(-spread, spread);
    std::vector<Vec2> p;
    for (size_t i = 0; i < n; ++i)
        p.push_back({u(rng), u(rng)});
    return p;
}

// The visited entries of a box query, in visiting order.
std::vector<uint32_t> visits(const NeighbourGrid& g, Vec2 lo, Vec2 hi) {
    std::vector<uint32_t> out;
    g.forEachRun(lo, hi, [&](uint32_t b, uint32_t e) {
        for (uint32_t k = b; k < e; ++k)
            out.push_back(g.indices()[k]);
    });
    return out;
}

TEST(NeighbourGrid, ABoxVisitsEveryPointInsideItOnceAndInAFixedOrder) {
    struct Case {
        const char* what;
        size_t points;
        float spread;
        NeighbourGrid::Sizing sizing;
    };
    const Case cases[] = {
        {"dense crowd, small cells", 2000, 10, {0.5f, 4.0 * 2000 + 64}},
        {"thin spread, cells doubled to fit the budget", 300, 500, {0.5f, 4.0 * 300 + 64}},
        {"one cell", 50, 1, {100, 64}},
        {"a single point", 1, 3, {1, 64}},
    };
    std::mt19937 rng(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Vec2> pts = scatter(rng, c.points, c.spread);
        NeighbourGrid g;
        g.build(pts, {}, c.sizing);
        ASSERT_EQ(g.size(), pts.size());
        EXPECT_LE(double(g.columns()) * double(g.rows()), c.sizing.maxCells);
        std::uniform_real_distribution<float> u(-c.spread * 1.2f, c.spread * 1.2f);
        std::uniform_real_distribution<float> r(0, c.spread * 0.3f);
        for (int q = 0; q < 200; ++q) {
            const Vec2 centre{u(rng), u(rng)};
            const float reach = r(rng);
            const Vec2 lo = centre - Vec2{reach, reach}, hi = centre + Vec2{reach, reach};
            const std::vector<uint32_t> seen = visits(g, lo, hi);
            std::vector<int> times(pts.size(), 0);
            for (uint32_t i : seen)
                ++times[i];
            for (size_t i = 0; i < pts.size(); ++i) {
                EXPECT_LE(times[i], 1);
                const Vec2 p = pts[i];
                if (p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y) {
                    EXPECT_EQ(times[i], 1) << "point " << i << " inside the box was missed";
                }
            }
            // Built again from the same input, the same visits in the same order.
            NeighbourGrid again;
            again.build(pts, {}, c.sizing);
            EXPECT_EQ(visits(again, lo, hi), seen);
        }
    }
}

TEST(NeighbourGrid, EntriesKeepTheirValuesAndInputOrderWithinACell) {
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Vec2> pts{{0.1f, 0.1f}, {5, 5}, {0.2f, 0.3f}, {inf, 0}, {0.3f, 0.2f}};
    const std::vector<float> radii{1, 2, 3, 4, 5};
    NeighbourGrid g;
    g.build(pts, radii, {1, 64});
    EXPECT_EQ(g.size(), 4u); // the point at infinity is left out
    std::vector<uint32_t> seen = visits(g, {0, 0}, {0.5f, 0.5f});
    EXPECT_EQ(seen, (std::vector<uint32_t>{0, 2, 4}));
    for (size_t k = 0; k < g.size(); ++k) {
        const uint32_t i = g.indices()[k];
        EXPECT_EQ(g.xs()[k], pts[i].x);
        EXPECT_EQ(g.ys()[k], pts[i].y);
        EXPECT_EQ(g.values()[k], radii[i]);
        EXPECT_EQ(g.entries()[i], k);
    }
    EXPECT_EQ(g.entries()[3], NeighbourGrid::kNone);
    // The padding past the end reads as no entry.
    for (size_t k = g.size(); k < g.size() + 3; ++k)
        EXPECT_EQ(g.indices()[k], NeighbourGrid::kNone);
    EXPECT_TRUE(visits(g, {inf, inf}, {inf, inf}).empty());
    EXPECT_TRUE(visits(g, {100, 100}, {101, 101}).empty());
}

TEST(NeighbourGrid, NearestAgreesWithWalkingTheList) {
    std::mt19937 rng(11);
    std::vector<Vec2> pts = scatter(rng, 1500, 40);
    // Equally near points: the first listed must win.
    for (int i = 0; i < 100; ++i)
        pts.push_back(pts[size_t(i) * 7]);
    NeighbourGrid g;
    g.build(pts, {}, {1, 4.0 * double(pts.size()) + 64});
    auto accept = [](uint32_t i) { return i % 13 != 0; }; // some are gone
    std::uniform_real_distribution<float> u(-50, 50), w(0, 30);
    for (int q = 0; q < 500; ++q) {
        const Vec2 here = q < 100 ? pts[size_t(q) * 7] : Vec2{u(rng), u(rng)};
        const float within = q % 50 == 0 ? 1e30f : w(rng);
        uint32_t want = NeighbourGrid::kNone;
        float best = within;
        for (uint32_t i = 0; i < pts.size(); ++i) {
            const float d = Vec2::distance(here, pts[i]);
            if (d < best && accept(i)) best = d, want = i;
        }
        float d = -1;
        const uint32_t got = g.nearest(here, within, accept, d);
        ASSERT_EQ(got, want) << "query " << q;
        if (got != NeighbourGrid::kNone) {
            EXPECT_EQ(d, best);
        }
    }
}

// A grid in a frame the caller chose (the crowd solver's): every finite point is laid out, in
// cell order and input order within a cell, a point off the frame in the edge cell the clamp
// puts it in, and each point knows its entry; the runs of a cell box hold exactly the entries
// of its cells.
TEST(NeighbourGrid, AFramedGridLaysOutEveryPointByTheFramesRule) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        NeighbourGrid::Frame frame;
        std::vector<Vec2> extra; // appended to a scatter over the frame
    };
    const Case cases[] = {
        {"points inside the frame", {{-10, -10}, 0.7f, 29, 29}, {}},
        {"points far off every side",
         {{-10, -10}, 2, 10, 10},
         {{-1e6f, 0}, {1e6f, 0}, {0, -1e6f}, {0, 1e6f}, {1e30f, -1e30f}}},
        {"points not finite", {{-10, -10}, 2, 10, 10}, {{inf, 0}, {-inf, 3}, {nan, nan}}},
        {"one cell", {{-10, -10}, 100, 1, 1}, {{50, 50}}},
    };
    std::mt19937 rng(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Vec2> pts = scatter(rng, 600, 10);
        for (size_t i = 0; i < pts.size(); i += 17)
            pts.push_back(pts[i]); // shared cells, shared places
        pts.insert(pts.end(), c.extra.begin(), c.extra.end());
        NeighbourGrid g;
        g.build(pts, c.frame);
        size_t finite = 0;
        for (Vec2 p : pts)
            finite += std::isfinite(p.x) && std::isfinite(p.y);
        ASSERT_EQ(g.size(), finite);
        ASSERT_EQ(g.columns(), c.frame.columns);
        ASSERT_EQ(g.rows(), c.frame.rows);
        const int nx = g.columns(), ny = g.rows();
        const float inv = 1 / c.frame.cell;
        auto ruleCell = [&](float v, float o, int n) {
            const float f = (v - o) * inv;
            return f > 0 ? f < float(n - 1) ? int(f) : n - 1 : 0;
        };
        std::vector<int> times(pts.size(), 0);
        for (size_t k = 0; k < g.size(); ++k) {
            const uint32_t i = g.indices()[k];
            ++times[i];
            EXPECT_EQ(g.entries()[i], k);
            const Vec2 p = pts[i];
            const uint32_t want = uint32_t(ruleCell(p.y, c.frame.origin.y, ny) * nx +
                                           ruleCell(p.x, c.frame.origin.x, nx));
            EXPECT_EQ(g.cells()[k], want) << "point " << i;
            int cx, cy;
            g.clampedCell(p, cx, cy);
            EXPECT_EQ(uint32_t(cy * nx + cx), want);
            EXPECT_GE(k, g.cellStarts()[want]);
            EXPECT_LT(k, g.cellStarts()[want + 1]);
            if (k > 0) {
                // Cell order, then input order.
                const uint32_t pc = g.cells()[k - 1], pi = g.indices()[k - 1];
                EXPECT_TRUE(pc < want || (pc == want && pi < i)) << "entry " << k;
            }
            EXPECT_EQ(std::memcmp(&g.xs()[k], &p.x, sizeof(float)), 0);
            EXPECT_EQ(std::memcmp(&g.ys()[k], &p.y, sizeof(float)), 0);
        }
        for (size_t i = 0; i < pts.size(); ++i) {
            const bool laid = std::isfinite(pts[i].x) && std::isfinite(pts[i].y);
            EXPECT_EQ(times[i], laid ? 1 : 0) << "point " << i;
            if (!laid) {
                EXPECT_EQ(g.entries()[i], NeighbourGrid::kNone);
            }
        }
        // Every cell box: its runs are its cells' entries, rows ascending.
        std::uniform_int_distribution<int> ux(0, nx - 1), uy(0, ny - 1);
        for (int q = 0; q < 100; ++q) {
            int x0 = ux(rng), x1 = ux(rng), y0 = uy(rng), y1 = uy(rng);
            if (x0 > x1) std::swap(x0, x1);
            if (y0 > y1) std::swap(y0, y1);
            std::vector<uint32_t> want, got;
            for (int y = y0; y <= y1; ++y)
                for (size_t k = 0; k < g.size(); ++k) {
                    const int cx = int(g.cells()[k]) % nx, cy = int(g.cells()[k]) / nx;
                    if (cy == y && cx >= x0 && cx <= x1) want.push_back(uint32_t(k));
                }
            g.forEachRunInCells(x0, x1, y0, y1, [&](uint32_t b, uint32_t e) {
                EXPECT_LT(b, e);
                for (uint32_t k = b; k < e; ++k)
                    got.push_back(k);
            });
            EXPECT_EQ(got, want);
        }
    }
}

TEST(NeighbourGrid, AFramedGridScalesByTheInverseCellNotByDividing) {
    // The crowd's results depend on which cell a circle is filed in: offset times 1/cell,
    // which for some offsets lands in another cell than offset / cell does.
    const float cell = 0.3f;
    float x = -1;
    for (int k = 1; k < 100000 && x < 0; ++k) {
        const float v = float(k) * 0.0003f;
        if (int(v * (1 / cell)) != int(v / cell)) x = v;
    }
    ASSERT_GE(x, 0) << "no offset tells the rules apart";
    NeighbourGrid g;
    g.build({{0, 0}, {x, 0}, {100, 0}}, NeighbourGrid::Frame{{0, 0}, cell, 400, 1});
    int cx, cy;
    g.clampedCell({x, 0}, cx, cy);
    EXPECT_EQ(cx, int(x * (1 / cell)));
    EXPECT_EQ(g.cells()[1], uint32_t(cx));
    EXPECT_EQ(g.inverseCell(), 1 / cell);
}

} // namespace
} // namespace sg
