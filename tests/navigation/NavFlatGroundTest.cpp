// The map's own height field stages for flat ground (and the polygons it reuses for fields met
// again) against Recast's stages throughout, on a made-up town of several outlines (one of
// them concave, one turned, two overlapping) and scattered turned boxes, some in rows at the
// same offsets so that fields repeat. The two maps must be the same ground: the same
// triangles, the same answers to points and paths; and the fast build the same every time.
#include "NavTestTools.h"
#include "platform/navigation/NavMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace sg {
namespace {

using navtest::answer;
using navtest::pathLength;
using navtest::rect;

struct Town {
    std::vector<NavPolygon> outlines;
    std::vector<NavPolygon> obstacles;
};

Town makeTown(unsigned seed) {
    Town t;
    t.outlines.push_back(rect(0, 0, 40, 30));
    // An L beside it, reaching into the first one.
    t.outlines.push_back({{38, 5}, {60, 5}, {60, 12}, {46, 12}, {46, 28}, {38, 28}});
    t.outlines.push_back(navBox({20, 42}, {12, 5}, 17.0f)); // turned, apart: its own island
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> x(1, 58), y(1, 29), half(0.2f, 1.6f), turn(0, 90);
    for (int i = 0; i < 30; ++i)
        t.obstacles.push_back(navBox({x(rng), y(rng)}, {half(rng), half(rng)}, turn(rng)));
    // A row of the same hut every 6.4 units: two tiles apart, so its fields repeat.
    for (int i = 0; i < 5; ++i)
        t.obstacles.push_back(navBox({3.3f + 6.4f * float(i), 26.1f}, {0.9f, 0.6f}));
    t.obstacles.push_back({{10, 10}, {14, 10}, {14, 14}, {12, 12}, {10, 14}}); // concave
    return t;
}

std::unique_ptr<NavMap> build(const Town& t, NavMapConfig cfg, bool fast) {
    cfg.openTilesWithoutRecast = fast;
    cfg.flatGroundWithoutRecast = fast;
    return navtest::builtMap(cfg, t.outlines, t.obstacles);
}

std::uint64_t meshHash(const NavMap& map) {
    std::uint64_t h = 1469598103934665603ull; // FNV-1a over the vertex bits
    for (const auto& tri : map.debugTriangles())
        for (Vec2 p : tri)
            for (float f : {p.x, p.y}) {
                std::uint32_t bits = 0;
                std::memcpy(&bits, &f, sizeof bits);
                h = (h ^ bits) * 1099511628211ull;
            }
    return h;
}

struct Case {
    const char* name;
    float agentRadius;
    float cellSize;
    int tileCells;
};

// The default grid; no erosion at all; a wider margin; tiles too wide for the erosion's rows
// of bits, which take the plain grid passes.
const Case kCases[] = {
    {"defaults", 0.25f, 0.1f, 32},
    {"no radius", 0.0f, 0.1f, 32},
    {"wide margin", 0.5f, 0.1f, 32},
    {"wide tiles", 0.25f, 0.1f, 64},
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class FlatGround : public ::testing::TestWithParam<Case> {};

TEST_P(FlatGround, BuildsRecastsGroundAndAnswersAlike) {
    const Case& c = GetParam();
    NavMapConfig cfg;
    cfg.agentRadius = c.agentRadius;
    cfg.cellSize = c.cellSize;
    cfg.tileCells = c.tileCells;
    const Town town = makeTown(11);
    const auto ref = build(town, cfg, false);
    const auto fast = build(town, cfg, true);
    ASSERT_GT(ref->tileCount(), 0);
    EXPECT_EQ(fast->tileCount(), ref->tileCount());
    EXPECT_EQ(fast->debugTriangles(), ref->debugTriangles());

    std::mt19937 rng(5);
    std::uniform_real_distribution<float> x(-2, 62), y(-2, 50);
    std::vector<std::pair<Vec2, Vec2>> pairs;
    for (int i = 0; i < 300; ++i) {
        const Vec2 p{x(rng), y(rng)};
        SCOPED_TRACE(i);
        EXPECT_EQ(fast->isValidPoint(p), ref->isValidPoint(p));
        const auto a = fast->nearestPoint(p, 3.0f), b = ref->nearestPoint(p, 3.0f);
        ASSERT_EQ(a.has_value(), b.has_value());
        if (a) {
            EXPECT_LT(Vec2::distance(*a, *b), 1e-4f);
        }
        if (b && i % 2 == 0 && !pairs.empty()) pairs.emplace_back(pairs.back().first, *b);
        if (b && i % 2 == 1) pairs.emplace_back(*b, *b);
    }
    const auto ra = answer(*ref, pairs), fa = answer(*fast, pairs);
    int reached = 0;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(fa[i].status, ra[i].status);
        const float lr = pathLength(ra[i].corners), lf = pathLength(fa[i].corners);
        EXPECT_LE(std::abs(lf - lr), 0.01f * lr + 1e-4f);
        reached += ra[i].success && lr > 1.0f;
    }
    EXPECT_GT(reached, 20); // the pairs do cross the town
}

TEST_P(FlatGround, RebuildsAfterChangesAsRecastDoesAndTheSameEveryTime) {
    const Case& c = GetParam();
    NavMapConfig cfg;
    cfg.agentRadius = c.agentRadius;
    cfg.cellSize = c.cellSize;
    cfg.tileCells = c.tileCells;
    const Town town = makeTown(23);
    auto ref = build(town, cfg, false);
    auto fast = build(town, cfg, true);
    EXPECT_EQ(meshHash(*fast), meshHash(*build(town, cfg, true)));
    // Obstacles switched off, moved and added: a few tiles each, after the first build.
    for (NavMap* m : {ref.get(), fast.get()}) {
        m->setObstacleEnabled(3, false);
        m->updateObstacle(5, navBox({30, 15}, {2, 1}, 30));
        m->addObstacle(navBox({3.3f + 6.4f * 5, 26.1f}, {0.9f, 0.6f}));
        m->rebuildDirtyTiles();
    }
    EXPECT_EQ(fast->debugTriangles(), ref->debugTriangles());
}

INSTANTIATE_TEST_SUITE_P(Configs, FlatGround, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (ch == ' ') ch = '_';
    return n;
});

} // namespace
} // namespace sg
