// Shapes far larger than any map decide how many tiles a change visits: that count is bounded
// before the loop, so a huge obstacle or area costs no more than the map itself.
#include "platform/navigation/NavMap.h"

#include <gtest/gtest.h>

#include <optional>

namespace sg {
namespace {

NavPolygon square(float half) {
    return {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
}

TEST(NavBounds, HugeObstaclesVisitOnlyTheTilesOfTheMap) {
    // Square obstacles from a building's size to past any town, the last as wide as a float
    // goes; each used to visit every tile of its bounds (10^13 for the 1e7 one).
    for (float half : {1.0f, 1e4f, 1e7f, 3e38f}) {
        SCOPED_TRACE(half);
        NavMap map({}, {square(8)});
        map.rebuildDirtyTiles();
        const ObstacleId id = map.addObstacle(square(half));
        const int rebuilt = map.rebuildDirtyTiles();
        EXPECT_GT(rebuilt, 0);
        EXPECT_LE(rebuilt, 36); // the 16-unit ground and its border: 6 x 6 tiles at most
        map.updateObstacle(id, square(half * 0.5f));
        map.setObstacleEnabled(id, false);
        map.removeObstacle(id);
        EXPECT_LE(map.rebuildDirtyTiles(), 36);
    }
}

TEST(NavBounds, AnAreaWiderThanTheMeshAddsNothing) {
    NavMap map({}, {square(8)});
    map.rebuildDirtyTiles();
    const WalkableAreaId huge = map.addWalkableArea(square(1e7f));
    EXPECT_LE(map.rebuildDirtyTiles(), 36);
    // The rest of the map still works, and the area goes without visiting its tiles.
    EXPECT_TRUE(map.nearestPoint({0, 0}, 1.0f));
    map.removeWalkableArea(huge);
    EXPECT_LE(map.rebuildDirtyTiles(), 36);
}

} // namespace
} // namespace sg
