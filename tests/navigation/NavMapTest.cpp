/*
 * Exercises a navigation map through its public calls: building it, changing it, asking it about
 * points and sight lines, and finding paths. Outlines, walkable areas and obstacles first mark
 * tiles dirty, and rebuildDirtyTiles then turns them into mesh, so the tests rebuild after each
 * change before they query. Paths are asked for with a callback and answered later from
 * processRequests, which findPath drives until the answer comes. BoxMap gives several tests the
 * same small ground with one box; the others build maps of their own. The last test checks the
 * triangulation of single polygons, with signed areas as its measure.
 */
#include "platform/navigation/NavMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sg {
namespace {

// Corners run counter-clockwise when x0 < x1 and y0 < y1, so polygonArea of the result is
// positive.
NavPolygon rect(float x0, float y0, float x1, float y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// Shoelace sum over the edges j to i, with j starting at the last point so that the closing edge
// counts too. The result is signed: rect(0, 0, 2, 2) sums to 8 and gives 4, and the same points in
// reverse give -4. A repeated closing point adds nothing.
float polygonArea(const NavPolygon& p) {
    float a = 0;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        a += p[j].x * p[i].y - p[i].x * p[j].y;
    return a * 0.5f;
}

// Half the cross product of two sides, with the same sign rule as polygonArea: positive for
// counter-clockwise corners. The tests rely on the sign to check winding as well as size.
float triangleArea(const std::array<Vec2, 3>& t) {
    return 0.5f * ((t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[1].y - t[0].y) * (t[2].x - t[0].x));
}

// Distance from p to an axis-aligned box (0 inside).
float boxDistance(Vec2 p, Vec2 center, Vec2 half) {
    // Each axis counts only what lies past the box's side. For the box at (8, 4.8) with half size
    // (0.8, 0.9), the point (10, 4.8) gives dx = 2 - 0.8 = 1.2 and dy = 0, so 1.2.
    const float dx = std::max(std::abs(p.x - center.x) - half.x, 0.0f);
    const float dy = std::max(std::abs(p.y - center.y) - half.y, 0.0f);
    return std::sqrt(dx * dx + dy * dy);
}

// Sum of the legs; a path of no corners or a single one has length 0.
float pathLength(const std::vector<Vec2>& c) {
    float len = 0;
    for (std::size_t i = 1; i < c.size(); ++i)
        len += Vec2::distance(c[i - 1], c[i]);
    return len;
}

// Requests a path and runs frames until it is answered.
std::optional<PathResult> findPath(NavMap& map, Vec2 from, Vec2 to, int maxFrames = 50) {
    // Stays empty when maxFrames calls bring no answer, which the tests tell apart from an answer
    // that reports failure. The loop stops at the frame that answers, so no later frames are run
    // on the map.
    std::optional<PathResult> result;
    map.requestPath(from, to, [&](const PathResult& r) { result = r; });
    for (int i = 0; i < maxFrames && !result; ++i)
        map.processRequests();
    return result;
}

// Every leg of the path stays on the mesh.
void expectLegsInSight(const NavMap& map, const std::vector<Vec2>& corners) {
    // EXPECT rather than ASSERT, so one run reports every blocked leg. A path with fewer than two
    // corners has no legs and passes unchecked, which is why callers check the corner count or
    // success themselves.
    for (std::size_t i = 1; i < corners.size(); ++i)
        EXPECT_TRUE(map.lineOfSight(corners[i - 1], corners[i]))
            << "leg " << i << " (" << corners[i - 1].x << ", " << corners[i - 1].y << ") -> ("
            << corners[i].x << ", " << corners[i].y << ")";
}

// 16 x 9.6 units: five by three tiles of 3.2 units, with a box in the middle tile.
class BoxMap : public testing::Test {
  protected:
    // The box covers x 7.2 to 8.8 and y 3.9 to 5.7. The middle tile covers x 6.4 to 9.6 and y 3.2
    // to 6.4, and the neighbours' borders reach 0.6 into it, to 7.0, 9.0, 3.8 and 5.8. The box
    // stays clear of all four, so a change to it dirties one tile; a larger or shifted box would
    // break the counts below.
    static constexpr Vec2 kBoxCenter{8.0f, 4.8f};
    static constexpr Vec2 kBoxHalf{0.8f, 0.9f};
    // Declared before map and r because members are initialised in declaration order and both read
    // it.
    NavMapConfig cfg;
    NavMap map{cfg, {rect(0, 0, 16, 9.6f)}};
    ObstacleId box = kNoObstacle;
    float r = cfg.agentRadius;

    // Builds the whole ground with the box already cut out and leaves no tile dirty, so the tile
    // counts in the tests start from zero.
    void SetUp() override {
        box = map.addObstacle(navBox(kBoxCenter, kBoxHalf));
        map.rebuildDirtyTiles();
    }
};

// The straight line from start to goal runs through the box's centre, so a path that ignored the
// box would fail here.
TEST_F(BoxMap, PathBendsAroundTheBoxKeepingTheAgentRadius) {
    const Vec2 from{1, 4.8f}, to{15, 4.8f};
    auto path = findPath(map, from, to);
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->success);
    EXPECT_EQ(path->status, PathStatus::Ok);
    // A straight path has just its two ends; a third corner shows that it bends.
    ASSERT_GT(path->corners.size(), 2u);
    EXPECT_LT(Vec2::distance(path->corners.front(), from), 1e-3f);
    EXPECT_LT(Vec2::distance(path->corners.back(), to), 1e-3f);
    for (Vec2 c : path->corners) {
        EXPECT_TRUE(map.isValidPoint(c, 0.01f)) << c.x << ", " << c.y;
        // One cell of rasterisation slack.
        EXPECT_GE(boxDistance(c, kBoxCenter, kBoxHalf), r - cfg.cellSize) << c.x << ", " << c.y;
    }
    // Sample the legs as well: none cuts the grown box.
    for (std::size_t i = 1; i < path->corners.size(); ++i)
        for (int s = 0; s <= 20; ++s) {
            // Samples each leg in twentieths with both ends included, since corners that keep
            // their distance do not prove that the line between them does.
            const Vec2 p = lerpf(0, 1, s / 20.0f) * (path->corners[i] - path->corners[i - 1]) +
                           path->corners[i - 1];
            EXPECT_GE(boxDistance(p, kBoxCenter, kBoxHalf), r - cfg.cellSize);
        }
    expectLegsInSight(map, path->corners);
}

TEST_F(BoxMap, DisabledObstacleGivesAStraightPathAndRebuildsOnlyItsTile) {
    const int allTiles = map.tileCount();
    EXPECT_EQ(allTiles, 15);
    // tilesRebuilt is a running total that already holds the first build, so the test compares
    // against its value here.
    const std::uint64_t before = map.tilesRebuilt();

    map.setObstacleEnabled(box, false);
    EXPECT_EQ(map.dirtyTileCount(), 1);
    EXPECT_EQ(map.rebuildDirtyTiles(), 1);
    EXPECT_EQ(map.tilesRebuilt(), before + 1);
    EXPECT_EQ(map.rebuildDirtyTiles(), 0);

    auto path = findPath(map, {1, 4.8f}, {15, 4.8f});
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->success);
    EXPECT_EQ(path->corners.size(), 2u);
    EXPECT_TRUE(map.isValidPoint(kBoxCenter));

