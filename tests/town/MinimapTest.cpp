/*
 * Checks what the minimap draws and when it hides: building rectangles by kind, the group's pin,
 * dots for zombies and bosses, and the legend under the pointer. Each test loads its own small
 * scene, runs frames so the components update, then reads renderer flags and local positions of
 * the map's children. The expected places all follow one rule, (world position - Origin) * Scale,
 * measured relative to the map entity. HalfSize bounds that result: the pin is held at the bound,
 * while a dot beyond it is not shown.
 */
#include "TownFixture.h"

#include "combat/NavAgent.h"
#include "platform/Rendering.h"
#include "platform/Time.h"
#include "world/BuildPrefab.h"
#include "world/Map.h"
#include "world/MapMarkers.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace sg::test {
namespace {

class Minimap : public TownTest {
  protected:
    // Includes inactive entities, which the tests need for children such as Spare that start
    // switched off.
    static Entity find(const char* name) { return Scene::current().find(name, true); }
    // Looks at the renderer's flag alone. An inactive entity whose renderer is still enabled
    // counts as shown, which is how the room test can tell that Spare was left untouched.
    static bool shown(Entity e) { return e.get<SpriteRenderer>()->enabled(); }
    static bool shown(const char* name) { return shown(find(name)); }
    // The argument is a point on the game clock and not a duration, so the call returns at once if
    // that time has already passed.
    void untilTime(float t) {
        while (Time::time() < t)
            frames(1);
    }
};

TEST_F(Minimap, HiddenWhileARoomExistsAndBackWhenItGoes) {
    load(R"({"entities":[{"name":"CreatorRoom"},
        {"name":"Map","components":[{"type":"SpriteRenderer","sprite":"ui/minimap_frame"},{"type":"Map"}],
         "children":[{"name":"Street","components":[{"type":"SpriteRenderer"}]},
                     {"name":"Spare","active":false,"components":[{"type":"SpriteRenderer"}]}]}]})");
    frames(2);
    ASSERT_TRUE(shown("Map"));
    // The map reacts to a child under CreatorRoom; the new entity carries no components, so its
    // existence alone must be enough to hide the map.
    Entity room = Scene::current().createEntity("Room", find("CreatorRoom"));
    frames(1);
    EXPECT_TRUE(find("Map").get<Map>()->hidden());
    EXPECT_FALSE(shown("Map"));
    EXPECT_FALSE(shown(find("Map").find("Street")));
    EXPECT_TRUE(shown(find("Map").find("Spare"))); // an inactive child is left as it is
    room.destroy();
    frames(2);
    EXPECT_FALSE(find("Map").get<Map>()->hidden());
    EXPECT_TRUE(shown("Map"));
    EXPECT_TRUE(shown(find("Map").find("Street")));
}

// With no CreatorRoom in the scene there is nothing to watch for rooms, and that has to count as
// no room being open.
TEST_F(Minimap, WithoutARoomCreatorTheMapStays) {
    load(
        R"({"entities":[{"name":"Map","components":[{"type":"SpriteRenderer"},{"type":"Map"}]}]})");
    frames(3);
    EXPECT_TRUE(shown("Map"));
}

// Colours by kind: NotEnter, Houses, Hospital, Police, GunShop, School, Restaurant, Shop.
const char* kColours = R"([[0,0,0,1],[0.1,0,0,1],[0.2,0,0,1],[0.3,0,0,1],[0.4,0,0,1],
                           [0.5,0,0,1],[0.6,0,0,1],[0.7,0,0,1]])";

TEST_F(Minimap, PlacedBuildingsAreDrawnByKindAndThePinFollowsTheGroup) {
    load(std::string(R"({"entities":[
        {"name":"Police","position":[10,20],"components":[
            {"type":"BuildPrefab","_BuildTag":"Police","_BuildSize":"_2x3"},
            {"type":"BoxCollider2D","size":[2,3]}]},
        {"name":"Spare","position":[-10,0],"components":[
            {"type":"BuildPrefab","_BuildTag":"Shop","_BuildSize":"_2x3"},
            {"type":"BoxCollider2D","size":[2,3]}]},
        {"name":"Group","position":[100,-4]},
        {"name":"Map","position":[-5,-2],"components":[{"type":"Map"},
            {"type":"MapBuildings","Origin":[0,10],"Scale":0.1,"Sprite":"ui/minimap_fill",
             "SortingOrder":32,"KindColors":)") +
         kColours + R"(}],
         "children":[{"name":"Pin","components":[
            {"type":"MapPin","Target":"Group","Origin":[0,10],"Scale":0.1,"HalfSize":1}]}]}]})");
    find("Police").get<BuildPrefab>()->markPlaced(); // as the town would; "Spare" stands unplaced
    untilTime(0.2f);
    Entity map = find("Map");
    // Both buildings are in the scene but only Police was marked placed, so a count of 1 shows
    // that Spare was passed over.
    ASSERT_EQ(map.get<MapBuildings>()->drawn(), 1);
    Entity b = map.find("Building");
    ASSERT_TRUE(b.valid());
    // (10 - 0) * 0.1 = 1 and (20 - 10) * 0.1 = 1. The map's own position of (-5, -2) must not
    // enter into it, as these are local coordinates.
    EXPECT_NEAR(b.localPosition().x, 1.0f, 1e-5f);
    EXPECT_NEAR(b.localPosition().y, 1.0f, 1e-5f);
    const SpriteRenderer* sr = b.get<SpriteRenderer>();
    // Police is entry 3 of the colour list, counting from 0 at NotEnter.
    EXPECT_EQ(sr->color, (Color{0.3f, 0, 0, 1}));
    // The 2 by 3 footprint is scaled like the positions: 0.2 by 0.3.
    EXPECT_NEAR(sr->size.x, 0.2f, 1e-5f);
    EXPECT_NEAR(sr->size.y, 0.3f, 1e-5f);
    EXPECT_EQ(sr->sortingLayer, "UI");
    // The group far east of the map's edge: the pin waits on the edge, level with it.
    Entity pin = map.find("Pin");
    // Unbounded, the pin would be at ((100 - 0) * 0.1, (-4 - 10) * 0.1) = (10, -1.4). Each axis is
    // limited to HalfSize on its own, which gives (1, -1).
    EXPECT_NEAR(pin.localPosition().x, 1.0f, 1e-5f);
    EXPECT_NEAR(pin.localPosition().y, -1.0f, 1e-5f);
    find("Group").setPosition({3, 12, 0});
    frames(1);
    // Back within the bounds the plain rule holds: 3 * 0.1 = 0.3 and (12 - 10) * 0.1 = 0.2.
    EXPECT_NEAR(pin.localPosition().x, 0.3f, 1e-5f);
    EXPECT_NEAR(pin.localPosition().y, 0.2f, 1e-5f);
}

