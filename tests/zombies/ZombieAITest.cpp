#include "ZombieFixture.h"

#include "combat/NavAgent.h"
#include "combat/Range_GetSurvivors.h"
#include "platform/Physics2D.h"
#include "presentation/AutoFlip.h"
#include "zombies/ZombieAI.h"

namespace sg::test {
namespace {

class ZombieAITest : public ZombieTest {
  protected:
    ZombieAI* ai = nullptr;
    void SetUp() override {
        ZombieTest::SetUp();
        templ("Z", kZombie);
        load(R"({"name":"A","tag":"Survivor","position":[3,0]},
                {"name":"B","tag":"Survivor","position":[0,4]},
                {"template":"Z","name":"Zombie"})");
        Range_GetSurvivors::TargetList = {find("A"), find("B")};
        frames(1);
        ai = find("Zombie").get<ZombieAI>();
    }
    void TearDown() override {
        Range_GetSurvivors::TargetList.clear();
        ZombieTest::TearDown();
    }
    bool biting() const { return find("Zombie").get<Rigidbody2D>()->bodyType == "Kinematic"; }
    void place(const char* name, Vec2 p) { find(name).setPosition(Vec3(p, 0)); }
};

TEST_F(ZombieAITest, PicksTheNearestListedSurvivorAndSwitchesOnlyToANearerOne) {
    EXPECT_EQ(ai->Target, find("A"));
    place("B", {0, 2});
    until(Time::time() + 0.1f);
    EXPECT_EQ(ai->Target, find("B"));
    // The one it left is nearer than before, but not nearer than the current target.
    place("A", {2.5f, 0});
    until(Time::time() + 0.2f);
    EXPECT_EQ(ai->Target, find("B"));
}

TEST_F(ZombieAITest, IgnoresSurvivorsBeyondItsFindRangeAndUnlisted) {
    ai->Target = Entity{};
    ai->FindTargetRange = 2.5f;
    place("B", {0, 2.6f});
    Range_GetSurvivors::TargetList = {find("B")};
    until(Time::time() + 0.3f);
    EXPECT_FALSE(ai->Target.valid());
    place("A", {1, 0}); // close, but not in the sensor's list
    until(Time::time() + 0.3f);
    EXPECT_FALSE(ai->Target.valid());
}

// The bite starts below AtkRange and only ends beyond 1.5 x AtkRange.
TEST_F(ZombieAITest, BitesWithHysteresis) {
    struct Case {
        float from, to;
        bool bitingAfter;
    } cases[] = {
        {3.0f, 0.5f, true},  {0.5f, 0.8f, true},   {3.0f, 0.8f, false},
        {0.5f, 1.04f, true}, {0.5f, 1.06f, false}, {0.5f, 0.69f, true},
    };
    for (const Case& c : cases) {
        place("A", {c.from, 0});
        frames(1);
        place("A", {c.to, 0});
        frames(1);
        EXPECT_EQ(biting(), c.bitingAfter) << c.from << " -> " << c.to;
    }
}

TEST_F(ZombieAITest, AnOrdinaryZombieGivesUpBeyondItsRangeAndABossNever) {
    Range_GetSurvivors::TargetList.clear(); // nothing to pick again
    for (bool boss : {false, true}) {
        ai->IsBoss = boss;
        place("A", {3, 0});
        ai->Target = find("A");
        frames(1);
        place("A", {5.2f, 0});
        frames(1);
        EXPECT_EQ(ai->Target.valid(), boss) << (boss ? "boss" : "ordinary");
        place("A", {40, 0});
        frames(1);
        EXPECT_EQ(ai->Target.valid(), boss) << (boss ? "boss" : "ordinary");
    }
}

// The facing target and the agent's hold follow the target frame by frame, through losing it
// and finding it again.
TEST_F(ZombieTest, ZombieAIHandsItsTargetAndHoldToItsParts) {
    templ("Z", R"({"name":"Z","tag":"Zombie","components":[{"type":"Rigidbody2D"},
                   {"type":"NavAgent"},{"type":"ZombieAI"},{"type":"AutoFlip"}]})");
    load(R"({"name":"A","tag":"Survivor","position":[3,0]},{"template":"Z","name":"Zombie"})");
    Range_GetSurvivors::TargetList = {find("A")};
    frames(1);
    Entity z = find("Zombie");
    struct Step {
        Vec2 at;
        bool hold;
    } steps[] = {{{3, 0}, false},    {{2, 1}, false},   {{0.5f, 0}, true}, {{0.8f, 0}, true},
                 {{1.2f, 0}, false}, {{0.5f, 0}, true}, {{3, 0}, false}};
    for (int round = 0; round < 2; ++round) {
        for (const Step& st : steps) {
            find("A").setPosition({st.at.x, st.at.y, 0});
            frames(1);
            EXPECT_EQ(z.get<AutoFlip>()->Target, st.at) << round << ": " << st.at.x;
            EXPECT_EQ(z.get<NavAgent>()->IsStop, st.hold) << round << ": " << st.at.x;
        }
        // Out of reach: the target is dropped and the facing target is none again.
        find("A").setPosition({40, 0, 0});
        frames(1);
        EXPECT_FALSE(z.get<ZombieAI>()->Target.valid()) << round;
        frames(1); // the frame after dropping it
        EXPECT_EQ(z.get<AutoFlip>()->Target, Vec2(0, 0)) << round;
        // Back in reach, found again by the next slow tick.
        find("A").setPosition({3, 0, 0});
        until(Time::time() + 0.2f);
    }
    Range_GetSurvivors::TargetList.clear();
}

TEST_F(ZombieAITest, ARangedZombieNeverBites) {
    ai->IsRemote = true;
    place("A", {0.3f, 0});
    frames(3);
    EXPECT_EQ(ai->Target, find("A"));
    EXPECT_FALSE(biting());
}

} // namespace
} // namespace sg::test
