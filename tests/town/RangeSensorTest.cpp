/*
 * Physics-driven tests of two static target lists. The fixture stands one sensor for each list at
 * the same spot and moves three roles through them by rigidbody, so that entering, staying,
 * leaving and destruction each have to show up in the lists after a few frames. Since the lists
 * are static, they outlive a single sensor and even a scene, and several tests pin what happens
 * when sensors are added, scenes change or volumes overlap. A separate test checks the
 * random-looking spread of markers that are placed as children of the camera.
 */
#include "TownFixture.h"

#include "combat/RangeTest.h"
#include "combat/Range_GetSurvivors.h"
#include "combat/Range_GetZombies.h"
#include "platform/Physics2D.h"

namespace sg::test {
namespace {

// Two sensors side by side, 4 units wide each, and roles of every kind that walk through.
class RangeSensor : public TownTest {
  protected:
    void SetUp() override {
        TownTest::SetUp();
        // Both boxes span x 3 to 7 and y -2 to 2, while the roles start at x 0 with a radius of
        // 0.25, so nobody touches a sensor until a test walks them in. Their lines at y -1, 0 and
        // 1 all cross both boxes.
        load(R"({"entities":[
          {"name":"SurvivorSensor","layer":"Sensor","position":[5,0],"components":[{"type":"Range_GetSurvivors"},{"type":"BoxCollider2D","isTrigger":true,"size":[4,4]}]},
          {"name":"ZombieSensor","layer":"Sensor","position":[5,0],"components":[{"type":"Range_GetZombies"},{"type":"BoxCollider2D","isTrigger":true,"size":[4,4]}]},
          {"name":"Survivor","tag":"Survivor","layer":"Survivor","position":[0,0],"components":[{"type":"Rigidbody2D"},{"type":"CircleCollider2D","radius":0.25}]},
          {"name":"Zombie","tag":"Zombie","layer":"Zombie","position":[0,1],"components":[{"type":"Rigidbody2D"},{"type":"CircleCollider2D","radius":0.25}]},
          {"name":"Wild","tag":"WildSurvivor","layer":"WildSurvivor","position":[0,-1],"components":[{"type":"Rigidbody2D"},{"type":"CircleCollider2D","radius":0.25}]}]})");
        for (const char* n : {"Survivor", "Zombie", "Wild"})
            roles.push_back(Scene::current().find(n));
    }
    std::vector<Entity> roles;
    // Moves every role to x along its own line, over a few physics steps.
    void walkTo(float x) {
        // The same target is set again before each of the five frames, and each role keeps its own
        // y so that the three never meet on the way.
        for (int i = 0; i < 5; ++i) {
            for (Entity r : roles)
                if (r) r.get<Rigidbody2D>()->movePosition({x, r.position().y});
            frames(1);
        }
    }
    Entity survivor() const { return roles[0]; }
    Entity zombie() const { return roles[1]; }
};

TEST_F(RangeSensor, RolesAreListedWhileInsideTheVolumeOfTheirKind) {
    EXPECT_TRUE(Range_GetSurvivors::TargetList.empty());
    EXPECT_TRUE(Range_GetZombies::TargetList.empty());
    walkTo(4.5f);
    // The wild survivor has walked in as well, and its layer also collides with Sensor, so
    // comparing whole lists proves that neither sensor takes it.
    EXPECT_EQ(Range_GetSurvivors::TargetList, std::vector<Entity>{survivor()});
    EXPECT_EQ(Range_GetZombies::TargetList, std::vector<Entity>{zombie()});
    // Staying inside lists nobody twice.
    walkTo(5.5f);
    EXPECT_EQ(Range_GetSurvivors::TargetList.size(), 1u);
    EXPECT_EQ(Range_GetZombies::TargetList.size(), 1u);
    walkTo(10);
    EXPECT_TRUE(Range_GetSurvivors::TargetList.empty());
    EXPECT_TRUE(Range_GetZombies::TargetList.empty());
}

TEST_F(RangeSensor, ARoleDestroyedInsideIsTakenOffTheList) {
    walkTo(5);
    ASSERT_EQ(Range_GetZombies::TargetList.size(), 1u);
    zombie().destroy();
    survivor().destroy();
    // The lists are read a few frames after the destruction, not at once, and no walking out
    // happens that could have removed the roles.
    frames(3);
    EXPECT_TRUE(Range_GetZombies::TargetList.empty());
    EXPECT_TRUE(Range_GetSurvivors::TargetList.empty());
}