    // Disabling twice changes nothing; enabling again restores the hole.
    map.setObstacleEnabled(box, false);
    // The box is already off, so the second call must leave the mesh alone and cost no rebuild.
    EXPECT_EQ(map.dirtyTileCount(), 0);
    map.setObstacleEnabled(box, true);
    EXPECT_EQ(map.rebuildDirtyTiles(), 1);
    EXPECT_FALSE(map.isValidPoint(kBoxCenter));
}

TEST_F(BoxMap, ObstacleChangesMarkTheTilesTheyTouch) {
    // Tiles are 3.2 units; a tile's rasterised border reaches 0.6 beyond it.
    struct Case {
        const char* name;
        NavPolygon polygon;
        int tiles;
    };
    // The count follows from where the polygon meets each tile grown by its border. "Near a seam"
    // covers x 5.6 to 6.2: it ends before the seam at 6.4, but the next tile's border starts at
    // 5.8, so two tiles change. Two points enclose no area and mark nothing.
    const std::vector<Case> cases = {
        {"inside one tile", navBox({4.8f, 4.8f}, {0.5f, 0.5f}), 1},
        {"across a seam", navBox({6.4f, 4.8f}, {0.5f, 0.5f}), 2},
        {"over a tile corner", navBox({6.4f, 6.4f}, {0.3f, 0.3f}), 4},
        {"near a seam, within the border", navBox({5.9f, 4.8f}, {0.3f, 0.3f}), 2},
        {"off the walkable area", navBox({40, 40}, {1, 1}), 0},
        {"degenerate", {{1, 1}, {2, 2}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case removes its obstacle and rebuilds before the next, so the counts do not add up
        // from case to case. Removal must dirty as many tiles as adding did, or a hole would be
        // left behind.
        const ObstacleId id = map.addObstacle(c.polygon);
        EXPECT_EQ(map.dirtyTileCount(), c.tiles);
        EXPECT_EQ(map.rebuildDirtyTiles(), c.tiles);
        map.removeObstacle(id);
        EXPECT_EQ(map.rebuildDirtyTiles(), c.tiles);
    }
    // Moving marks where it was and where it goes.
    map.updateObstacle(box, navBox({4.8f, 4.8f}, kBoxHalf));
    // One tile for the old place and one for the new: the moved box covers x 4.0 to 5.6, clear of
    // the neighbours' borders at 3.8 and 5.8.
    EXPECT_EQ(map.rebuildDirtyTiles(), 2);
    EXPECT_TRUE(map.isValidPoint(kBoxCenter));
    EXPECT_FALSE(map.isValidPoint({4.8f, 4.8f}));
}

TEST_F(BoxMap, ObstacleNearASeamCutsItsMarginInTheNextTile) {
    // Right side at 6.3, the seam at 6.4: the grown hole reaches to about 6.55.
    map.addObstacle(rect(5.5f, 1.0f, 6.3f, 2.0f));
    map.rebuildDirtyTiles();
    // This point is past the seam, in a tile the obstacle itself does not enter. It is off the
    // mesh only if that tile's build also saw the obstacle through its border.
    EXPECT_FALSE(map.isValidPoint({6.45f, 1.5f}));
    EXPECT_TRUE(map.isValidPoint({6.8f, 1.5f}));
    // Both ends lie beyond the grown hole, which covers y of about 0.75 to 2.25, so it is the
    // stretch between them that blocks the line.
    EXPECT_FALSE(map.lineOfSight({6.45f, 0.6f}, {6.45f, 2.5f}));
    EXPECT_TRUE(map.lineOfSight({6.8f, 0.6f}, {6.8f, 2.5f}));
}

TEST_F(BoxMap, PointQueries) {
    struct Validity {
        const char* name;
        Vec2 p;
        float tolerance;
        bool valid;
    };
    // The mesh starts an agent radius inside the outline, at x of about 0.25. From (-0.1, 3) that
    // is 0.35 away, within the tolerance of 0.5; from (-1, 3) it is 1.25 away and out of reach.
    const std::vector<Validity> validity = {
        {"open ground", {3, 2}, 0, true},
        {"on a vertical tile seam", {3.2f, 1.0f}, 0, true},
        {"on a tile corner", {3.2f, 6.4f}, 0, true},
        {"inside the box", kBoxCenter, 0, false},
        {"within the radius of the box", {8.0f + 0.8f + 0.12f, 4.8f}, 0, false},
        {"clear of the box", {8.0f + 0.8f + 0.45f, 4.8f}, 0, true},
        {"within the radius of the outline", {0.1f, 3}, 0, false},
        {"clear of the outline", {0.5f, 3}, 0, true},
        {"outside the outline", {-1, 3}, 0, false},
        {"outside, within tolerance", {-0.1f, 3}, 0.5f, true},
        {"outside, beyond tolerance", {-1, 3}, 0.5f, false},
    };
    for (const Validity& c : validity) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(map.isValidPoint(c.p, c.tolerance), c.valid);
        NavPolyHint hint;
        // An empty hint first, which this query may fill; the next line then asks again with
        // whatever it stored.
        EXPECT_EQ(map.isValidPoint(c.p, c.tolerance, hint), c.valid);
        EXPECT_EQ(map.isValidPoint(c.p, c.tolerance, hint), c.valid); // now from the hint
    }

    struct Edge {
        const char* name;
        Vec2 p;
        Vec2 expected;
    };
    // Tile seams must not count as edges. From (10, 4.8) the seam at x = 9.6 is only 0.4 away, but
    // the expected answer is the grown box at 9.05, 0.95 away. Likewise (1, 3) lies 0.2 from the
    // seam at y = 3.2, yet the outline's margin is expected.
    const std::vector<Edge> edges = {
        {"left of the map", {-2, 3}, {r, 3}},
        {"above the map", {5, 12}, {5, 9.6f - r}},
        {"inside the box, nearer its left side", {7.5f, 4.8f}, {8.0f - 0.8f - r, 4.8f}},
        {"open ground, nearest wall the outline", {1, 3}, {r, 3}},
        {"open ground, nearest wall the box", {10, 4.8f}, {8.0f + 0.8f + r, 4.8f}},
    };
    for (const Edge& c : edges) {
        SCOPED_TRACE(c.name);
        auto e = map.nearestEdgePoint(c.p);
        ASSERT_TRUE(e);
        EXPECT_NEAR(e->x, c.expected.x, cfg.cellSize);
        EXPECT_NEAR(e->y, c.expected.y, cfg.cellSize);
        EXPECT_TRUE(map.isValidPoint(*e));
    }

    // The nearest ground is at x of about 0.25, so 0.75 away: inside the first search radius of
    // 1.0 and outside the second of 0.5.
    auto near = map.nearestPoint({-0.5f, 3}, 1.0f);
    ASSERT_TRUE(near);
    EXPECT_NEAR(near->x, r, cfg.cellSize);
    EXPECT_FALSE(map.nearestPoint({-0.5f, 3}, 0.5f));

    struct Sight {
        const char* name;
        Vec2 a, b;
        bool clear;
    };
    // Sight is blocked by the grown hole and not just by the box: the grazing line at y = 3.8
    // misses the box, which starts at 3.9, but crosses its margin, which starts at about 3.65. A
    // start slightly off the mesh, in a wall's margin, still sees; one two units outside does not.
    const std::vector<Sight> sights = {
        {"below the box", {1, 2}, {15, 2}, true},
        {"through the box", {1, 4.8f}, {15, 4.8f}, false},
        {"grazing the grown box", {1, 4.8f - 0.9f - 0.1f}, {15, 4.8f - 0.9f - 0.1f}, false},
        {"diagonal through the box", {1, 1}, {15, 8.6f}, false},
        {"diagonal across tile seams", {1, 1}, {15, 3}, true},
        {"to a point off the map", {3, 3}, {-2, 3}, false},
        {"from a point off the map", {-2, 3}, {3, 3}, false},
        {"from the margin by a wall", {0.15f, 3}, {3, 3}, true},
        {"zero length", {3, 3}, {3, 3}, true},
    };
    for (const Sight& c : sights) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(map.lineOfSight(c.a, c.b), c.clear);
        NavPolyHint hint;
        EXPECT_EQ(map.lineOfSight(c.a, c.b, hint), c.clear);
        EXPECT_EQ(map.lineOfSight(c.a, c.b, hint), c.clear);
    }
}

