// Paths across a generated town (a street grid of building blocks, some blocks with a yard
// between two buildings, a fenced square with one gate and a room apart) searched on the portal
// graph, against Detour's own search on the same map.
#include "NavTestTools.h"
#include "platform/navigation/NavMap.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace sg {
namespace {

using navtest::answer;
using navtest::pathLength;
using navtest::rect;

// A leg of a path in sight, its ends pulled a centimetre in: a taut path runs from corner to
// corner of the mesh, and a ray from one exactly onto another grazes the walls there.
bool inSight(const NavMap& map, Vec2 a, Vec2 b) {
    const Vec2 d = (b - a).normalized() * 0.01f;
    return map.lineOfSight(a + d, b - d);
}

constexpr float kTown = 100.0f;

std::unique_ptr<NavMap> town(NavMapConfig cfg) {
    cfg.maxRequestsPerFrame = 1 << 20;
    cfg.maxIterationsPerFrame = 1 << 30;
    auto map = std::make_unique<NavMap>(cfg, std::vector<NavPolygon>{rect(0, 0, kTown, kTown)});
    map->addWalkableArea(rect(150, 0, 160, 10)); // a room nowhere near the town
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> kind(0, 3);
    // Blocks of 9 x 6 with streets of 3 between them.
    for (float x = 3; x + 9 <= kTown - 3; x += 12)
        for (float y = 3; y + 6 <= kTown - 3; y += 9) {
            if (x + 9 > 40 && x < 60 && y + 6 > 40 && y < 60) continue; // room for the square
            if (kind(rng) == 0) { // two buildings with a yard between
                map->addObstacle(rect(x, y, x + 3.5f, y + 6));
                map->addObstacle(rect(x + 5.5f, y, x + 9, y + 6));
            } else {
                map->addObstacle(rect(x, y, x + 9, y + 6));
            }
        }
    // The fence round the square, open on its west side only.
    map->addObstacle(rect(44, 44, 56, 44.4f));
    map->addObstacle(rect(44, 55.6f, 56, 56));
    map->addObstacle(rect(55.6f, 44, 56, 56));
    map->addObstacle(rect(44, 44, 44.4f, 48));
    map->addObstacle(rect(44, 52, 44.4f, 56));
    map->rebuildDirtyTiles();
    return map;
}

class PortalTown : public testing::Test {
  protected:
    std::unique_ptr<NavMap> ours = town({});
    std::unique_ptr<NavMap> detours = [] {
        NavMapConfig cfg;
        cfg.searchWithDetour = true;
        return town(cfg);
    }();
};

TEST_F(PortalTown, RandomPairsAreAsShortAsDetoursAndStayOnTheGround) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> c(0, kTown);
    std::vector<std::pair<Vec2, Vec2>> pairs;
    while (pairs.size() < 400) {
        const Vec2 a{c(rng), c(rng)}, b{c(rng), c(rng)};
        if (ours->isValidPoint(a) && ours->isValidPoint(b)) pairs.emplace_back(a, b);
    }
    const auto a = answer(*ours, pairs), b = answer(*detours, pairs);
    double sum = 0;
    int n = 0, blocked = 0, refBlocked = 0;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        ASSERT_EQ(a[i].status, b[i].status) << i;
        ASSERT_TRUE(a[i].success) << i;
        // Both start at the start and end at the goal.
        EXPECT_EQ(a[i].corners.front(), b[i].corners.front()) << i;
        EXPECT_EQ(a[i].corners.back(), b[i].corners.back()) << i;
        const float la = pathLength(a[i].corners), lb = pathLength(b[i].corners);
        if (lb < 1.0f) continue;
        sum += double(la) / double(lb);
        ++n;
        EXPECT_LT(la, lb * 1.08f) << i;
        for (std::size_t k = 1; k < a[i].corners.size(); ++k)
            blocked += !inSight(*ours, a[i].corners[k - 1], a[i].corners[k]);
        for (std::size_t k = 1; k < b[i].corners.size(); ++k)
            refBlocked += !inSight(*detours, b[i].corners[k - 1], b[i].corners[k]);
    }
    ASSERT_GT(n, 350);
    EXPECT_LT(sum / n, 1.02);
    // Legs that graze a corner on the way can still test as blocked; no more than Detour's.
    EXPECT_LE(blocked, refBlocked + 2);
}

TEST_F(PortalTown, DegenerateAndUnreachableRequestsAnswerAsDetour) {
    struct Case {
        const char* what;
        Vec2 from, to;
        PathStatus status;
    };
    const Case cases[] = {
        {"same polygon", {1.5f, 50}, {1.5f, 50.5f}, PathStatus::Ok},
        {"the same point", {1.5f, 20}, {1.5f, 20}, PathStatus::Ok},
        {"start off the mesh", {-10, 50}, {90, 50}, PathStatus::Failed},
        {"goal off the mesh", {1.5f, 50}, {130, 50}, PathStatus::Failed},
        {"goal in a building, near enough to snap", {1.5f, 50}, {88.5f, 87}, PathStatus::Ok},
        {"into the square by its gate", {95, 50}, {50, 50}, PathStatus::Ok},
        {"out of the square to a far corner", {50, 50}, {98, 98}, PathStatus::Ok},
        {"the room apart", {1.5f, 1.5f}, {155, 5}, PathStatus::Partial},
        {"from the room", {155, 5}, {1.5f, 98}, PathStatus::Partial},
    };
    std::vector<std::pair<Vec2, Vec2>> pairs;
    for (const Case& c : cases)
        pairs.emplace_back(c.from, c.to);
    const auto a = answer(*ours, pairs), b = answer(*detours, pairs);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(b[i].status, cases[i].status);
        EXPECT_EQ(a[i].status, b[i].status);
        ASSERT_EQ(a[i].corners.empty(), b[i].corners.empty());
        if (a[i].corners.empty()) continue;
        EXPECT_EQ(a[i].corners.front(), b[i].corners.front());
        EXPECT_NEAR(Vec2::distance(a[i].corners.back(), b[i].corners.back()), 0.0f, 1e-3f);
        EXPECT_LE(pathLength(a[i].corners), pathLength(b[i].corners) * 1.02f);
    }
}

TEST_F(PortalTown, AClosedGateIsSeenAtTheNextSearch) {
    // The square's gate shut: a goal inside cannot be reached, by either search.
    for (NavMap* map : {ours.get(), detours.get()}) {
        map->addObstacle(rect(43.5f, 47.5f, 44.5f, 52.5f));
        map->rebuildDirtyTiles();
    }
    const std::vector<std::pair<Vec2, Vec2>> pairs{{{95, 50}, {50, 50}}, {{95, 50}, {5, 95}}};
    const auto a = answer(*ours, pairs), b = answer(*detours, pairs);
    EXPECT_EQ(b[0].status, PathStatus::Partial);
    EXPECT_EQ(a[0].status, PathStatus::Partial);
    EXPECT_EQ(a[1].status, PathStatus::Ok);
    EXPECT_LE(pathLength(a[1].corners), pathLength(b[1].corners) * 1.02f);
}

} // namespace
} // namespace sg
