// Hit points as roles live and die: effects of a change, the clamp, level-up healing, and death
// by kind of role (zombie, group survivor, wild survivor), rising again as a zombie.
#include "CombatFixture.h"

#include "combat/ATK.h"
#include "combat/Health.h"
#include "flow/GameControl.h"
#include "flow/Steamworks_Kx.h"
#include "platform/Animator.h"
#include "platform/Physics2D.h"
#include "platform/Rendering.h"
#include "props/GainProp.h"
#include "props/Pickup.h"
#include "survivors/ProfessionAppearance.h"
#include "survivors/RandomImgAttribute.h"
#include "survivors/SurvivorAI.h"
#include "survivors/SurvivorAttributes.h"
#include "survivors/SurvivorGroup.h"
#include "zombies/Z_ProfessionAppearance.h"
#include "zombies/ZombieAI.h"

namespace sg::test {
namespace {

class HealthDeath : public CombatTest {
  protected:
    // One group survivor with a melee weapon (variant 2), a pistol (variant 0) and 100 hit
    // points that grow by 15 % a level.
    void loadGroup(const std::string& extra = "") {
        // The two weapon indices come back in the death test, where the dropped items must carry
        // the same numbers. The health of 100 and growth of 15 are the base of the level-up
        // figures 130 and 145.
        load(groupScene(R"({"template":"Survivor_Normal","name":"S","position":[0,0],
            "set":{"SurvivorAI.MeleeIndex":2,"SurvivorAI.RemoteIndex":0,"SurvivorAI.ATK":14,
                   "SurvivorAttributes.Health":100,"SurvivorAttributes.HealthGrowPre":15}})",
                        30, 10, extra));
        frames(10); // looks and gender are decided by now
    }
    Entity survivor() { return Scene::current().find("S", true); }
    // Counts direct children only, which is where effects and sounds attached to a role appear. A
    // count, unlike a search, also catches an effect spawned twice.
    int childrenNamed(Entity e, const std::string& name) {
        int n = 0;
        for (Entity c : e.children())
            n += c.name() == name;
        return n;
    }
    int rootsNamed(const std::string& name) {
        int n = 0;
        // Validity is tested first, so the name is never asked of a root that no longer exists.
        for (EntityId id : Scene::current().roots())
            n += Entity(id).valid() && Entity(id).name() == name;
        return n;
    }
};

TEST_F(HealthDeath, ChangesShowOnceAFrameAndCancellingChangesShowNothing) {
    loadGroup();
    Entity s = survivor();
    Health* h = s.get<Health>();
    ASSERT_EQ(h->Value, 100); // Value 0 in the template: full health
    // Two losses in one frame must give one blood and one hit effect, because the effects follow
    // the net change over the frame and not each assignment.
    h->Value -= 5;
    h->Value -= 5;
    frames(1);
    EXPECT_EQ(childrenNamed(s, "Effect_Blood"), 1);
    EXPECT_EQ(childrenNamed(s, "Effect_Hit"), 1);
    // Gender is decided when the role is set up, so the test reads it to know which hit sound to
    // expect.
    Gender g = s.get<ProfessionAppearance>()->_Gender;
    EXPECT_EQ(childrenNamed(s, g == Gender::Female ? "Audio_HitFemale" : "Audio_HitMale"), 1);
    frames(12); // the blood is gone after 0.1 s
    EXPECT_EQ(childrenNamed(s, "Effect_Blood"), 0);
    // Down 7 and up 7 within a frame is a net change of zero. The earlier blood has to be gone by
    // now, or it would be counted here.
    h->Value -= 7;
    h->Value += 7;
    frames(1);
    EXPECT_EQ(childrenNamed(s, "Effect_Blood") + childrenNamed(s, "Effect_Cure"), 0);
    // From 90 this asks for 590. The clamp leaves 100, and the real gain of 10 still shows as a
    // cure.
    h->Value += 500;
    frames(1);
    EXPECT_EQ(childrenNamed(s, "Effect_Cure"), 1);
    EXPECT_EQ(h->Value, 100); // clamped to the maximum
}