TEST_F(BoxMap, HintsGiveTheSameAnswersAsFullQueries) {
    NavPolyHint hint;
    // Walk through the box and across tiles, then let the mesh change under the hint.
    auto walk = [&] {
        // Steps of 0.1 from the outline's margin at x = 0, through the box (at i = 80 the point is
        // (8, 5.6), under its top at 5.7) and on to open ground at (15, 6.3). One hint serves the
        // whole walk, so each query starts from what the previous one left.
        for (int i = 0; i <= 150; ++i) {
            const Vec2 p{0.1f * float(i), 4.8f + 0.01f * float(i)};
            ASSERT_EQ(map.isValidPoint(p, 0, hint), map.isValidPoint(p)) << p.x << ", " << p.y;
        }
    };
    walk();
    EXPECT_NE(hint.ref, 0u);
    // The hint is kept as it is across the rebuild, so the next walk begins with one taken from
    // the old mesh.
    map.setObstacleEnabled(box, false);
    map.rebuildDirtyTiles();
    walk();
    hint.ref = 0xdeadbeef; // garbage is ignored
    walk();
}

// Points off the mesh tell the hint how far the ground around them is off it too: walks out of
// the box's hole in fine steps, with two tolerances on one hint and on hints of their own, must
// still get the full queries' answers, and so must the same points once the mesh has changed.
TEST_F(BoxMap, OffMeshPointsRememberedByTheHintAnswerAsFullQueries) {
    // shared is asked with both tolerances in turn, so what it learns under one must not spoil the
    // answer under the other; zero and wide each see a single tolerance.
    NavPolyHint shared, zero, wide;
    int off = 0;
    auto walk = [&](const char* when) {
        off = 0;
        for (int i = 0; i <= 400; ++i) {
            // Starts at the box's centre and moves 0.005 left per step. The grown hole ends at x
            // of about 6.95, reached near i = 210, so the walk has many points on both sides of
            // its edge.
            const Vec2 p{8.0f - 0.005f * float(i), 4.8f + 0.002f * float(i)};
            for (float tolerance : {0.0f, 0.05f}) {
                const bool full = map.isValidPoint(p, tolerance);
                NavPolyHint& own = tolerance == 0 ? zero : wide;
                ASSERT_EQ(map.isValidPoint(p, tolerance, own), full)
                    << when << ": " << p.x << ", " << p.y << " within " << tolerance;
                ASSERT_EQ(map.isValidPoint(p, tolerance, shared), full)
                    << when << ", shared hint: " << p.x << ", " << p.y << " within " << tolerance;
                // Counts the full queries that found no ground, so the checks after each walk can
                // show that it really met the hole, or that the hole is gone.
                off += !full;
            }
        }
    };
    walk("with the box");
    EXPECT_GT(off, 100);
    // The hints last remember the middle of the hole, far from any ground, and stand on a
    // polygon far from it, when the box goes.
    for (NavPolyHint* h : {&shared, &zero, &wide}) {
        EXPECT_FALSE(map.isValidPoint(kBoxCenter, h == &wide ? 0.05f : 0.0f, *h));
        EXPECT_TRUE(map.isValidPoint({1, 1}, 0, *h));
    }
    map.setObstacleEnabled(box, false);
    map.rebuildDirtyTiles();
    walk("without the box");
    EXPECT_EQ(off, 0);
}

