/*
 * Checks how a wall deals with roles touching it, with paths, with shots and with the mouse
 * cursor, in its Obstacle and NavObstacle forms. A test first calls loadField, which builds the
 * walkable field and sets the shared wall handle, then changes the wall and asks the navigation
 * map, the physics or the cursor mode for the effect. Paths are judged by their corner count: two
 * corners are a straight line and more mean a detour. The static callbacks on Obstacle and
 * NavObstacle are shared by the whole program, so the fixture clears them after each test.
 */
#include "TownFixture.h"

#include "combat/NavObstacle.h"
#include "combat/Obstacle.h"
#include "combat/Range_GetZombies.h"
#include "flow/GameControl.h"
#include "platform/Physics2D.h"
#include "platform/Rendering.h"
#include "survivors/Mouse.h"

namespace sg::test {
namespace {

// A wall across the middle of a 20 x 10 walkable field.
class ObstacleTest : public TownTest {
  protected:
    // The callbacks set by a test capture its local variables by reference. They are cleared
    // before the base fixture tears down, so nothing that runs there can reach locals that are
    // gone.
    void TearDown() override {
        Obstacle::ZombieRemoved = nullptr;
        NavObstacle::CreatOver = nullptr;
        TownTest::TearDown();
    }
    // wallComponents is pasted unchanged into a JSON array, so it must be one or more component
    // objects separated by commas. The wall handle is valid only after this call.
    void loadField(const std::string& wallComponents, const std::string& layer = "Default") {
        load(R"({"entities":[
          {"name":"Ground","components":[{"type":"NavSurface","outlines":[{"points":[[-10,-5],[10,-5],[10,5],[-10,5]]}]}]},
          {"name":"Cam","tag":"MainCamera","components":[{"type":"Camera","orthographicSize":5}]},
          {"name":"Wall","layer":")" +
             layer + R"(","components":[)" + wallComponents + "]}]}");
        wall = Scene::current().find("Wall");
    }
    // The body and the collider let physics report the role's contact with the wall; the tag and
    // the layer are separate settings, and both are given.
    Entity spawn(const std::string& tag, const std::string& layer, Vec2 at) {
        Entity e = Scene::current().createEntity(tag);
        e.setTag(tag);
        e.setLayer(Physics2D::layer(layer));
        e.setPosition({at.x, at.y, 0});
        e.add<Rigidbody2D>();
        e.add<CircleCollider2D>()->radius = 0.3f;
        return e;
    }
    Entity wall;
};

// One unit wide and six high, centred on the origin: it covers y from -3 to 3 and leaves two units
// free at either end of the field, so a way around exists.
const char* kWall = R"({"type":"BoxCollider2D","size":[1,6]})";

// One role against one kind of wall. In the table, Obstacle removes zombies and wild survivors
// even when their creation is over, NavObstacle removes them only while it is not, and survivors
// stay in either case.
struct SwallowCase {
    const char* name;
    const char* component;
    const char* tag;
    const char* layer;
    bool creationOver; // the role's first moments are over
    bool removed;
};
void PrintTo(const SwallowCase& c, std::ostream* os) {
    *os << c.name;
}

class Swallow : public ObstacleTest, public ::testing::WithParamInterface<SwallowCase> {};

TEST_P(Swallow, RolesTouchingScenery) {
    const SwallowCase& c = GetParam();
    loadField(std::string(kWall) + R"(,{"type":")" + c.component + R"("})", "Scene");
    int zombiesRemoved = 0;
    Obstacle::ZombieRemoved = [&](Entity) { ++zombiesRemoved; };
    NavObstacle::CreatOver = [&](Entity) { return c.creationOver; };
    // At x = 0.2 the role starts inside the wall, whose half width is 0.5, so contact does not
    // depend on movement.
    Entity role = spawn(c.tag, c.layer, {0.2f, 0});
    // The role is listed as a target whatever its kind, so the last check can show that only a
    // removed zombie is taken off the list.
    Range_GetZombies::TargetList = {role};
    frames(3);
    EXPECT_EQ(!role.valid(), c.removed);
    bool zombie = std::string(c.tag) == "Zombie";
    EXPECT_EQ(zombiesRemoved, zombie && c.removed ? 1 : 0);
    EXPECT_EQ(Range_GetZombies::TargetList.empty(), zombie && c.removed);
}

