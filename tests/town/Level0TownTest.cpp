/*
 * Loads the real level 0 and checks the town it produces: each plot has become a building, the
 * plaza is open, the exit can be reached on foot, and the seed settles the layout. loadLevel()
 * seeds Random, loads the scene and runs two frames, after which the tests read buildings,
 * colliders and the navigation map from the current scene.
 */
#include "TownFixture.h"

#include "combat/NavObstacle.h"
#include "flow/EnumNames.h"
#include "platform/Physics2D.h"
#include "world/Blueprint.h"
#include "world/BuildPrefab.h"

#include <map>
#include <set>

namespace sg::test {
namespace {

// The town of the real level 0, as the game loads it.
class Level0Town : public TownTest {
  protected:
    void SetUp() override {
        TownTest::SetUp();
        // The cache is cleared after the root changes, so that nothing read under the earlier root
        // is served in place of the real content.
        Content::setRoot(SG_CONTENT_DIR);
        Content::clearCache();
    }
    void loadLevel(uint64_t seed) {
        Random::seed(seed);
        Scene::current().loadSceneNow("Level_0");
        frames(2);
    }
    static std::vector<BuildPrefab*> buildings() {
        return Scene::current().findComponents<BuildPrefab>(true);
    }
    // Walked length along the corners; a path with fewer than two points gives 0.
    static float length(const std::vector<Vec2>& p) {
        float l = 0;
        for (size_t i = 1; i < p.size(); ++i)
            l += Vec2::distance(p[i - 1], p[i]);
        return l;
    }
};

TEST_F(Level0Town, EveryPlotBecomesABuildingOfTheLibrary) {
    loadLevel(1);
    auto all = buildings();
    EXPECT_GE(all.size(), 60u);
    EXPECT_TRUE(Scene::current().findComponents<Blueprint>(true).empty());
    std::map<BuildTag, int> kinds;
    std::set<BuildSize> sizes;
    for (BuildPrefab* b : all) {
        ++kinds[b->_BuildTag];
        sizes.insert(b->_BuildSize);
        Entity e = b->entity();
        SCOPED_TRACE(e.name());
        // Solid scenery the path finder cuts out.
        EXPECT_TRUE(e.get<BoxCollider2D>());
        EXPECT_TRUE(e.get<NavObstacle>());
        EXPECT_EQ(e.layer(), Physics2D::layer("Scene"));
        bool enterable = b->_BuildTag != BuildTag::NotEnter;
        // Stays an empty handle unless some child holds both "Point" and "UI_Door", which is how a
        // door is recognised here. NotEnter buildings must have none and the other kinds must have
        // one.
        Entity door;
        for (Entity c : e.children())
            if (c.find("Point") && c.find("UI_Door")) door = c;
        EXPECT_EQ(bool(door), enterable);
    }
    // Indexing the map adds a missing kind with count 0, so an absent kind fails the check by its
    // number.
    for (BuildTag k :
         {BuildTag::Houses, BuildTag::NotEnter, BuildTag::GunShop, BuildTag::Restaurant,
          BuildTag::Shop, BuildTag::Hospital, BuildTag::Police, BuildTag::School})
        EXPECT_GT(kinds[k], 0) << int(k);
    EXPECT_EQ(sizes.size(), 2u);
}

TEST_F(Level0Town, ThePlazaIsOpenAndAWalkAwayAndTheExitIsReachable) {
    loadLevel(1);
    Scene& s = Scene::current();
    Entity plaza = s.find("Plaza"), exit = s.find("NextLevelAndSave");
    ASSERT_TRUE(plaza);
    ASSERT_TRUE(exit);
    NavMap* map = Navigation::current();
    ASSERT_TRUE(map);
    const Vec2 start{0, 0}, p = plaza.position().xy();
    EXPECT_TRUE(map->isValidPoint(start));
    // An open square of 8 x 8 around the plaza's centre: walkable everywhere, no scenery.
    for (float x = -4; x <= 4; x += 0.5f)
        for (float y = -4; y <= 4; y += 0.5f)
            EXPECT_TRUE(map->isValidPoint(p + Vec2{x, y})) << x << "," << y;
    // The corners of the 8 x 8 square lie about 5.66 from its centre, so a radius of 5.7 covers
    // the whole square.
    EXPECT_TRUE(Physics2D::overlapCircle(p, 5.7f, Physics2D::layerMask({"Scene"}), false).empty());
    auto toPlaza = path(start, p);
    ASSERT_TRUE(toPlaza && !toPlaza->empty());
    // This is the walked length, which may exceed the straight distance to the plaza.
    EXPECT_GE(length(*toPlaza), 40);
    auto toExit = path(start, exit.position().xy());
    ASSERT_TRUE(toExit && !toExit->empty());
    // A path that stopped short of the exit would pass the check above, so its last corner is
    // compared too.
    EXPECT_NEAR(Vec2::distance(toExit->back(), exit.position().xy()), 0, 0.5f);
}

TEST_F(Level0Town, TheSeedDecidesTheTown) {
    auto town = [&](uint64_t seed) {
        loadLevel(seed);
        std::vector<std::pair<int64_t, std::string>> out;
        for (BuildPrefab* b : buildings()) {
            Vec3 p = b->entity().position();
            out.push_back({b->placement, b->entity().name() + "@" + std::to_string(p.x) + "," +
                                             std::to_string(p.y)});
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    auto one = town(1);
    // Placement numbers are compared along with names and positions, so the static counter goes
    // back to 0 before the level is built again.
    BuildPrefab::placedCount = 0;
    EXPECT_EQ(town(1), one);
    BuildPrefab::placedCount = 0;
    EXPECT_NE(town(2), one);
}

} // namespace
} // namespace sg::test