TEST(NavMap, ConcaveLShapedOutline) {
    NavMap map({}, {{{0, 0}, {10, 0}, {10, 3}, {3, 3}, {3, 10}, {0, 10}}});
    map.rebuildDirtyTiles();
    const float r = map.config().agentRadius;
    EXPECT_FALSE(map.isValidPoint({5, 5}));
    // Just past the upright arm, which ends at x = 3; the next point is inside the arm and clear
    // of its margin, which starts at 2.75.
    EXPECT_FALSE(map.isValidPoint({3.1f, 5}));
    EXPECT_TRUE(map.isValidPoint({2.5f, 5}));
    EXPECT_TRUE(map.isValidPoint({8, 2.5f}));

    const Vec2 from{8.5f, 1.5f}, to{1.5f, 8.5f};
    // The straight line passes through (5, 5), in the part the L leaves out.
    EXPECT_FALSE(map.lineOfSight(from, to));
    auto path = findPath(map, from, to);
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->success);
    ASSERT_GE(path->corners.size(), 3u);
    // The path turns at the inner corner, an agent radius off it.
    bool turnsAtCorner = false;
    for (Vec2 c : path->corners) {
        EXPECT_TRUE(map.isValidPoint(c, 0.01f));
        // With a radius of 0.25 the turn is expected at (2.75, 2.75); the 0.2 leaves room for the
        // rounding to cells.
        if (Vec2::distance(c, {3 - r, 3 - r}) < 0.2f) turnsAtCorner = true;
    }
    EXPECT_TRUE(turnsAtCorner);
    expectLegsInSight(map, path->corners);
}