TEST_F(Minimap, EveryKindNeedsItsColour) {
    // One colour for eight kinds: the load itself must refuse the scene, before any frame runs.
    write("scenes/S.json", R"({"entities":[{"name":"Map","components":[
        {"type":"MapBuildings","KindColors":[[1,1,1,1]]}]}]})");
    EXPECT_THROW(Scene::current().loadSceneNow("S"), ContentError);
}

// Zombies and bosses as dots at their scaled places (not those off the map, as in a room); the
// legend while the pointer rests on the map, and a held button there sends no one anywhere.
TEST_F(Minimap, ZombiesShowAndThePointerOnTheMapExplainsAndMovesNoOne) {
    Screen::setSize(1280, 720);
    load(R"({"entities":[
        {"name":"Nav","components":[{"type":"NavSurface","outlines":[{"points":[[-40,-40],[40,-40],[40,40],[-40,40]]}]}]},
        {"name":"UICamera","components":[{"type":"Camera","depth":1,"clear":false}]},
        {"name":"Cam","tag":"MainCamera","position":[10,0,-10],"components":[{"type":"Camera"}]},
        {"name":"Z1","tag":"Zombie","position":[2,3],"components":[{"type":"ZombieAI"}]},
        {"name":"Z2","tag":"Zombie","position":[-4,1],"components":[{"type":"ZombieAI"}]},
        {"name":"Big","tag":"Zombie","position":[5,-5],"components":[{"type":"ZombieAI","IsBoss":true}]},
        {"name":"InARoom","tag":"Zombie","position":[200,0],"components":[{"type":"ZombieAI"}]},
        {"name":"S","tag":"Survivor","position":[0,-8],"components":[{"type":"NavAgent"},{"type":"ClickToMove"}]},
        {"name":"Map","layer":"UI","components":[{"type":"SpriteRenderer","sprite":"ui/minimap_frame"},
            {"type":"BoxCollider2D","isTrigger":true,"size":[2,2]},{"type":"Map"},
            {"type":"MapMarkers","Origin":[0,0],"Scale":0.1,"HalfSize":1,
             "ZombieSprite":"ui/minimap_zombie","BossSprite":"ui/minimap_boss"}],
         "children":[{"name":"Legend","active":false,"components":[{"type":"SpriteRenderer"}]}]}]})");
    Input::setPointer({1200, 700}); // off the map
    frames(20);
    Entity map = find("Map");
    const MapMarkers* marks = map.get<MapMarkers>();
    // Z1 and Z2. InARoom at x = 200 scales to 20, far beyond the HalfSize of 1, and the boss is
    // counted separately.
    EXPECT_EQ(marks->zombiesShown(), 2);
    EXPECT_EQ(marks->bossesShown(), 1);
    std::vector<std::pair<float, float>> dots;
    for (Entity d : map.children())
        if (d.name() == "Dot" && d.activeSelf())
            dots.emplace_back(d.localPosition().x, d.localPosition().y);
    // Sorted by x so that the comparison does not depend on the order in which the dots were made.
    std::sort(dots.begin(), dots.end());
    const std::vector<std::pair<float, float>> want{{-0.4f, 0.1f}, {0.2f, 0.3f}, {0.5f, -0.5f}};
    // Stops the test on a mismatch, since the loop below indexes both lists by the same range.
    ASSERT_EQ(dots.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(dots[i].first, want[i].first, 1e-4f);
        EXPECT_NEAR(dots[i].second, want[i].second, 1e-4f);
    }
    EXPECT_FALSE(map.find("Legend").activeSelf());

    Input::setPointer({640, 360}); // the map's centre
    Input::press(Input::Primary);
    frames(3);
    EXPECT_TRUE(map.find("Legend").activeSelf());
    const NavAgent* agent = find("S").get<NavAgent>();
    const Camera* cam = find("Cam").get<Camera>();
    // The main camera stands at x = 10, so the screen's centre is world (10, 0), about 12.8 units
    // from the survivor at (0, -8). A goal left at the survivor therefore cannot pass for one
    // under the pointer.
    const Vec2 under = cam->screenToWorld({640, 360});
    EXPECT_GT(Vec2::distance(agent->getPrimeGoal(), under), 1.0f);
    // The button is still down from before, so leaving the map must be enough to lead again
    // without a new press.
    Input::setPointer({1200, 700});
    frames(3);
    EXPECT_FALSE(map.find("Legend").activeSelf());
    // Off the map the button leads again.
    EXPECT_LT(Vec2::distance(agent->getPrimeGoal(), cam->screenToWorld({1200, 700})), 0.5f);
    Input::release(Input::Primary);
}

} // namespace
} // namespace sg::test