INSTANTIATE_TEST_SUITE_P(
    Town, Swallow,
    ::testing::Values(
        SwallowCase{"ObstacleZombie", "Obstacle", "Zombie", "Zombie", true, true},
        SwallowCase{"ObstacleWild", "Obstacle", "WildSurvivor", "WildSurvivor", true, true},
        SwallowCase{"ObstacleSurvivor", "Obstacle", "Survivor", "Survivor", false, false},
        SwallowCase{"NewZombie", "NavObstacle", "Zombie", "Zombie", false, true},
        SwallowCase{"SettledZombie", "NavObstacle", "Zombie", "Zombie", true, false},
        SwallowCase{"NewWild", "NavObstacle", "WildSurvivor", "WildSurvivor", false, true},
        SwallowCase{"SettledWild", "NavObstacle", "WildSurvivor", "WildSurvivor", true, false},
        SwallowCase{"NewSurvivor", "NavObstacle", "Survivor", "Survivor", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A failed search counts as 0 corners, so it satisfies neither the check for a straight path nor
// the one for a detour.
size_t corners(const std::optional<std::vector<Vec2>>& p) {
    return p ? p->size() : 0;
}

TEST_F(ObstacleTest, ANavObstacleCutsThePathOnlyWhileEnabled) {
    loadField(std::string(kWall) + R"(,{"type":"NavObstacle"})");
    auto* ob = wall.get<NavObstacle>();
    const Vec2 a{-5, 0}, b{5, 0};
    EXPECT_GT(corners(path(a, b)), 2u); // around the wall
    // No frame runs between a change and the next path query, so the query must already see the
    // change.
    ob->setEnabled(false);
    EXPECT_EQ(corners(path(a, b)), 2u); // straight through
    ob->setEnabled(true);
    EXPECT_GT(corners(path(a, b)), 2u);
    // Switching off the whole entity must open the way just as disabling the component does.
    wall.setActive(false);
    EXPECT_EQ(corners(path(a, b)), 2u);
    wall.setActive(true);
    EXPECT_GT(corners(path(a, b)), 2u);
}

TEST_F(ObstacleTest, ANavObstacleFollowsItsEntityAndGoesWithIt) {
    loadField(std::string(kWall) + R"(,{"type":"NavObstacle"})");
    const Vec2 a{-5, 0}, b{5, 0};
    ASSERT_GT(corners(path(a, b)), 2u);
    wall.setRotation(90); // now lies along the path's line
    // Turned by 90 degrees, the wall covers x from -3 to 3 and y from 3.5 to 4.5: clear of the
    // line y = 0, but over the point (2, 4).
    wall.setPosition({0, 4, 0});
    EXPECT_EQ(corners(path(a, b)), 2u);
    EXPECT_FALSE(Navigation::current()->isValidPoint({2, 4}));
    // Length 6 * 0.1 = 0.6 now reaches only 0.3 either side of the centre, which frees x = 2.5.
    // The frame lets the map catch up, as no path query comes before this check.
    wall.setLocalScale({1, 0.1f, 1}); // shorter than the gap it stood in
    frames(1);
    EXPECT_TRUE(Navigation::current()->isValidPoint({2.5f, 4}));
    wall.setRotation(0);
    wall.setLocalScale({1, 1, 1});
    wall.setPosition({0, 0, 0});
    EXPECT_GT(corners(path(a, b)), 2u);
    wall.destroy();
    EXPECT_EQ(corners(path(a, b)), 2u);
    EXPECT_EQ(Navigation::current()->obstacleCount(), 0u);
}

TEST_F(ObstacleTest, ANavObstacleLeavesALaterMapAloneUntilItJoinsIt) {
    loadField(std::string(kWall) + R"(,{"type":"NavObstacle"})");
    frames(1);
    auto* ob = wall.get<NavObstacle>();
    // Taken as a copy, because the map it comes from is overwritten below.
    const NavMapConfig config = Navigation::current()->config();
    // A new map in the old one's place in memory, its first obstacle numbered as the wall was
    // on the old map.
    NavMap& map = *Navigation::current();
    // Assigning in place keeps the map's address, so neither the pointer nor the obstacle number
    // tells the wall that its old registration is void.
    map = NavMap(config, {{{-10, -5}, {10, -5}, {10, 5}, {-10, 5}}});
    const ObstacleId block = map.addObstacle({{5, 3}, {6, 3}, {6, 4}, {5, 4}});
    map.rebuildDirtyTiles();
    ASSERT_FALSE(map.isValidPoint({5.5f, 3.5f}));

    ob->setEnabled(false); // nothing of the wall's on this map to disable
    // Applies any pending change, so if the wall had disabled the block by its number, the point
    // below would turn walkable.
    map.rebuildDirtyTiles();
    EXPECT_FALSE(map.isValidPoint({5.5f, 3.5f}));
    EXPECT_EQ(map.obstacleCount(), 1u);

    ob->setEnabled(true);
    frames(1); // the wall takes up the new map
    EXPECT_EQ(map.obstacleCount(), 2u);
    EXPECT_FALSE(map.isValidPoint({0, 0}));
    wall.destroy();
    frames(1);
    // Only the wall's own obstacle goes, 2 down to 1, and the block still cuts its tile.
    EXPECT_EQ(map.obstacleCount(), 1u);
    EXPECT_FALSE(map.isValidPoint({5.5f, 3.5f}));
    map.removeObstacle(block);
}

TEST_F(ObstacleTest, ANavObstacleTakesUpANewCollider) {
    loadField(std::string(kWall) + R"(,{"type":"NavObstacle"})");
    const Vec2 a{-5, 0}, b{5, 0};
    ASSERT_GT(corners(path(a, b)), 2u);
    // The long wall gives way to a small block away from the path's line.
    Scene::current().destroy(wall.get<BoxCollider2D>());
    // The obstacle spends a frame with no collider at all before the new one arrives.
    frames(1);
    auto* block = wall.add<BoxCollider2D>();
    // Size and offset are set after the collider is added, so the obstacle has to use the shape as
    // it stands later, not as it was on attaching.
    block->size = {1, 1};
    block->offset = {0, 4};
    frames(1);
    EXPECT_EQ(corners(path(a, b)), 2u);
    EXPECT_FALSE(Navigation::current()->isValidPoint({0, 4}));
}

TEST_F(ObstacleTest, ANavObstacleIsSceneryThatStopsShots) {
    // The collider comes first, so it attached before the obstacle moved the entity.
    loadField(std::string(kWall) + R"(,{"type":"NavObstacle"})");
    // The field was loaded with the wall on layer Default, so both the tag and the layer were set
    // by the obstacle.
    EXPECT_EQ(wall.tag(), "Scene");
    EXPECT_EQ(wall.layer(), Physics2D::layer("Scene"));
    frames(1);
    // The mask admits only Scene, so a hit proves that the collider attached earlier moved to the
    // new layer with its entity.
    auto hit = Physics2D::raycast({-5, 0}, {5, 0}, Physics2D::layerMask({"Scene"}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->entity, wall);
}

TEST_F(ObstacleTest, ExtraOffsetGrowsTheHole) {
    loadField(std::string(kWall) + R"(,{"type":"NavObstacle","ExtraOffset":1})");
    frames(1);
    // Half width 0.5, one unit more and the agents' margin: 1.6 from the centre is still cut.
    EXPECT_FALSE(Navigation::current()->isValidPoint({1.6f, 0}));
    // The hole's edge without the margin is 0.5 + 1 = 1.5, so this point limits the agents' margin
    // to less than 0.8.
    EXPECT_TRUE(Navigation::current()->isValidPoint({2.3f, 0}));
}

struct CursorCase {
    const char* name;
    bool peaceful, paused;
    MouseType over, after; // the cursor mode while over the wall, and after leaving it
};
void PrintTo(const CursorCase& c, std::ostream* os) {
    *os << c.name;
}

class Cursor : public ObstacleTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(Cursor, StopCursorOverANavObstacle) {
    const CursorCase& c = GetParam();
    loadField(std::string(kWall) + R"(,{"type":"NavObstacle"})");
    Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    GameControl::IsPeaceful = c.peaceful;
    GameControl::IsPause = c.paused;
    // Function is neither Stop nor Game, so in play both changes are visible, and in the peaceful
    // and paused cases a value still at Function shows that the wall left the cursor alone.
    Mouse::_MouseType = MouseType::Function;
    Input::setPointer(cam->worldToScreen({0, 1}));
    frames(2);
    EXPECT_EQ(Mouse::_MouseType, c.over);
    // Well clear of the wall's half width of 0.5. In play the mode becomes Game on leaving; the
    // earlier Function is not restored.
    Input::setPointer(cam->worldToScreen({4, 1}));
    frames(1);
    EXPECT_EQ(Mouse::_MouseType, c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Town, Cursor,
    ::testing::Values(CursorCase{"InPlay", false, false, MouseType::Stop, MouseType::Game},
                      CursorCase{"Peaceful", true, false, MouseType::Function, MouseType::Function},
                      CursorCase{"Paused", false, true, MouseType::Function, MouseType::Function}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sg::test