TEST(NavMap, RequestsAreAnsweredInOrderWithinTheFrameBudget) {
    NavMapConfig cfg;
    cfg.maxRequestsPerFrame = 3;
    NavMap map(cfg, {rect(0, 0, 12, 12)});
    map.rebuildDirtyTiles();

    std::vector<std::pair<PathRequestId, int>> answers; // (request, frame)
    // The callbacks capture this by reference, so each answer records the loop's value at the
    // moment it arrives.
    int frame = 0;
    std::vector<PathRequestId> ids;
    for (int i = 0; i < 10; ++i)
        ids.push_back(map.requestPath({1, 1}, {2.0f + float(i), 10}, [&](const PathResult& r) {
            EXPECT_TRUE(r.success);
            answers.emplace_back(r.id, frame);
        }));
    EXPECT_EQ(map.pendingRequests(), 10u);
    for (frame = 0; frame < 6; ++frame)
        map.processRequests();

    ASSERT_EQ(answers.size(), 10u);
    for (std::size_t i = 0; i < answers.size(); ++i) {
        EXPECT_EQ(answers[i].first, ids[i]);
        // The first call, with frame 0, is expected to answer nothing. After it come three a
        // frame: requests 0 to 2 in frame 1, 3 to 5 in frame 2, 6 to 8 in frame 3 and the last in
        // frame 4.
        EXPECT_EQ(answers[i].second, 1 + int(i) / 3) << "request " << i;
    }
    const NavStats s = map.stats();
    EXPECT_EQ(s.requests, 10u);
    EXPECT_EQ(s.answered, 10u);
    // The highest count waiting at once, so it stays at 10 after the queue has emptied.
    EXPECT_EQ(s.pendingMax, 10u);
    EXPECT_EQ(s.failed, 0u);
}

