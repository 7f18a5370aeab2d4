/*
 * Checks what survivors produce by profession: food, ammunition or healing, each at its own
 * interval. A Skill component creates an effect from a template, and the effect's Skill_Production
 * rolls a size, adds the value to the static supplies of SurvivorGroup or to the members' health,
 * and counts itself in static totals. The first helpers build templates and survivors as JSON with
 * small distinct numbers, so a result points to the effect that caused it. As supplies and totals
 * are static, a test that loads several runs resets the engine and the run state between them.
 * Most tests end before the first meal at 18 s, so food changes only through skills.
 */
#include "GameFixture.h"

#include "combat/Health.h"
#include "platform/Rendering.h"
#include "survivors/Skill.h"
#include "survivors/Skill_Production.h"
#include "survivors/SurvivorGroup.h"

#include <map>
#include <set>

namespace sg::test {
namespace {

// One size each, so that the amount tells which effect fired: heals of 3 and 4, 5 ammunition,
// 6 cooked and 7 packaged food. Intervals differ per skill for the same reason.
constexpr int kCure = 3, kMedicine = 4, kAmmo = 5, kCooked = 6, kPackaged = 7;
constexpr float kCureCD = 2, kMedicineCD = 2.5f, kAmmoCD = 3, kCookedCD = 3.5f, kCourierCD = 1.5f;

// A single size with weight 100 takes the chance out of the result. With only one size the effect
// also needs no Props child to show a picture.
std::string oneSize(SkillType kind, int value) {
    return R"({"name":"Fx","components":[{"type":"Skill_Production","_SkillType":)" +
           std::to_string(int(kind)) + R"(,"SkillLevelList":[{"Img":"fx/x","Value":)" +
           std::to_string(value) + R"(,"Probability":100}]}]})";
}

std::string skillFields(float destroyTime) {
    auto info = [](const char* name, const char* fx, float cd) {
        return std::string("\"") + name + R"(":{"Skill":")" + fx + R"(","CD":)" +
               std::to_string(cd) + "},";
    };
    // The 4 s given for packaged food is not what the courier tests wait for: couriers work to
    // RandomSkillCD, whatever they draw.
    return R"({"type":"Skill",)" + info("Cure", "T_Cure", kCureCD) +
           info("CreatMedicine", "T_Medicine", kMedicineCD) + info("CreatAmmo", "T_Ammo", kAmmoCD) +
           info("CreatFood_Cooked", "T_Cooked", kCookedCD) +
           info("CreatFood_Packaged", "T_Packaged", 4) + R"("RandomSkillCD":)" +
           std::to_string(kCourierCD) + R"(,"DestroyTime":)" + std::to_string(destroyTime) + "}";
}

// The whole set of skills goes to each survivor, and the profession alone decides which of them is
// used. A destroyTime of 0 keeps effects in the scene, so that they can be counted later.
std::string survivor(const std::string& name, const std::string& profession, int value = 50,
                     int max = 50, const std::string& tag = "Survivor", float destroyTime = 0) {
    return R"({"name":")" + name + R"(","tag":")" + tag +
           R"(","components":[{"type":"Health","Value":)" + std::to_string(value) +
           R"(,"MaxHealth":)" + std::to_string(max) +
           R"(},{"type":"ProfessionAppearance","A_DontRadnomSkin":true,"_Profession":")" +
           profession + R"("},)" + skillFields(destroyTime) + "]}";
}

class Skills : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        addTemplate("T_Cure", oneSize(SkillType::Cure, kCure));
        addTemplate("T_Medicine", oneSize(SkillType::CreatMedicine, kMedicine));
        addTemplate("T_Ammo", oneSize(SkillType::CreatAmmo, kAmmo));
        addTemplate("T_Cooked", oneSize(SkillType::CreatFood_Cooked, kCooked));
        addTemplate("T_Packaged", oneSize(SkillType::CreatFood_Packaged, kPackaged));
    }
    void addTemplate(const std::string& name, const std::string& json) {
        // Opening the stream replaces an older file of the same name, and the temporary closes it
        // at the end of the statement, before a scene reads it.
        std::ofstream(dir / "templates" / (name + ".json")) << json;
    }
    // The group's food and ammunition start at 100 and 50; members eat every 18 s.
    void group(const std::string& members, const std::string& extra = "") {
        load("L", levelScene(members, 100, 50, extra));
        frames(1);
    }
    // Sums the productions of all kinds, so an effect of the wrong kind shows up as well.
    static int produced() {
        int n = 0;
        for (int c : Skill_Production::Productions)
            n += c;
        return n;
    }
    static Health* health(const std::string& name) {
        return Scene::current().find(name).get<Health>();
    }
};

