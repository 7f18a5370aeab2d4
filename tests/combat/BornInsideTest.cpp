#include "CombatFixture.h"

#include "combat/NavObstacle.h"
#include "combat/Range_GetZombies.h"
#include "platform/Physics2D.h"
#include "survivors/SurvivorAI.h"
#include "zombies/ZombieAI.h"

#include <algorithm>

namespace sg::test {
namespace {

// A real building with roles created around it, as a spawner or a room marker would create
// them (one with no door or loot in front, so nothing but its walls is in play).
class BornInsideTest : public CombatTest {
  protected:
    void SetUp() override {
        CombatTest::SetUp();
        load(groupScene("", 10, 10, R"({"template":"Building_NotEnter_2x3_0","name":"House"})"));
        frames(1);
    }
    static Entity spawn(const char* templ, Vec2 at) {
        return Scene::current().instantiate(templ, {at.x, at.y, 0});
    }
    // Runs the frames up to and including the next physics step.
    void onePhysicsStep() {
        do
            frames(1);
        while (Engine::physicsStepsLastFrame() == 0);
    }
};

TEST_F(BornInsideTest, ZombiesAndWildSurvivorsCreatedInABuildingGoInTheFirstStep) {
    Entity inside = spawn("Zombie_Normal", {0.3f, 0.5f});
    Entity edge = spawn("Zombie_Normal", {1.1f, 0}); // the body overlaps the wall
    Entity outside = spawn("Zombie_Normal", {4, 0});
    Entity stray = spawn("Survivor_Normal_Wild", {-0.4f, -0.5f});
    ZombieCreator::ZombieCount = 3; // as their pack would have counted them
    Range_GetZombies::TargetList = {inside, edge, outside};
    onePhysicsStep();
    EXPECT_FALSE(inside.valid());
    EXPECT_FALSE(edge.valid());
    EXPECT_FALSE(stray.valid());
    EXPECT_TRUE(outside.valid());
    EXPECT_EQ(ZombieCreator::ZombieCount, 1);
    const auto& listed = Range_GetZombies::TargetList;
    EXPECT_EQ(std::count(listed.begin(), listed.end(), inside), 0);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), edge), 0);
    EXPECT_EQ(NavObstacle::born_inside_removed, 3);
}

TEST_F(BornInsideTest, SettledRolesThatWalkIntoABuildingStay) {
    Entity z = spawn("Zombie_Normal", {4, 0});
    Entity w = spawn("Survivor_Normal_Wild", {-4, 0});
    until(Time::time() + 0.7f); // past the zombie's 0.2 s and the wild survivor's first tick
    ASSERT_TRUE(z.get<ZombieAI>()->X_CreatOver);
    ASSERT_TRUE(w.get<SurvivorAI>()->X_CreatOver);
    ZombieCreator::ZombieCount = 1;
    z.setPosition({1.1f, 0, 0});
    w.setPosition({-1.1f, 0, 0});
    frames(10);
    EXPECT_TRUE(z.valid());
    EXPECT_TRUE(w.valid());
    EXPECT_EQ(ZombieCreator::ZombieCount, 1);
    EXPECT_EQ(NavObstacle::born_inside_removed, 0);
}

} // namespace
} // namespace sg::test