TEST(NavMap, RequestsFromCallbacksAndCancelledRequests) {
    NavMap map({}, {rect(0, 0, 12, 12)});
    map.rebuildDirtyTiles();
    std::vector<std::string> log;
    int frame = 0;
    map.requestPath({1, 1}, {10, 10}, [&](const PathResult&) {
        log.push_back("first@" + std::to_string(frame));
        // An agent repaths from inside the answer: not in the same frame.
        map.requestPath({1, 1}, {5, 10}, [&](const PathResult&) {
            log.push_back("again@" + std::to_string(frame));
        });
    });
    const PathRequestId dropped =
        map.requestPath({1, 1}, {10, 1}, [&](const PathResult&) { log.push_back("dropped"); });
    map.requestPath({1, 1}, {1, 10},
                    [&](const PathResult&) { log.push_back("third@" + std::to_string(frame)); });
    // Only the first cancel finds the request; the second returns false and is not counted in the
    // stats below.
    EXPECT_TRUE(map.cancel(dropped));
    EXPECT_FALSE(map.cancel(dropped));
    for (frame = 0; frame < 4; ++frame)
        map.processRequests();
    // The third request moves up past the cancelled one and shares a frame with the first, while
    // the one made inside the callback waits for the next frame.
    EXPECT_EQ(log, (std::vector<std::string>{"first@1", "third@1", "again@2"}));
    EXPECT_EQ(map.stats().cancelled, 1u);
}

TEST(NavMap, LongSearchesSpreadOverFramesWithinTheIterationBudget) {
    NavMapConfig cfg;
    cfg.maxIterationsPerFrame = 4;
    cfg.pathClusterTiles = 0; // the polygon search, which runs in slices
    // A comb of walls forces a winding path over many polygons.
    NavMap map(cfg, {rect(0, 0, 30, 10)});
    for (int i = 0; i < 6; ++i) {
        const float x = 3.0f + 4.0f * float(i);
        // Walls alternate between a gap at the top (y 8 to 10) and one at the bottom (y 0 to 2),
        // so the path must swing up and down. The ends are 28 units apart in a straight line, well
        // under the 45 the path must exceed.
        map.addObstacle(i % 2 ? rect(x, 2, x + 1, 10) : rect(x, 0, x + 1, 8));
    }
    map.rebuildDirtyTiles();

    std::vector<int> order;
    std::optional<PathResult> longPath;
    map.requestPath({1, 5}, {29, 5}, [&](const PathResult& r) {
        order.push_back(1);
        longPath = r;
    });
    // A trivial search queued behind the long one: it must wait its turn, though it could finish
    // first.
    map.requestPath({1, 5}, {1, 6}, [&](const PathResult&) { order.push_back(2); });
    int frames = 0;
    while (order.size() < 2 && frames < 500) {
        map.processRequests();
        ++frames;
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    // More than a few frames shows that the search really was cut into slices by the budget.
    EXPECT_GT(frames, 3);
    ASSERT_TRUE(longPath);
    EXPECT_TRUE(longPath->success);
    EXPECT_GT(pathLength(longPath->corners), 45.0f);
    expectLegsInSight(map, longPath->corners);

    // The same search answered in one go gives the same path.
    NavMapConfig wide = cfg;
    wide.maxIterationsPerFrame = 100000;
    NavMap once(wide, {rect(0, 0, 30, 10)});
    for (int i = 0; i < 6; ++i) {
        const float x = 3.0f + 4.0f * float(i);
        once.addObstacle(i % 2 ? rect(x, 2, x + 1, 10) : rect(x, 0, x + 1, 8));
    }
    once.rebuildDirtyTiles();
    auto direct = findPath(once, {1, 5}, {29, 5});
    ASSERT_TRUE(direct);
    // Compares the corners exactly: where the search pauses must not influence the path it finds.
    EXPECT_EQ(direct->corners, longPath->corners);
}

TEST(NavMap, TileChangesDuringASearchRestartIt) {
    NavMapConfig cfg;
    // So small a budget that the search should still be running when the wall goes.
    cfg.maxIterationsPerFrame = 2;
    NavMap map(cfg, {rect(0, 0, 20, 6)});
    const ObstacleId wall = map.addObstacle(rect(9, 0, 10, 5));
    map.rebuildDirtyTiles();
    std::optional<PathResult> result;
    map.requestPath({1, 1}, {19, 1}, [&](const PathResult& r) { result = r; });
    map.processRequests();
    map.processRequests(); // the search is under way
    map.removeObstacle(wall);
    map.rebuildDirtyTiles();
    for (int i = 0; i < 200 && !result; ++i)
        map.processRequests();
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->success);
    // Two corners mean a straight line through where the wall stood, so nothing found on the old
    // mesh survives in the answer.
    EXPECT_EQ(result->corners.size(), 2u);
}