// Each fixed skill fires once its interval has passed, not before, and again one interval
// later; it adds only its own effect.
TEST_F(Skills, EachProfessionFiresItsOwnSkillAtItsInterval) {
    struct Case {
        const char* profession;
        SkillType kind;
        float cd;
        int food, ammo, heal; // per production
    };
    for (Case c : {Case{"Cook", SkillType::CreatFood_Cooked, kCookedCD, kCooked, 0, 0},
                   Case{"Soldier", SkillType::CreatAmmo, kAmmoCD, 0, kAmmo, 0},
                   Case{"Nurse", SkillType::Cure, kCureCD, 0, 0, kCure},
                   Case{"Doctor", SkillType::CreatMedicine, kMedicineCD, 0, 0, kMedicine}}) {
        SCOPED_TRACE(c.profession);
        // Supplies, totals and the clock's users are shared by the four rounds, so each starts
        // from a fresh engine and run state.
        Engine::reset();
        resetRunState();
        // Hurt has a profession without a skill and is the only one short of health. P is full, so
        // the healed points are those of Hurt alone.
        group(survivor("P", c.profession) + "," + survivor("Hurt", "Normal", 10, 50));
        const float t0 = Time::time();
        const int kind = int(c.kind);
        for (int n : {1, 2}) {
            // Checked 0.1 s on either side of the due time. The cook has made nothing at 3.4 s,
            // one meal at 3.6 s with food at 106, and the second by 7.1 s with food at 112.
            until(t0 + float(n) * c.cd - 0.1f);
            EXPECT_EQ(produced(), n - 1);
            until(t0 + float(n) * c.cd + 0.1f);
            // One more frame gives an effect created at the last moment the time to act before the
            // totals are read.
            frames(1);
            EXPECT_EQ(produced(), n);
            EXPECT_EQ(Skill_Production::Productions[size_t(kind)], n);
            EXPECT_EQ(SurvivorGroup::FoodCount, 100 + n * c.food);
            EXPECT_EQ(SurvivorGroup::AmmoCount, 50 + n * c.ammo);
            EXPECT_EQ(health("Hurt")->Value, 10 + n * c.heal);
            EXPECT_EQ(Skill_Production::HealedPoints, n * c.heal);
        }
    }
}

TEST_F(Skills, OtherProfessionsDeadAndPausedSurvivorsProduceNothing) {
    group(survivor("Police", "Police") + "," + survivor("Normal", "Normal") + "," +
          survivor("Dog", "Dog") + "," + survivor("Hammer", "HammerMan") + "," +
          survivor("DeadCook", "Cook"));
    // Killed after the group has started, so the cook still has its skill and is held back only by
    // its health. Ten seconds would be enough for two meals.
    health("DeadCook")->Value = 0;
    until(10);
    EXPECT_EQ(produced(), 0);
    ASSERT_TRUE(Scene::current().find("DeadCook")); // it is still there, with its skill
    EXPECT_EQ(SurvivorGroup::AmmoCount, 50);

    Engine::reset();
    resetRunState();
    group(survivor("Cook", "Cook"));
    Time::setTimeScale(0);
    // With the time scale at 0 these frames add nothing to the game clock, so no interval can
    // pass.
    frames(600);
    EXPECT_EQ(produced(), 0);
    Time::setTimeScale(1);
    // Little game time has gone by before the pause, so this covers the first production at 3.5 s
    // but not the second at 7 s.
    until(Time::time() + kCookedCD + 0.1f);
    frames(1);
    EXPECT_EQ(produced(), 1);
}

// A wild survivor produces nothing; once it joins, its long-passed first production comes at
// once.
TEST_F(Skills, AWildCookProducesOnlyAfterJoining) {
    // Wild goes into the extra entities and so stands outside the group, with a tag of its own.
    group(survivor("A", "Normal"), "," + survivor("Wild", "Cook", 50, 50, "WildSurvivor"));
    until(3 * kCookedCD);
    EXPECT_EQ(produced(), 0);
    Entity w = Scene::current().find("Wild");
    // Joining takes both steps: the tag of a survivor and a place among the group's children.
    w.setTag("Survivor");
    w.setParent(Scene::current().find("SurvivorGroup"));
    frames(2);
    // One portion, 106 in total. Three intervals have passed by now, and making up for them would
    // have given 118.
    EXPECT_EQ(SurvivorGroup::FoodCount, 100 + kCooked);
}

TEST_F(Skills, HealsStopAtEachMembersMaximumAndLeaveSuppliesAlone) {
    // The doctor and Full have nothing to gain, Low takes the whole dose and Near has room for
    // only 2 points.
    group(survivor("Doctor", "Doctor") + "," + survivor("Low", "Normal", 10, 50) + "," +
          survivor("Near", "Normal", 48, 50) + "," + survivor("Full", "Normal", 50, 50));
    until(kMedicineCD + 0.2f);
    frames(1);
    ASSERT_EQ(produced(), 1);
    EXPECT_EQ(health("Low")->Value, 10 + kMedicine);
    EXPECT_EQ(health("Near")->Value, 50);
    EXPECT_EQ(health("Full")->Value, 50);
    // Counts the points really gained, 4 for Low and 2 for Near, and not the dose multiplied by
    // the number of members.
    EXPECT_EQ(Skill_Production::HealedPoints, kMedicine + 2);
    EXPECT_EQ(SurvivorGroup::FoodCount, 100);
    EXPECT_EQ(SurvivorGroup::AmmoCount, 50);
}

