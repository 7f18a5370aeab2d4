// Which animation parameters a role's movement and fighting set.
#include "CombatFixture.h"

#include "combat/RoleAnimController.h"
#include "platform/Animator.h"
#include "presentation/DateFromGame.h"
#include "survivors/SurvivorAttributes.h"
#include "zombies/ZombieAI.h"

namespace sg::test {
namespace {

class RoleAnim : public CombatTest {
  protected:
    // extra goes in front of the other components in the JSON list, so a value that is not empty
    // must end with a comma.
    Entity role(const std::string& tag, const std::string& extra) {
        load(
            R"({"entities":[{"name":"R","tag":")" + tag + R"(","components":[)" + extra +
            R"({"type":"Animator","controller":"Role_Survivor"},{"type":"RoleAnimController"}]}]})");
        return Scene::current().find("R");
    }
    // Moves the role by dx every frame for a second.
    void walk(Entity r, float dx) {
        for (int i = 0; i < 60; ++i) {
            Vec3 p = r.position();
            r.setPosition({p.x + dx, p.y, 0});
            frames(1);
        }
    }
};

TEST_F(RoleAnim, GaitByKindOfRoleAndTimeOfDay) {
    struct Case {
        const char* name;
        std::string tag, extra;
        bool night;
        bool walk, walk2;
    };
    // Only an ordinary zombie at night uses Walk2; a boss and a survivor keep Walk at any hour
    // tested here.
    const Case cases[] = {
        {"survivor by night", "Survivor", R"({"type":"SurvivorAttributes"},)", true, true, false},
        {"zombie by day", "Zombie", R"({"type":"ZombieAI"},)", false, true, false},
        {"zombie by night", "Zombie", R"({"type":"ZombieAI"},)", true, false, true},
        {"boss by night", "Zombie", R"({"type":"ZombieAI","IsBoss":true},)", true, true, false},
    };
    for (const auto& c : cases) {
        // The restart comes before the hour is set, so the case's own value is the one in force
        // when the role loads.
        restart();
        DateFromGame::IsNight = c.night;
        Entity r = role(c.tag, c.extra);
        frames(2);
        walk(r, 0.02f);
        auto* a = r.get<Animator>();
        EXPECT_EQ(a->getBool("Walk"), c.walk) << c.name;
        EXPECT_EQ(a->getBool("Walk2"), c.walk2) << c.name;
    }
}

TEST_F(RoleAnim, CreepingCountsAsStanding) {
    Entity r = role("Survivor", R"({"type":"SurvivorAttributes"},)");
    walk(r, 0.02f);
    ASSERT_TRUE(r.get<Animator>()->getBool("Walk"));
    // Movement is judged per tick of 0.1 s, which is six frames. The first walk covers 0.02 x 6 =
    // 0.12 units a tick, this one 0.004, so the flag set earlier has to be cleared again.
    walk(r, 0.004f / 6); // 0.004 units in a tick of 0.1 s
    EXPECT_FALSE(r.get<Animator>()->getBool("Walk"));
}

TEST_F(RoleAnim, TheTopLevelStrikesWithTheSecondAttack) {
    Entity r = role("Survivor", R"({"type":"SurvivorAttributes","Level":2},)");
    frames(1);
    auto* rac = r.get<RoleAnimController>();
    auto* a = r.get<Animator>();
    rac->Attack(true);
    EXPECT_TRUE(a->getBool("Attack"));
    // The strike began with Attack at level 2. Ending it at level 3 must clear both flags;
    // clearing just the one for the current level would leave Attack stuck on.
    r.get<SurvivorAttributes>()->Level = 3; // mid-attack
    rac->Attack(false);
    EXPECT_FALSE(a->getBool("Attack"));
    EXPECT_FALSE(a->getBool("Attack2"));
    // The level is looked at again when a strike starts, so this one uses Attack2.
    rac->Attack(true);
    EXPECT_FALSE(a->getBool("Attack"));
    EXPECT_TRUE(a->getBool("Attack2"));
}

} // namespace
} // namespace sg::test