TEST_F(HealthDeath, LevelUpHealsFullyWithoutACureEffect) {
    loadGroup();
    Entity s = survivor();
    Health* h = s.get<Health>();
    auto* sa = s.get<SurvivorAttributes>();
    // The wound makes the later healing a real rise, from 40 to 130, so a missing cure effect
    // means it was suppressed and not that there was nothing to heal. The frames after it let the
    // loss be handled on its own.
    h->Value = 40;
    frames(2);
    sa->Exp = 100;
    frames(3);
    EXPECT_EQ(sa->Level, 2);
    // Growth is multiplied by the level itself, not by the levels gained: 100 + 100 x 0.15 x 2 =
    // 130.
    EXPECT_EQ(sa->Health, 130); // base 100, growth 15 % per level
    EXPECT_EQ(h->MaxHealth, 130);
    EXPECT_EQ(h->Value, 130);
    EXPECT_EQ(childrenNamed(s, "Effect_Cure"), 0);
    EXPECT_EQ(childrenNamed(s, "Effect_LevelUp"), 1);
}

TEST_F(HealthDeath, ExperienceReachesTwoLevelsInTwoFramesAndTheTopIsCountedOnce) {
    loadGroup();
    auto* sa = survivor().get<SurvivorAttributes>();
    // Experience is kept, not spent, on a level-up: 250 passes 100 and then 200, while 250 - 100 =
    // 150 would stop short of the second threshold. One level is gained per frame, so the steps
    // can be checked apart.
    sa->Exp = 250; // thresholds 100, then 200
    frames(1);
    EXPECT_EQ(sa->Level, 2);
    EXPECT_FLOAT_EQ(sa->UpgradeExp, 200);
    frames(1);
    EXPECT_EQ(sa->Level, 3);
    // The role stays at the top level with experience to spare for several more frames, which
    // would push MaxLvCount above 1 if it were counted every frame.
    frames(5);
    EXPECT_EQ(sa->Level, 3);
    EXPECT_EQ(SurvivorGroup::MaxLvCount, 1);
    EXPECT_EQ(sa->Health, 145);
}

TEST_F(HealthDeath, ZombiePaysExperienceCountsTheKillAndGoes) {
    loadGroup(dummyZombie("Z", 4, 0, 30, 7));
    Entity z = Scene::current().find("Z");
    // The loss is more than the zombie's hit points, and a single frame must both settle the death
    // and remove the entity.
    z.get<Health>()->Value -= 40;
    frames(1);
    EXPECT_FALSE(z.valid());
    EXPECT_EQ(SurvivorGroup::KillZombieCount, 1);
    ASSERT_EQ(rootsNamed("Hint_Exp"), 1);
    Entity hint = Scene::current().find("Hint_Exp");
    EXPECT_EQ(hint.find("Prompt/Word").get<TextMesh>()->text, "EXP+7");
    frames(2);
    EXPECT_FLOAT_EQ(survivor().get<SurvivorAttributes>()->Exp, 7); // shared by the group
    until(Time::time() + 1.6f);
    EXPECT_EQ(rootsNamed("Hint_Exp"), 0);
}

