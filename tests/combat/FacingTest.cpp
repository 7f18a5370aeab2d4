// Which way roles face and which children keep their own orientation.
#include "CombatFixture.h"

#include "presentation/AutoFlip.h"

namespace sg::test {
namespace {

using Facing = CombatTest;

const char* kRole =
    R"({"entities":[{"name":"R","components":[{"type":"AutoFlip","Sensitivity":[0.1,0.1],
    "NotFlipList":["R/Label"]}],
  "children":[{"name":"Label"},{"name":"Bar","scale":[0.5,1],"components":[{"type":"FlipConstraint"}]}]}]})";

TEST_F(Facing, AFighterFacesItsEnemyWhileWalkingAway) {
    load(kRole);
    Entity r = Scene::current().find("R");
    auto* f = r.get<AutoFlip>();
    f->Target = {5, 0}; // enemy to the right
    for (int i = 0; i < 30; ++i) {
        Vec3 p = r.position();
        r.setPosition({p.x - 0.05f, p.y, 0}); // walking left
        frames(1);
    }
    EXPECT_EQ(r.localScale().x, -1);
    f->Target = {0, 0};
    for (int i = 0; i < 30; ++i) {
        Vec3 p = r.position();
        r.setPosition({p.x - 0.05f, p.y, 0});
        frames(1);
    }
    EXPECT_EQ(r.localScale().x, 1); // facing the way it walks
}

TEST_F(Facing, TurnsNegateTheNotFlipListAndConstrainedChildrenKeepTheirLook) {
    load(kRole);
    Entity r = Scene::current().find("R");
    auto* f = r.get<AutoFlip>();
    f->Target = {5, 0};
    frames(12);
    ASSERT_EQ(r.localScale().x, -1);
    EXPECT_EQ(r.find("Label").localScale().x, -1);        // negated at the turn
    EXPECT_FLOAT_EQ(r.find("Bar").localScale().x, -0.5f); // counter-flipped
    EXPECT_FLOAT_EQ(r.find("Bar").lossyScale().x, 0.5f);  // as authored in the world
    f->Target = {-5, 0};
    frames(12);
    EXPECT_EQ(r.localScale().x, 1);
    EXPECT_EQ(r.find("Label").localScale().x, 1);
    EXPECT_FLOAT_EQ(r.find("Bar").localScale().x, 0.5f);
}

TEST_F(Facing, AStandingRoleTurnsNowAndThenAndADeadOneNever) {
    load(kRole);
    Entity r = Scene::current().find("R");
    int turns = 0;
    float last = r.localScale().x;
    for (int i = 0; i < 60 * 30; ++i) {
        Vec3 p = r.position();
        r.setPosition({p.x + (i % 2 ? 0.001f : -0.001f), p.y, 0}); // fidgeting is standing
        frames(1);
        turns += r.localScale().x != last;
        last = r.localScale().x;
    }
    // A random facing every 1 to 7 s: some turns in 30 s, never one per tick.
    EXPECT_GT(turns, 0);
    EXPECT_LT(turns, 31);
    r.get<AutoFlip>()->IsStop = true;
    r.get<AutoFlip>()->Target = {-last * 5, 0};
    frames(30);
    EXPECT_EQ(r.localScale().x, last);
}

} // namespace
} // namespace sg::test
