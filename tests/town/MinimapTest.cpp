/*
 * Checks the minimap on small hand-written scenes: hiding while a room exists, drawing placed
 * buildings, and a pin that follows its target. World positions become map positions by
 * subtracting Origin and multiplying by Scale. The tests change the scene and then run frames,
 * since the map reacts as frames pass and not at the moment of the change.
 */
#include "TownFixture.h"

#include "platform/Rendering.h"
#include "platform/Time.h"
#include "world/BuildPrefab.h"
#include "world/Map.h"

namespace sg::test {
namespace {

class Minimap : public TownTest {
  protected:
    static Entity find(const char* name) { return Scene::current().find(name, true); }
    // Reads only the renderer's own flag, so an inactive entity can still count as shown. The
    // entity must have a SpriteRenderer.
    static bool shown(Entity e) { return e.get<SpriteRenderer>()->enabled(); }
    static bool shown(const char* name) { return shown(find(name)); }
    // Relies on frames() moving the game time forward; the loop has no other way to end.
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
    // The map hides because the new room is a child of CreatorRoom; the creator alone leaves it
    // visible.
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

// With no CreatorRoom in the scene there is nothing to watch for rooms, and the map must simply
// stay visible.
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
    // Only the police station was marked as placed, so the shop is left out although it has the
    // same components.
    ASSERT_EQ(map.get<MapBuildings>()->drawn(), 1);
    Entity b = map.find("Building");
    ASSERT_TRUE(b.valid());
    // The station at (10, 20) less the origin (0, 10) is (10, 10), and times 0.1 that gives (1,
    // 1). These are local positions, so the map's own place at (-5, -2) plays no part.
    EXPECT_NEAR(b.localPosition().x, 1.0f, 1e-5f);
    EXPECT_NEAR(b.localPosition().y, 1.0f, 1e-5f);
    const SpriteRenderer* sr = b.get<SpriteRenderer>();
    // Police is the fourth kind, and the fourth colour has red 0.3.
    EXPECT_EQ(sr->color, (Color{0.3f, 0, 0, 1}));
    // The collider's 2 x 3 is scaled by the same 0.1.
    EXPECT_NEAR(sr->size.x, 0.2f, 1e-5f);
    EXPECT_NEAR(sr->size.y, 0.3f, 1e-5f);
    EXPECT_EQ(sr->sortingLayer, "UI");
    // The group far east of the map's edge: the pin waits on the edge, level with it.
    Entity pin = map.find("Pin");
    // The group at (100, -4) maps to (10, -1.4). Each axis is held within HalfSize 1 on its own,
    // which leaves (1, -1).
    EXPECT_NEAR(pin.localPosition().x, 1.0f, 1e-5f);
    EXPECT_NEAR(pin.localPosition().y, -1.0f, 1e-5f);
    // Now inside the map: (3, 12) less (0, 10), times 0.1, is (0.3, 0.2), with nothing cut off.
    find("Group").setPosition({3, 12, 0});
    frames(1);
    EXPECT_NEAR(pin.localPosition().x, 0.3f, 1e-5f);
    EXPECT_NEAR(pin.localPosition().y, 0.2f, 1e-5f);
}

// One colour for eight kinds must already fail while the scene loads, not later when a building is
// drawn.
TEST_F(Minimap, EveryKindNeedsItsColour) {
    write("scenes/S.json", R"({"entities":[{"name":"Map","components":[
        {"type":"MapBuildings","KindColors":[[1,1,1,1]]}]}]})");
    EXPECT_THROW(Scene::current().loadSceneNow("S"), ContentError);
}

} // namespace
} // namespace sg::test
