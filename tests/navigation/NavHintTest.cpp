// A hint keeps a copy of its polygon so that agents staying on it skip the mesh, and the last
// wall that blocked its sight so that lines crossing it again cast no ray. Both may only ever
// answer as the mesh would: these walks compare such a hint with one that holds the same
// polygon and nothing else, and check that a changed mesh or another map never takes an old
// copy for its own.
#include "platform/navigation/NavMap.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace sg {
namespace {

NavPolygon rect(float x0, float y0, float x1, float y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// The same polygon without the copy or the wall: queries take the mesh route.
NavPolyHint bare(const NavPolyHint& h) {
    NavPolyHint b;
    b.ref = h.ref;
    return b;
}

// 16 x 9.6 units with a turned box and a small square cut out, so the walks cross many
// polygons, tile seams and walls.
class ObstacleMap : public testing::Test {
  protected:
    NavMap map{NavMapConfig{}, {rect(0, 0, 16, 9.6f)}};
    ObstacleId box = kNoObstacle;

    void SetUp() override {
        box = map.addObstacle(navBox({8.0f, 4.8f}, {0.8f, 1.6f}, 30.0f));
        map.addObstacle(navBox({3.0f, 7.0f}, {0.5f, 0.5f}));
        map.rebuildDirtyTiles();
    }
};

TEST_F(ObstacleMap, ACopiedPolygonAnswersAsTheMeshDoes) {
    struct Walk {
        const char* what;
        float stepLength; // short steps stay on a polygon, long ones leave it
        float sightLength;
        bool atCorners; // looks at a few fixed points, as agents look at their next corners
    };
    const Walk walks[] = {
        {"creeping, short looks", 0.02f, 0.3f, false},
        {"walking, corner-length looks", 0.05f, 3.0f, false},
        {"jumping, long looks", 0.7f, 8.0f, false},
        {"walking, looking at corners", 0.05f, 0, true},
    };
    const Vec2 corners[] = {{8.0f, 8.0f}, {15.0f, 4.8f}, {3.0f, 8.2f}, {1.0f, 4.8f}};
    for (const Walk& w : walks) {
        SCOPED_TRACE(w.what);
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> turn(-0.4f, 0.4f), ahead(-1.0f, 1.0f);
        NavPolyHint point, sight;
        Vec2 p{1.0f, 1.0f};
        float heading = 0.3f;
        int valid = 0, clear = 0, copies = 0, walls = 0;
        for (int i = 0; i < 3000; ++i) {
            heading += turn(rng);
            p = p + Vec2{std::cos(heading), std::sin(heading)} * w.stepLength;
            if (p.x < -0.5f || p.x > 16.5f || p.y < -0.5f || p.y > 10.1f) p = {8.0f, 1.0f};

            NavPolyHint plain = bare(point);
            const bool expected = map.isValidPoint(p, 0.0f, plain);
            ASSERT_EQ(map.isValidPoint(p, 0.0f, point), expected)
                << i << ": " << p.x << ", " << p.y;
            ASSERT_EQ(point.ref, plain.ref) << i;
            valid += expected;
            copies += expected && point.shape.ref == point.ref && point.shape.meshStamp != 0;

            const Vec2 to = w.atCorners ? corners[(i / 400) % 4]
                                        : p + Vec2{ahead(rng), ahead(rng)} * w.sightLength;
            NavPolyHint plainSight = bare(sight);
            const bool seen = map.lineOfSight(p, to, plainSight);
            ASSERT_EQ(map.lineOfSight(p, to, sight), seen)
                << i << ": " << p.x << ", " << p.y << " -> " << to.x << ", " << to.y;
            ASSERT_EQ(sight.ref, plainSight.ref) << i;
            clear += seen;
            walls += !seen && sight.wall.meshStamp != 0;
        }
        // The walks really meet both answers, and a point on the mesh leaves its polygon copied.
        EXPECT_GT(valid, 1000);
        EXPECT_LT(valid, 3000);
        EXPECT_GT(clear, 300);
        EXPECT_LT(clear, 3000);
        EXPECT_EQ(copies, valid);
        EXPECT_GT(walls, 100);
    }
}

TEST_F(ObstacleMap, AnOldCopyNeverAnswersForAChangedMesh) {
    const Vec2 p{12.0f, 2.0f}, far{12.0f, 8.0f};
    NavPolyHint hint;
    ASSERT_TRUE(map.isValidPoint(p, 0.0f, hint));
    ASSERT_TRUE(map.lineOfSight(p, far, hint));

    // An obstacle lands on the point: the polygon the hint copied is gone.
    const ObstacleId crate = map.addObstacle(navBox(p, {0.6f, 0.6f}));
    map.rebuildDirtyTiles();
    EXPECT_FALSE(map.isValidPoint(p, 0.0f, hint));
    EXPECT_FALSE(map.isValidPoint(p));

    // A wall across the sight line, seen from a point that stays on open ground.
    map.removeObstacle(crate);
    const ObstacleId wall = map.addObstacle(rect(10.0f, 4.0f, 14.0f, 4.4f));
    map.rebuildDirtyTiles();
    EXPECT_TRUE(map.isValidPoint(p, 0.0f, hint));
    EXPECT_FALSE(map.lineOfSight(p, far, hint));
    ASSERT_NE(hint.wall.meshStamp, 0u);

    // The wall that blocked it goes: the line is clear again.
    map.removeObstacle(wall);
    map.rebuildDirtyTiles();
    EXPECT_TRUE(map.lineOfSight(p, far, hint));
}

TEST_F(ObstacleMap, ACopyFromAnotherMapIsNotTaken) {
    NavPolyHint hint;
    const Vec2 p{12.0f, 2.0f};
    ASSERT_TRUE(map.isValidPoint(p, 0.0f, hint));
    // A map built the same way, tile for tile, whose polygon refs can match this one's, but
    // with a crate on p.
    NavMap other{NavMapConfig{}, {rect(0, 0, 16, 9.6f)}};
    other.addObstacle(navBox(p, {0.6f, 0.6f}));
    other.rebuildDirtyTiles();
    ASSERT_EQ(other.tilesRebuilt(), map.tilesRebuilt());
    EXPECT_FALSE(other.isValidPoint(p, 0.0f, hint));
    hint = {};
    ASSERT_TRUE(map.isValidPoint(p, 0.0f, hint));
    EXPECT_FALSE(other.lineOfSight(p, p + Vec2{0.1f, 0.0f}, hint));
}

} // namespace
} // namespace sg