TEST_F(HealthDeath, KillThresholdsReportTheirAchievementOnce) {
    struct Case {
        bool boss;
        int before;
        Achievements want;
    };
    // Each count stands one short of its threshold, so the first death reaches it and the second
    // passes it: 9 becomes 10, which reports, then 11, which does not.
    const Case cases[] = {
        {false, 9, Achievements::ZombieEnemies}, {false, 99, Achievements::ZombieKiller},
        {false, 1999, Achievements::Messiah},    {true, 0, Achievements::BossKiller},
        {true, 2, Achievements::BossSlayer},     {true, 4, Achievements::BossExterminator}};
    for (const auto& c : cases) {
        // The counters and the reported list are static and outlive a scene, so they are cleared
        // before the case sets its own starting count.
        restart();
        (c.boss ? SurvivorGroup::KillBossCount : SurvivorGroup::KillZombieCount) = c.before;
        loadGroup(dummyZombie("Z", 4, 0) + "," + dummyZombie("Z2", 5, 0));
        Scene& sc = Scene::current();
        // A kill counts as a boss through the ZombieAI flag, so both dummies need it before either
        // dies.
        for (const char* n : {"Z", "Z2"})
            if (c.boss) sc.find(n).add<ZombieAI>()->IsBoss = true;
        sc.find("Z").get<Health>()->Value = 0;
        frames(1);
        sc.find("Z2").get<Health>()->Value = 0; // one past the threshold: nothing new
        frames(1);
        ASSERT_EQ(Steamworks_Kx::reported().size(), 1u) << c.before;
        EXPECT_EQ(Steamworks_Kx::reported()[0], c.want) << c.before;
    }
}

TEST_F(HealthDeath, SurvivorDropsWeaponsLeavesTheGroupAndRisesInThePackThatBitIt) {
    // The risen zombie gets just the components whose fields are checked at the end: the side it
    // came from, its looks, gender and profession.
    addTemplate("Risen", R"({"name":"Risen","tag":"Zombie","layer":"Zombie","components":[
        {"type":"Health","MaxHealth":30},{"type":"ZombieAI"},{"type":"Z_ProfessionAppearance"}]})");
    // With two packs, rising in whichever pack is found first would not pass by luck; the zombie
    // has to follow the recorded bite to PackB.
    loadGroup(R"({"name":"PackA","tag":"ZombieGroup"},{"name":"PackB","tag":"ZombieGroup"})");
    Entity s = survivor();
    Health* h = s.get<Health>();
    h->EvilDead = TemplateRef{"Risen", &Content::templ("Risen")};
    h->ZombieGroup = Scene::current().find("PackB"); // the last bite came from pack B
    // Looks and gender are copied now because the survivor is gone by the time the risen zombie is
    // compared with them.
    auto looks = s.get<SurvivorAI>()->_RandomImgAttribute;
    Gender gender = s.get<ProfessionAppearance>()->_Gender;
    h->Value = -3;
    frames(1);
    EXPECT_TRUE(s.valid()); // lingers while it falls
    // The body stays in the scene but is detached from the group at once, and its collider and
    // rigid body go with the same frame, so it takes no further part in contacts while falling.
    EXPECT_FALSE(s.parent().valid());
    EXPECT_EQ(SurvivorGroup::DeathCount, 1);
    EXPECT_EQ(h->Value, 0);
    EXPECT_EQ(s.get<CircleCollider2D>(), nullptr);
    EXPECT_EQ(s.get<Rigidbody2D>(), nullptr);
    struct Drop {
        const char* name;
        int index;
        const char* sprite;
    };
    // Each hand drops its own item, and the index must match the one set in loadGroup, or the
    // finder would pick up a different weapon.
    for (Drop d :
         {Drop{"Drop_Melee", 2, "item/melee/pipe"}, Drop{"Drop_Remote", 0, "item/ranged/pistol"}}) {
        Entity w = Scene::current().find(d.name);
        ASSERT_TRUE(w.valid()) << d.name;
        EXPECT_EQ(w.get<GainProp>()->ResultIndex, d.index);
        EXPECT_EQ(w.get<SpriteRenderer>()->sprite, d.sprite);
        EXPECT_TRUE(w.get<Pickup>()->IsThrow);
    }
    frames(1);
    EXPECT_EQ(s.get<Animator>()->currentState(), "Death");
    until(Time::time() + 2.2f); // the fall ends with the rise
    EXPECT_FALSE(s.valid());
    EXPECT_EQ(Health::RisenCount, 1);
    Entity risen = Scene::current().find("PackB").find("Risen");
    ASSERT_TRUE(risen.valid());
    auto* z = risen.get<ZombieAI>();
    EXPECT_TRUE(z->IsSurvivorChange);
    EXPECT_EQ(z->_RandomImgAttribute, looks);
    EXPECT_EQ(risen.get<Z_ProfessionAppearance>()->_Gender, gender);
    EXPECT_EQ(risen.get<Z_ProfessionAppearance>()->_Profession, Profession::Normal);
}