TEST_F(RangeSensor, EachVolumeOfARoleCountsOnceAndEverySensorFeedsTheOneList) {
    // A second survivor sensor overlapping the first: both volumes feed the one list.
    Entity second = Scene::current().createEntity("SecondSensor");
    second.setLayer(Physics2D::layer("Sensor"));
    // This box spans x 5 to 9 and the first one 3 to 7, so x 6 lies in both.
    second.setPosition({7, 0, 0});
    auto* box = second.add<BoxCollider2D>();
    box->isTrigger = true;
    box->size = {4, 4};
    box->refresh();
    second.add<Range_GetSurvivors>();
    walkTo(6);
    // The list holds one entry for each volume a role is in, not one for each role, so leaving one
    // volume must remove just one entry.
    EXPECT_EQ(Range_GetSurvivors::TargetList, (std::vector<Entity>{survivor(), survivor()}));
    walkTo(8.5f); // out of the first volume, still in the second
    EXPECT_EQ(Range_GetSurvivors::TargetList, std::vector<Entity>{survivor()});
}

TEST_F(RangeSensor, ANewSceneStartsWithEmptyLists) {
    walkTo(5);
    ASSERT_FALSE(Range_GetSurvivors::TargetList.empty());
    // The new sensors have no colliders and the old roles are gone with their scene, so an entry
    // found now could only be left over from before the load.
    load(R"({"entities":[{"name":"S","components":[{"type":"Range_GetSurvivors"}]},
                         {"name":"Z","components":[{"type":"Range_GetZombies"}]}]})");
    EXPECT_TRUE(Range_GetSurvivors::TargetList.empty());
    EXPECT_TRUE(Range_GetZombies::TargetList.empty());
}

} // namespace
} // namespace sg::test

namespace sg::test {
namespace {

using RangeMarkers = TownTest;

TEST_F(RangeMarkers, MarkersFillADiscAroundTheCamera) {
    write("templates/Marker.json", R"({"name":"Marker"})");
    load(R"({"entities":[{"name":"Cam","tag":"MainCamera","position":[3,4,-10]},
                         {"name":"Test","components":[{"type":"RangeTest","aaa":"Marker","Range":2.5}]}]})");
    frames(1);
    Entity cam = Scene::current().find("Cam");
    ASSERT_EQ(cam.childCount(), RangeTest::kMarkers);
    float farthest = 0;
    for (Entity m : cam.children()) {
        Vec3 p = m.localPosition();
        EXPECT_EQ(p.z, 0);
        // Local positions are measured from the camera, so its own place at 3, 4 doesn't enter
        // into the distance.
        farthest = std::max(farthest, p.xy().magnitude());
    }
    EXPECT_LE(farthest, 2.5f);
    EXPECT_GT(farthest, 2.3f); // the whole disc, not a smaller one
}

TEST_F(RangeSensor, ASensorMadeLaterKeepsWhatTheOthersListed) {
    walkTo(4.5f);
    ASSERT_EQ(Range_GetZombies::TargetList.size(), 1u);
    ASSERT_EQ(Range_GetSurvivors::TargetList.size(), 1u);
    // A room's sensors, far from the town's.
    write("templates/RoomSensors.json", R"({"name":"RoomSensors","children":[
      {"name":"S","layer":"Sensor","components":[{"type":"Range_GetSurvivors"},{"type":"BoxCollider2D","isTrigger":true,"size":[4,4]}]},
      {"name":"Z","layer":"Sensor","components":[{"type":"Range_GetZombies"},{"type":"BoxCollider2D","isTrigger":true,"size":[4,4]}]}]})");
    // The room's volumes span x 98 to 102. Creating them must not reset the shared lists, which
    // still hold the roles standing at 4.5.
    Entity room = Scene::current().instantiate("RoomSensors", {100, 0, 0});
    frames(2);
    EXPECT_EQ(Range_GetZombies::TargetList, std::vector<Entity>{zombie()});
    EXPECT_EQ(Range_GetSurvivors::TargetList, std::vector<Entity>{survivor()});
    // The roles walk over into the room's volume: listed by it, not lost.
    walkTo(100);
    // Leaving the town's volume takes one entry off and entering the room's adds one, so the size
    // is 1 again.
    EXPECT_EQ(Range_GetZombies::TargetList, std::vector<Entity>{zombie()});
    EXPECT_EQ(Range_GetSurvivors::TargetList, std::vector<Entity>{survivor()});
    // The room goes while both roles are still inside its volumes, and two more frames run on that
    // state.
    room.destroy();
    frames(2);
}

} // namespace
} // namespace sg::test
