// Ranged fire: when ammunition goes, when projectiles leave, what they carry, what stops them.
#include "CombatFixture.h"

#include "combat/ATK.h"
#include "combat/BulletEmitter.h"
#include "combat/Health.h"
#include "survivors/SurvivorAI.h"
#include "survivors/SurvivorAttributes.h"
#include "survivors/SurvivorGroup.h"

namespace sg::test {
namespace {

// A shooter facing left with its weapon drawn, a sturdy zombie 3 units to its left, and the
// weapon's values changed by `set` ("Muzzle:BulletEmitter.Field": value, ...).
std::string range(const std::string& weapon, const std::string& set, int level = 1,
                  const std::string& extra = "") {
    // The string is spliced, not parsed: `set` lands right after ShotRate inside the template's
    // "set" object, so a non-empty one must begin with a comma, while `extra` is a whole entity
    // and gets its comma here. ShotRate [3,3] leaves no spread between its two bounds, which lets
    // the tests below check fixed times.
    return R"({"entities":[
      {"name":"Cam","tag":"MainCamera","components":[{"type":"Camera"}]},
      {"name":"S","tag":"Survivor","layer":"Survivor","components":[
        {"type":"Health","MaxHealth":100},{"type":"SurvivorAttributes","Health":100,"AtkGrowPre":20,"Level":)" +
           std::to_string(level) + R"(},
        {"type":"SurvivorAI"},{"type":"CircleCollider2D","radius":0.2}],
       "children":[{"name":"Body","children":[{"name":"Weapon","children":[{"name":"Melee"},
         {"name":"Remote","components":[{"type":"AutoShot"}],"children":[
           {"template":")" +
           weapon + R"(","set":{"Muzzle:BulletEmitter.ShotRate":[3,3])" + set + R"(}}]}]}]}]},
      )" + dummyZombie("Z", -3, 0.4f, 1000) +
           (extra.empty() ? "" : "," + extra) + "]}";
}

class Firing : public CombatTest {
  protected:
    // The load comes first because the target is looked up in the new scene. That scene has no
    // Range_GetZombies sensor, so the zombie is handed to the shooter directly.
    void arm(const std::string& json) {
        load(json);
        SurvivorGroup::IsRemote = true;
        SurvivorGroup::AmmoCount = 100;
        Scene::current().find("S").get<SurvivorAI>()->Target = Scene::current().find("Z");
    }
    // Counts from the 100 rounds that arm() puts in, so it means something only after arm().
    int ammoSpent() const { return 100 - SurvivorGroup::AmmoCount; }
};

TEST_F(Firing, BurstsSpendAmmunitionWhenScheduledAndFireInStep) {
    struct Case {
        const char* name;
        std::string set;
        int ammo, shots;
    };
    // `shots` counts projectiles, not trigger pulls. Three shots in a burst cost three rounds, or
    // one with DartleConsume; five pellets of one shot cost one.
    const Case cases[] = {
        {"burst of three", R"(,"Muzzle:BulletEmitter.DartleCount":3)", 3, 3},
        {"burst for one",
         R"(,"Muzzle:BulletEmitter.DartleCount":3,"Muzzle:BulletEmitter.DartleConsume":true)", 1,
         3},
        {"five pellets", R"(,"Muzzle:BulletEmitter.BulletCount":5)", 1, 5},
        {"free",
         R"(,"Muzzle:BulletEmitter.DartleCount":3,"Muzzle:BulletEmitter.DontNeedAmmo":true)", 0, 3},
    };
    for (const auto& c : cases) {
        // The times below are absolute and the counters must start at zero, so each case needs its
        // own fresh clock and run state.
        restart();
        arm(range("Weapon_Pistol", c.set));
        // The decision comes 3 s after the weapon is drawn, the shot 1 s later.
        until(3.95f);
        EXPECT_EQ(ammoSpent(), 0) << c.name;
        EXPECT_EQ(BulletEmitter::ShotsFired, 0) << c.name;
        until(4.05f);
        // The whole price is already paid here, although a burst has let only its first projectile
        // go.
        EXPECT_EQ(ammoSpent(), c.ammo) << c.name;
        int first = BulletEmitter::ShotsFired;
        // Pellets leave together, so all five are out at once; a burst shows one so far.
        EXPECT_EQ(first, c.shots == 5 ? 5 : 1) << c.name;
        until(4.15f);
        // Nothing more leaves by 4.15, yet three are out by 4.45. With a first shot at about 4 s
        // and even spacing, the gap lies between roughly 0.15 and 0.22 s.
        EXPECT_EQ(BulletEmitter::ShotsFired, first) << c.name;
        until(4.45f);
        EXPECT_EQ(BulletEmitter::ShotsFired, c.shots) << c.name;
        EXPECT_EQ(ammoSpent(), c.ammo) << c.name;
    }
}

TEST_F(Firing, GoingBackToMeleeCancelsTheRestOfABurstButKeepsTheAmmunitionSpent) {
    arm(range("Weapon_Pistol", R"(,"Muzzle:BulletEmitter.DartleCount":3)"));
    until(4.1f);
    // The switch falls between the first and second shots of the burst. An uninterrupted burst
    // would be complete by 4.45, so 4.6 is late enough to show that the other two were dropped.
    SurvivorGroup::IsRemote = false;
    until(4.6f);
    EXPECT_EQ(BulletEmitter::ShotsFired, 1);
    EXPECT_EQ(ammoSpent(), 3);
}

TEST_F(Firing, AWallInTheLineOfFireStopsTheDecision) {
    // The wall spans x -1.65 to -1.35 and y -1.1 to 1.9, which puts it across the way from the
    // shooter at 0 to the zombie at -3.
    arm(range("Weapon_Pistol", "", 1,
              R"({"name":"Wall","tag":"Scene","layer":"Scene","position":[-1.5,0.4],
                  "components":[{"type":"BoxCollider2D","size":[0.3,3]}]})"));
    // Two seconds past the moment an unhindered shot leaves, so a zero here is not just a late
    // shot.
    until(6.0f);
    EXPECT_EQ(BulletEmitter::ShotsFired, 0);
    EXPECT_EQ(ammoSpent(), 0);
}

TEST_F(Firing, TheTopLevelFiresTheSecondProjectileWithTheGrowthBonus) {
    struct Case {
        int level;
        const char* projectile;
        int damage;
    };
    // Pistol ATK 30, growth 20 %: 30 + trunc(20 x 0.01 x 30) and 30 + trunc(60 x 0.01 x 30), the
    // products in floats just short of 6 and 18.
    for (Case c : {Case{1, "Bullet_Normal", 35}, Case{3, "Bullet_Max", 47}}) {
        restart();
        arm(range("Weapon_Pistol", "", c.level));
        // Just after the shot: the flight takes about 0.25 s, so the projectile still exists and
        // can be inspected before it hits.
        until(4.03f);
        Entity w = Scene::current()
                       .findPath("S/Body/Weapon/Remote/Weapon_Pistol/Muzzle")
                       .get<BulletEmitter>()
                       ->lastWarhead();
        ASSERT_TRUE(w.valid()) << c.level;
        EXPECT_EQ(w.name(), c.projectile);
        EXPECT_EQ(w.get<ATK>()->Value, c.damage);
        until(5.0f); // 3 units at 12 units a second
        EXPECT_EQ(1000 - Scene::current().find("Z").get<Health>()->Value, c.damage) << c.level;
    }
}

TEST_F(Firing, AProjectileBeyondItsRangeGoesWithoutEffect) {
    arm(range("Weapon_Pistol", R"(,"Muzzle:BulletEmitter.BulletRange":[1,1])"));
    // The shooter itself would give up a target beyond its reach; keep it on this one.
    Scene::current().find("S").get<SurvivorAI>()->setEnabled(false);
    // With a reach of 1 unit the projectile ends well short of the zombie 3 units away, so the
    // shot counts but no hit points go.
    until(4.1f);
    EXPECT_EQ(BulletEmitter::ShotsFired, 1);
    until(5.0f);
    EXPECT_EQ(Scene::current().find("Z").get<Health>()->Value, 1000);
    EXPECT_FALSE(Scene::current().find("Bullet_Normal").valid());
}

TEST_F(Firing, ShellsFlyToTheTargetAndExplodeWhenTheFuseRunsOut) {
    arm(range("Weapon_GrenadeLauncher", ""));
    // The shell must be seen in flight first; otherwise its absence at 5.2 would prove nothing
    // about the fuse.
    until(4.03f);
    EXPECT_EQ(BulletEmitter::ShotsFired, 1);
    EXPECT_TRUE(Scene::current().find("Shell_Grenade").valid());
    until(5.2f);
    EXPECT_FALSE(Scene::current().find("Shell_Grenade").valid());
    EXPECT_EQ(1000 - Scene::current().find("Z").get<Health>()->Value, 45);
}

} // namespace
} // namespace sg::test