TEST_F(HealthDeath, WithoutAnyPackTheRisenZombieStandsAlone) {
    // This template has neither ZombieAI nor Z_ProfessionAppearance, so the rise must also work
    // when there is nowhere to copy the looks to.
    addTemplate(
        "Risen",
        R"({"name":"Risen","tag":"Zombie","components":[{"type":"Health","MaxHealth":30}]})");
    loadGroup();
    Entity s = survivor();
    s.get<Health>()->EvilDead = TemplateRef{"Risen", &Content::templ("Risen")};
    s.get<Health>()->Value = 0;
    until(Time::time() + 2.5f);
    EXPECT_FALSE(s.valid());
    EXPECT_EQ(rootsNamed("Risen"), 1);
}

TEST_F(HealthDeath, WildSurvivorIsOnlyMarkedDead) {
    // The wild survivor carries a melee weapon, so the missing Drop_Melee below shows that nothing
    // was dropped, not that there was nothing to drop.
    load(groupScene(R"({"template":"Survivor_Normal","name":"S"})", 30, 0,
                    R"({"template":"Survivor_Normal_Wild","name":"W","position":[3,0],
                        "set":{"SurvivorAI.MeleeIndex":1}})"));
    frames(10);
    Entity w = Scene::current().find("W");
    ASSERT_EQ(w.tag(), "WildSurvivor");
    w.get<Health>()->Value = 0;
    frames(3);
    EXPECT_TRUE(w.valid());
    EXPECT_TRUE(w.get<Health>()->dead());
    EXPECT_FALSE(Scene::current().find("Drop_Melee").valid());
    EXPECT_EQ(SurvivorGroup::DeathCount, 0);
}

TEST_F(HealthDeath, NothingIsActedOnInAPeacefulScene) {
    loadGroup(dummyZombie("Z", 4, 0));
    // Peace postpones the death without losing it: the zombie stays at 0 hit points for three
    // frames and is removed in the first frame after the flag is cleared.
    GameControl::IsPeaceful = true;
    Entity z = Scene::current().find("Z");
    z.get<Health>()->Value = 0;
    frames(3);
    EXPECT_TRUE(z.valid());
    GameControl::IsPeaceful = false;
    frames(1);
    EXPECT_FALSE(z.valid());
}

TEST_F(HealthDeath, ExplosionsHurtOnlyTheOtherSide) {
    // The zombie has 100 hit points so that it survives the first blast of 45 and is still there,
    // at 55, for the second case.
    loadGroup(dummyZombie("Z", 0.5f, 0, 100));
    frames(2);
    struct Case {
        bool zombieSide;
        int survivorLoss, zombieLoss;
    };
    for (Case c : {Case{false, 0, 45}, Case{true, 45, 0}}) {
        Entity s = survivor(), z = Scene::current().find("Z");
        // Values are read afresh in each pass because the damage of the previous blast stays.
        int sv = s.get<Health>()->Value, zv = z.get<Health>()->Value;
        Entity boom = Scene::current().instantiate("Explosion_Grenade", {0.2f, 0, 0});
        // The side is set before the next frame runs, so no contact is handled with the template's
        // own value.
        boom.get<ATK>()->IsZombieATK = c.zombieSide;
        // Three frames pass but the loss must still be 45, so one blast hurts a role once and not
        // every frame.
        frames(3);
        EXPECT_EQ(sv - s.get<Health>()->Value, c.survivorLoss) << c.zombieSide;
        EXPECT_EQ(zv - z.get<Health>()->Value, c.zombieLoss) << c.zombieSide;
        // The blast is removed before the next case, where it could otherwise add its damage to
        // the other side's.
        boom.destroy();
        frames(1);
    }
}

} // namespace
} // namespace sg::test