TEST(NavMap, UnreachableGoalOnAnotherIslandIsNotASuccess) {
    NavMap map({}, {rect(0, 0, 6, 6)});
    map.addWalkableArea(rect(50, 50, 56, 56)); // a room far away
    map.rebuildDirtyTiles();
    EXPECT_TRUE(map.isValidPoint({53, 53}));

    auto path = findPath(map, {3, 3}, {53, 53});
    // The goal is on ground, but no route leads there: the request is still answered, without
    // success.
    ASSERT_TRUE(path);
    EXPECT_FALSE(path->success);
    EXPECT_NE(path->status, PathStatus::Ok);
    for (Vec2 c : path->corners)
        EXPECT_LT(c.x, 6.0f); // whatever it gives stays on the first

    auto inRoom = findPath(map, {51, 51}, {55, 55});
    ASSERT_TRUE(inRoom);
    EXPECT_TRUE(inRoom->success);

    auto offMesh = findPath(map, {3, 3}, {30, 30});
    ASSERT_TRUE(offMesh);
    EXPECT_EQ(offMesh->status, PathStatus::Failed);
    EXPECT_TRUE(offMesh->corners.empty());
    // The goal with no ground near it counts as failed, the one on the other island as partial;
    // the path within the room counts as neither.
    EXPECT_EQ(map.stats().failed, 1u);
    EXPECT_EQ(map.stats().partial, 1u);
}

TEST(NavMap, RemovingAWalkableAreaRemovesItsTiles) {
    NavMap map({}, {rect(0, 0, 6, 6)});
    const WalkableAreaId room = map.addWalkableArea(rect(50, 50, 56, 56));
    map.rebuildDirtyTiles();
    const int withRoom = map.tileCount();
    map.removeWalkableArea(room);
    map.rebuildDirtyTiles();
    EXPECT_LT(map.tileCount(), withRoom);
    EXPECT_FALSE(map.isValidPoint({53, 53}));
    EXPECT_TRUE(map.isValidPoint({3, 3}));
}

TEST(NavMap, NewMapIsEmptyUntilItsFirstRebuild) {
    NavMap map({}, {rect(0, 0, 6, 6)});
    EXPECT_FALSE(map.isValidPoint({3, 3}));
    EXPECT_GT(map.dirtyTileCount(), 0);
    auto path = findPath(map, {1, 1}, {5, 5});
    ASSERT_TRUE(path);
    // A request on a map without any mesh is still answered, as a failure, instead of waiting for
    // the first build.
    EXPECT_EQ(path->status, PathStatus::Failed);
    const int built = map.rebuildDirtyTiles();
    // The running total equals this first rebuild, so neither the constructor nor the request
    // built tiles on its own.
    EXPECT_EQ(std::uint64_t(built), map.tilesRebuilt());
    EXPECT_TRUE(map.isValidPoint({3, 3}));
}