// Couriers draw among medicine, ammunition and packaged food, with equal chance, and draw again
// after every production. Effects are kept (DestroyTime 0), so each courier's are listed.
TEST_F(Skills, CouriersDrawMedicineAmmoOrPackagedFoodAfreshEachTime) {
    std::string members;
    const int couriers = 60;
    for (int i = 0; i < couriers; ++i)
        members += (i ? "," : "") + survivor("E" + std::to_string(i), "Express");
    group(members);
    const float t0 = Time::time();
    until(t0 + kCourierCD + 0.1f);
    frames(1);
    std::map<SkillType, int> first;
    // Effects are children of the courier that made them, so the walk through the group finds
    // which kinds were drawn.
    for (Entity e : Scene::current().find("SurvivorGroup").children())
        for (auto* p : e.getAllInChildren<Skill_Production>())
            ++first[p->_SkillType];
    ASSERT_EQ(produced(), couriers);
    // count looks up a kind without adding it to the map, which the [] further down would do.
    EXPECT_EQ(first.count(SkillType::Cure) + first.count(SkillType::CreatFood_Cooked), 0u);
    // With equal chances about 20 of the 60 couriers fall to each kind. The bounds lie 12 away,
    // more than three standard deviations, so that chance alone rarely fails the test.
    for (SkillType k :
         {SkillType::CreatMedicine, SkillType::CreatAmmo, SkillType::CreatFood_Packaged})
        EXPECT_TRUE(first[k] >= 8 && first[k] <= 32) << int(k) << ": " << first[k];

    // By now each courier has produced four times. Drawing afresh gives four of the same kind once
    // in 27 cases, so nearly all should be mixed; a choice made once and kept would give none.
    until(t0 + 4 * kCourierCD + 0.1f);
    frames(1);
    int mixed = 0;
    for (Entity e : Scene::current().find("SurvivorGroup").children()) {
        std::set<SkillType> kinds;
        for (auto* p : e.getAllInChildren<Skill_Production>())
            kinds.insert(p->_SkillType);
        mixed += kinds.size() > 1;
    }
    EXPECT_GT(mixed, couriers / 2);
    EXPECT_EQ(Skill_Production::Productions[size_t(SkillType::Cure)], 0);
    EXPECT_EQ(Skill_Production::Productions[size_t(SkillType::CreatFood_Cooked)], 0);
}

TEST_F(Skills, EffectsGoAfterDestroyTime) {
    group(survivor("Cook", "Cook", 50, 50, "Survivor", 1.0f));
    Entity cook = Scene::current().find("Cook");
    // The meal appears at 3.5 s and lives for 1 s. It is looked for at 3.7 s and again at 4.9 s,
    // well before the next one at 7 s.
    until(kCookedCD + 0.2f);
    EXPECT_EQ(cook.childCount(), 1);
    until(kCookedCD + 1.4f);
    EXPECT_EQ(cook.childCount(), 0);
}

TEST(SkillRoll, SizeByWeightBands) {
    auto sizes = [](std::initializer_list<int> weights) {
        std::vector<SkillProductionInfo> v;
        for (int w : weights)
            v.push_back({"", 0, w});
        return v;
    };
    struct Case {
        std::vector<SkillProductionInfo> sizes;
        int roll, want;
    };
    // The weights add up to bands with their upper ends at 70, 90 and 100, each end included. A
    // roll of 70 is therefore size 0, 71 is size 1 and 91 is size 2.
    const auto three = sizes({70, 20, 10});
    // These weights reach only 80. A roll above that, from 81 to 100, falls back to size 0.
    const auto short2 = sizes({50, 30});
    for (const Case& c :
         {Case{three, 0, 0}, Case{three, 1, 0}, Case{three, 70, 0}, Case{three, 71, 1},
          Case{three, 90, 1}, Case{three, 91, 2}, Case{three, 100, 2}, Case{short2, 50, 0},
          Case{short2, 51, 1}, Case{short2, 80, 1}, Case{short2, 81, 0}, Case{short2, 100, 0}})
        EXPECT_EQ(Skill_Production::SizeFor(c.sizes, c.roll), c.want) << c.roll;
}

