// Whole fights in a small scene: real survivors, their animations and weapons, against zombies
// that stand and take it.
#include "CombatFixture.h"

#include "combat/BulletEmitter.h"
#include "combat/Health.h"
#include "survivors/SurvivorAI.h"
#include "survivors/SurvivorAttributes.h"
#include "survivors/SurvivorGroup.h"

namespace sg::test {
namespace {

using Fight = CombatTest;

// A standing zombie that the range sensor can list (contacts need a moving body on one side).
std::string target(float x, int hp) {
    return R"({"name":"Z","tag":"Zombie","layer":"Zombie","position":[)" + std::to_string(x) +
           R"(,0],"components":[{"type":"Health","MaxHealth":)" + std::to_string(hp) +
           R"(,"Exp":5},{"type":"Rigidbody2D","bodyType":"Dynamic","linearDamping":1000,"mass":1000},
             {"type":"CircleCollider2D","radius":0.2}]})";
}

TEST_F(Fight, AMeleeSurvivorKillsTheZombieBesideIt) {
    load(groupScene(
        R"({"template":"Survivor_Normal","name":"S","set":{"SurvivorAI.ATK":15,"SurvivorAI.MeleeIndex":0}})",
        30, 20, target(-0.5f, 30)));
    until(4.0f);
    EXPECT_FALSE(Scene::current().find("Z").valid());
    EXPECT_EQ(SurvivorGroup::KillZombieCount, 1);
    EXPECT_EQ(SurvivorGroup::AmmoCount, 20);
    EXPECT_EQ(BulletEmitter::ShotsFired, 0);
    EXPECT_FLOAT_EQ(Scene::current().find("S").get<SurvivorAttributes>()->Exp, 5);
}

TEST_F(Fight, APistolKillsAtRangeAndSpendsAmmunition) {
    load(groupScene(
        R"({"template":"Survivor_Normal","name":"S","set":{"SurvivorAI.RemoteIndex":0}})", 30, 20,
        target(-4.0f, 60)));
    frames(2);
    Scene::current().find("SurvivorGroup").get<SurvivorGroup>()->Weapon(); // ranged mode
    Entity z = Scene::current().find("Z");
    int shotsAtFirstHit = 0;
    while (Time::time() < 12.0f && z.valid()) {
        frames(1);
        if (!shotsAtFirstHit && z.valid() && z.get<Health>()->Value < 60)
            shotsAtFirstHit = BulletEmitter::ShotsFired;
    }
    EXPECT_FALSE(z.valid());
    EXPECT_EQ(SurvivorGroup::KillZombieCount, 1);
    EXPECT_GE(BulletEmitter::ShotsFired, 2); // 35 a hit against 60
    EXPECT_GE(shotsAtFirstHit, 1);
    EXPECT_EQ(SurvivorGroup::AmmoCount, 20 - BulletEmitter::ShotsFired);
    EXPECT_LT(Vec2::distance(Scene::current().find("S").position().xy(), {0, 0}), 0.3f); // stood
}

} // namespace
} // namespace sg::test