TEST(NavMap, MeshCoversTheOutlineLessTheGrownObstacles) {
    NavMap map({}, {rect(0, 0, 16, 9.6f)});
    map.addObstacle(navBox({8, 4.8f}, {0.8f, 0.9f}));
    // A concave obstacle is cut as a whole.
    map.addObstacle({{2, 6}, {5, 6}, {5, 7}, {3, 7}, {3, 9}, {2, 9}});
    map.rebuildDirtyTiles();
    EXPECT_FALSE(map.isValidPoint({2.5f, 8.5f}));
    EXPECT_FALSE(map.isValidPoint({4.5f, 6.5f}));
    EXPECT_TRUE(map.isValidPoint({4.2f, 8.0f})); // in the notch of the L

    float area = 0;
    for (const auto& t : map.debugTriangles()) {
        // The small negative bound lets through slivers whose area rounds to about zero.
        EXPECT_GT(triangleArea(t), -1e-4f); // a consistent winding
        area += std::abs(triangleArea(t));
    }
    // The margin is the agent radius, rounded up to whole cells.
    auto expectedArea = [](float m) {
        // The box grows by m on each side; the L gains m times its perimeter, leaving out the
        // small corner terms. With m = 0.25 the ground is 15.5 x 9.1 = 141.05, less 4.83 for the
        // box and 8 for the L: about 128.2.
        const float grownBox = (1.6f + 2 * m) * (1.8f + 2 * m);
        const float grownL = 5 + 12 * m; // area 5, perimeter 12
        return (16 - 2 * m) * (9.6f - 2 * m) - grownBox - grownL;
    };
    const float r = map.config().agentRadius, cs = map.config().cellSize;
    // Eroded tile seams would lose about 0.6 units per unit of seam, far more than the slack.
    EXPECT_GT(area, expectedArea(r + cs) - 1.0f);
    EXPECT_LT(area, expectedArea(r) + 1.0f);
}

TEST(NavMap, SameInputsGiveTheSameMeshAndPaths) {
    auto build = [] {
        auto map =
            std::make_unique<NavMap>(NavMapConfig{}, std::vector<NavPolygon>{rect(0, 0, 20, 20)});
        for (int i = 0; i < 5; ++i)
            map->addObstacle(
                navBox({3.0f + 3.5f * float(i), 10.0f + float(i % 2)}, {1, 2}, 15.0f * float(i)));
        map->rebuildDirtyTiles();
        return map;
    };
    auto a = build(), b = build();
    const auto ta = a->debugTriangles(), tb = b->debugTriangles();
    // Two empty meshes would compare equal and prove nothing.
    ASSERT_FALSE(ta.empty());
    EXPECT_EQ(ta, tb);
    auto pa = findPath(*a, {1, 1}, {19, 19}), pb = findPath(*b, {1, 1}, {19, 19});
    ASSERT_TRUE(pa && pb);
    EXPECT_EQ(pa->corners, pb->corners);
}

TEST(Triangulation, CoversTheOutlineWithCounterClockwiseTriangles) {
    struct Case {
        const char* name;
        NavPolygon polygon;
        std::size_t triangles;
    };
    const NavPolygon l = {{0, 0}, {10, 0}, {10, 3}, {3, 3}, {3, 10}, {0, 10}};
    const NavPolygon comb = {{0, 0}, {9, 0}, {9, 5}, {7, 5}, {7, 1}, {6, 1},
                             {6, 5}, {3, 5}, {3, 1}, {2, 1}, {2, 5}, {0, 5}};
    // A simple outline of n distinct points gives n - 2 triangles: 4 for the L's 6 points and 10
    // for the comb's 12. A point in the middle of a straight side counts as well, but a repeated
    // closing point does not. Outlines without area give none.
    const std::vector<Case> cases = {
        {"square", rect(0, 0, 2, 2), 2},
        {"L", l, 4},
        {"L clockwise", NavPolygon(l.rbegin(), l.rend()), 4},
        {"comb", comb, 10},
        {"collinear point", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, 3},
        {"closing point repeated", {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}, 2},
        {"two points", {{0, 0}, {1, 1}}, 0},
        {"flat", {{0, 0}, {1, 0}, {2, 0}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tris = triangulatePolygon(c.polygon);
        EXPECT_EQ(tris.size(), c.triangles);
        float sum = 0;
        for (const auto& t : tris) {
            // Holds for the clockwise L too, so the output's winding must not depend on the
            // input's.
            EXPECT_GT(triangleArea(t), 0.0f);
            sum += triangleArea(t);
        }
        // The outline's area is negative for clockwise input, hence the abs. Together with the
        // count and the positive areas, an equal sum (51 for the L) rules out a gap or an overlap
        // on its own.
        EXPECT_NEAR(sum, std::abs(polygonArea(c.polygon)), 1e-4f);
    }
}

} // namespace
} // namespace sg