// The shipped effects: each shows the picture of the size it rolled and adds that size's value
// to the right supply (or heals).
TEST_F(Skills, ShippedEffectsShowAndApplyTheRolledSize) {
    // Copied into the test's own template folder, where instantiate looks. copy_file throws if a
    // source is missing or the target is already there, so a renamed template ends the test here.
    const std::filesystem::path real = SG_CONTENT_DIR;
    for (const char* n : {"Skill_Cure", "Skill_CreatMedicine", "Skill_CreatAmmo",
                          "Skill_CreatFood_Cooked", "Skill_CreatFood_Packaged"})
        std::filesystem::copy_file(real / "templates" / (std::string(n) + ".json"),
                                   dir / "templates" / (std::string(n) + ".json"));
    // One health point out of 1000 leaves room for many heals. Near the maximum they would be cut
    // short and no longer match the running total.
    group(survivor("Hurt", "Normal", 1, 1000));
    Entity hurt = Scene::current().find("Hurt");
    int food = 100, ammo = 50, hp = 1;
    // The size is random, so the test does not expect a certain one. It asks each effect what it
    // rolled and follows with its own totals; twelve rounds give the different sizes a chance to
    // come up.
    for (int round = 0; round < 12; ++round)
        for (const char* n : {"Skill_Cure", "Skill_CreatMedicine", "Skill_CreatAmmo",
                              "Skill_CreatFood_Cooked", "Skill_CreatFood_Packaged"}) {
            SCOPED_TRACE(n);
            Entity fx = Scene::current().instantiate(n, hurt.position(), 0, hurt);
            frames(1);
            auto* p = fx.get<Skill_Production>();
            ASSERT_TRUE(p);
            // at throws if the chosen index is outside the list. The reference points into the
            // effect, so it must not be used after fx is destroyed below.
            const SkillProductionInfo& size = p->SkillLevelList.at(size_t(p->chosenSize()));
            // Effects with a single size are not asked to change a picture and may lack the Props
            // child.
            if (p->SkillLevelList.size() > 1) {
                EXPECT_EQ(fx.find("Props").get<SpriteRenderer>()->sprite, size.Img);
            }
            switch (p->_SkillType) {
            case SkillType::Cure:
            case SkillType::CreatMedicine:
                hp += size.Value;
                break;
            case SkillType::CreatAmmo:
                ammo += size.Value;
                break;
            // The two kinds left over are cooked and packaged food, which share one supply.
            default:
                food += size.Value;
                break;
            }
            EXPECT_EQ(SurvivorGroup::FoodCount, food);
            EXPECT_EQ(SurvivorGroup::AmmoCount, ammo);
            EXPECT_EQ(hurt.get<Health>()->Value, hp);
            fx.destroy();
        }
}

TEST_F(Skills, AuthoringMistakesFailLoudly) {
    struct Case {
        const char* what;
        std::string effect; // the cook's effect template
        std::string skill;  // replaces the Skill component
    };
    const std::string cook = R"({"type":"Skill","CreatFood_Cooked":{"Skill":"T_Bad","CD":1}})";
    // The first three cases break the cook's effect or its interval. The last gives a courier
    // ammunition alone, so medicine and packaged food are missing from its choice.
    for (const Case& c :
         {Case{"no sizes", R"({"components":[{"type":"Skill_Production","SkillLevelList":[]}]})",
               cook},
          Case{"sizes without Props",
               R"({"components":[{"type":"Skill_Production","SkillLevelList":[
                  {"Img":"a","Value":1,"Probability":50},{"Img":"b","Value":2,"Probability":50}]}]})",
               cook},
          Case{"no interval", oneSize(SkillType::CreatFood_Cooked, 1),
               R"({"type":"Skill","CreatFood_Cooked":{"Skill":"T_Bad","CD":0}})"},
          Case{"courier short of a choice", oneSize(SkillType::CreatAmmo, 1),
               R"({"type":"Skill","CreatAmmo":{"Skill":"T_Bad","CD":1},"RandomSkillCD":1})"}}) {
        SCOPED_TRACE(c.what);
        // The case before ended in an exception partway through a run, so nothing of it may stay
        // behind.
        Engine::reset();
        resetRunState();
        addTemplate("T_Bad", c.effect);
        const std::string prof =
            std::string(c.what) == "courier short of a choice" ? "Express" : "Cook";
        const std::string m =
            R"({"name":"S","tag":"Survivor","components":[{"type":"Health","Value":5,"MaxHealth":5},)"
            R"({"type":"ProfessionAppearance","A_DontRadnomSkin":true,"_Profession":")" +
            prof + R"("},)" + c.skill + "]}";
        // Loading and running stand in one block, because a mistake may show while the scene is
        // built or only when the first effect is created. Three seconds are enough for an interval
        // of 1 s.
        EXPECT_THROW(
            {
                load("L", levelScene(m, 100, 50));
                until(3);
            },
            ContentError);
    }
}

} // namespace
} // namespace sg::test
