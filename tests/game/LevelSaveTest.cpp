#include "GameFixture.h"

#include "flow/GroupFigures.h"

#include "combat/Health.h"
#include "flow/Exit.h"
#include "flow/GameControl.h"
#include "flow/LevelStart.h"
#include "flow/Ranges.h"
#include "persistence/SL_Control.h"
#include "persistence/SaveStore.h"
#include "platform/Animator.h"
#include "platform/Rendering.h"
#include "platform/base/Log.h"
#include "platform/storage/Base64.h"
#include "presentation/DateFromGame.h"
#include "survivors/ProfessionAppearance.h"
#include "survivors/RandomImage.h"
#include "survivors/RandomImgAttribute.h"
#include "survivors/SurvivorAI.h"
#include "survivors/SurvivorAttributes.h"
#include "survivors/SurvivorGroup.h"

#include <map>

namespace sg::test {
namespace {

// A level without its town: the game's own run controller, camera, interface and survivor
// bodies, the level restore and an exit far from the group.
class LevelSaveTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        linkShippedContent();
        std::ofstream(dir / "scenes" / "Story.json") << R"({"entities":[]})";
        Content::clearCache();
    }
    void TearDown() override {
        log::setSink({});
        GameTest::TearDown();
    }

    static std::string level(const std::string& members, Vec2 exitAt = {0, 40}) {
        return R"({"entities":[
          {"name":"SL_Control","components":[{"type":"SL_Control","Survivor":"Survivor_Normal",
            "BigSurvivor":"Survivor_Big","Dog":"Survivor_Dog"}]},
          {"name":"NextLevelAndSave","layer":"Door","position":[)" +
               std::to_string(exitAt.x) + "," + std::to_string(exitAt.y) +
               R"(],"components":[{"type":"BoxCollider2D","isTrigger":true,"size":[5,5]},{"type":"Exit"}]},
          {"template":"Level_GameControl","name":"GameControl"},
          {"name":"CameraTarget_Outdoor","components":[{"type":"CameraTarget"}]},
          {"template":"Level_MainCamera","name":"Main Camera",
           "set":{"Camera2DFollow.OutdoorTarget":"CameraTarget_Outdoor"}},
          {"name":"SurvivorGroup","components":[{"type":"SurvivorGroup","Ammo":30,"Food":30}],
           "children":[)" +
               members + R"(]},
          {"template":"Level_Mouse","name":"Mouse"},
          {"template":"Level_UI","name":"UI"}]})";
    }
    static std::string body(const std::string& templ, const std::string& name, Vec2 at,
                            const std::string& sets = "") {
        return R"({"template":")" + templ + R"(","name":")" + name + R"(","position":[)" +
               std::to_string(at.x) + "," + std::to_string(at.y) + R"(],"set":{)" + sets + "}}";
    }
    static std::vector<Entity> members() {
        return Scene::current().find("SurvivorGroup").children();
    }
    static std::map<std::string, int32_t> skins(Entity m) {
        std::map<std::string, int32_t> out;
        for (RandomImage* ri : m.find("Body").getAllInChildren<RandomImage>(true))
            out[ri->entity().name()] = ri->Index;
        return out;
    }
    void writeRaw(const std::string& id, const std::string& fileText) {
        std::ofstream(dir / "save" / (id + ".json")) << fileText;
    }
};

// The level save decoded field by field, then the same group rebuilt in the next level's
// scene in place of that scene's own, with the saved values winning over every start.
TEST_F(LevelSaveTest, SavedGroupIsRebuiltInTheNextLevel) {
    load("L0",
         level(body("Survivor_Normal", "A", {0, 0}) + "," +
               body("Survivor_Big", "B", {1, 0}, R"("ProfessionAppearance._Profession":"Police")") +
               "," + body("Survivor_Dog", "C", {-1, 0})));
    until(0.3f); // looks decided, weapons in hand
    std::vector<Entity> m = members();
    ASSERT_EQ(m.size(), 3u);
    // Growth, wounds and a picked-up melee weapon on the first; the second levelled once.
    auto* at = m[0].get<SurvivorAttributes>();
    at->Exp = 150;
    frames(2);
    ASSERT_EQ(at->Level, 2);
    m[0].get<Health>()->Value = 77;
    m[0].get<SurvivorAI>()->ATK = 26;
    m[0].get<SurvivorAI>()->MeleeIndex = 3;
    SurvivorGroup::FoodCount = 41;
    SurvivorGroup::AmmoCount = 17;
    SurvivorGroup::KillZombieCount = 120;
    SurvivorGroup::DeathCount = 2;
    DateFromGame::Day = 9;
    DateFromGame::IsNight = true;
    frames(60); // the displayed counters count down to the new values
    const std::map<std::string, int32_t> skinsA = skins(m[0]);
    const auto looksA = *m[0].get<SurvivorAI>()->_RandomImgAttribute;
    const float policeRange = m[1].get<SurvivorAI>()->A_ShotRange;

    GameControl::Level = 1;
    Scene::current().find("NextLevelAndSave").get<Exit>()->SaveGame();
    EXPECT_EQ(SaveStore::Load<Save_GameControl>("GameControl").Level, 1);
    const auto info = SaveStore::Load<Save_SurvivorGroupInfo>("SurvivorGroup");
    EXPECT_EQ(info.Food, 41);
    EXPECT_EQ(info.Ammo, 17);
    EXPECT_EQ(info.Day, 9);
    EXPECT_TRUE(info.IsNight);
    EXPECT_EQ(info.KillZombieCount, 120);
    EXPECT_EQ(info.DeathCount, 2);
    EXPECT_GT(info.DayTime, 0);
    ASSERT_EQ(info.SurvivorGroup.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const Save_SurvivorAttribute& s = info.SurvivorGroup[i];
        auto* pa = m[i].get<ProfessionAppearance>();
        auto* sa = m[i].get<SurvivorAttributes>();
        auto* ai = m[i].get<SurvivorAI>();
        SCOPED_TRACE(m[i].name());
        EXPECT_EQ(s.Profession, pa->_Profession);
        EXPECT_EQ(s.Gender, pa->_Gender);
        EXPECT_EQ(s.IsBigSurvivor, pa->IsBigSurvivor);
        EXPECT_EQ(s.Level, sa->Level);
        EXPECT_EQ(s.Exp, sa->Exp);
        EXPECT_EQ(s.UpgradeExp, sa->UpgradeExp);
        EXPECT_EQ(s.Health, sa->Health);
        EXPECT_EQ(s.HealthValue, m[i].get<Health>()->Value);
        EXPECT_EQ(s.AI_ATK, ai->ATK);
        EXPECT_EQ(s.AI_MeleeIndex, ai->MeleeIndex);
        EXPECT_EQ(s.AI_RemoteIndex, ai->RemoteIndex);
        EXPECT_EQ(s.AI_RemoteWeaponLevel, ai->RemoteWeaponLevel);
        EXPECT_EQ(s.AI_ShotRange, ai->A_ShotRange);
        EXPECT_EQ(s.RI_HeadIndex, ai->_RandomImgAttribute->headImgIndex);
        EXPECT_EQ(s.RI_LegIndex, ai->_RandomImgAttribute->legImgIndex);
        // Only a survivor without a profession keeps its random body parts.
        EXPECT_EQ(s.SkinList.empty(), s.Profession != Profession::Normal);
    }
    EXPECT_EQ(info.SurvivorGroup[0].Level, 2);
    EXPECT_EQ(info.SurvivorGroup[0].HealthValue, 77);
    EXPECT_EQ(info.SurvivorGroup[1].Profession, Profession::Police);
    EXPECT_EQ(info.SurvivorGroup[2].Profession, Profession::Dog);
    for (const Save_RoleSkin& k : info.SurvivorGroup[0].SkinList)
        EXPECT_EQ(k._Index, skinsA.at(k._Name)) << k._Name;

    // The next level, in a fresh process (a continued run), supplies one survivor of its own.
    Engine::reset();
    resetRunState();
    GameControl::Level = 1;
    GameControl::Level_initial = 0;
    load("L1", level(body("Survivor_Normal", "Own", {5, 5})));
    const float t0 = Time::time();
    EXPECT_EQ(SurvivorGroup::FoodCount, 41);
    EXPECT_EQ(SurvivorGroup::AmmoCount, 17);
    EXPECT_EQ(DateFromGame::Day, 9);
    EXPECT_TRUE(DateFromGame::IsNight);
    EXPECT_EQ(SurvivorGroup::KillZombieCount, 120);
    until(t0 + 0.5f);
    std::vector<Entity> r = members();
    ASSERT_EQ(r.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const Save_SurvivorAttribute& s = info.SurvivorGroup[i];
        SCOPED_TRACE(i);
        EXPECT_NE(r[i].name(), "Own");
        EXPECT_EQ(r[i].get<ProfessionAppearance>()->_Profession, s.Profession);
        EXPECT_EQ(r[i].get<ProfessionAppearance>()->IsBigSurvivor, s.IsBigSurvivor);
        EXPECT_EQ(r[i].get<ProfessionAppearance>()->_Gender, s.Gender);
        auto* sa = r[i].get<SurvivorAttributes>();
        EXPECT_EQ(sa->Level, s.Level);
        EXPECT_EQ(sa->Health, s.Health);
        // The grown maximum and the wound survive Health's start.
        EXPECT_EQ(r[i].get<Health>()->MaxHealth, s.Health);
        EXPECT_EQ(r[i].get<Health>()->Value, s.HealthValue);
        auto* ai = r[i].get<SurvivorAI>();
        EXPECT_EQ(ai->ATK, s.AI_ATK);
        EXPECT_EQ(ai->MeleeIndex, s.AI_MeleeIndex);
        EXPECT_EQ(ai->RemoteIndex, s.AI_RemoteIndex);
        EXPECT_EQ(ai->_RandomImgAttribute->headImgIndex, s.RI_HeadIndex);
        EXPECT_EQ(ai->_RandomImgAttribute->upperBodyImgIndex, s.RI_BodyIndex);
        EXPECT_EQ(ai->_RandomImgAttribute->legImgIndex, s.RI_LegIndex);
    }
    // The base health the next level-up grows from is the saved level's, not the template's.
    EXPECT_EQ(r[0].get<SurvivorAttributes>()->baseHealth(), info.SurvivorGroup[0].Health);
    EXPECT_EQ(skins(r[0]), skinsA);
    EXPECT_EQ(r[0].get<SurvivorAI>()->_RandomImgAttribute->headImgIndex, looksA.headImgIndex);
    // One gun in the police officer's hand, not one from the save and one from the profession.
    EXPECT_EQ(r[1].get<SurvivorAI>()->remoteSlot().childCount(), 1);
    // The police officer's range was never measured (the gun stayed holstered): it stays 0 until
    // the gun is drawn, then the gun's own range holds.
    EXPECT_EQ(policeRange, 0);
    EXPECT_EQ(r[1].get<SurvivorAI>()->A_ShotRange, 0);
    SurvivorGroup::IsRemote = true;
    frames(5);
    EXPECT_GT(r[1].get<SurvivorAI>()->A_ShotRange, 0);
}

TEST_F(LevelSaveTest, FirstLevelOfARunKeepsTheScenesOwnGroup) {
    Save_SurvivorGroupInfo info;
    info.Food = 3;
    info.SurvivorGroup.resize(2);
    for (auto& s : info.SurvivorGroup)
        s.Level = s.Health = 1;
    SaveStore::Save(&info, "SurvivorGroup");
    GameControl::Level = GameControl::Level_initial = 2;
    load("L2", level(body("Survivor_Normal", "Own", {0, 0})));
    frames(2);
    ASSERT_EQ(members().size(), 1u);
    EXPECT_EQ(members()[0].name(), "Own");
    EXPECT_EQ(SurvivorGroup::FoodCount, 30);
}

TEST_F(LevelSaveTest, GameOverClearsBothFiles) {
    Save_GameControl gc{3};
    SaveStore::Save(&gc, "GameControl");
    load("L", level(body("Survivor_Normal", "A", {0, 0})));
    Exit* exit = Scene::current().find("NextLevelAndSave").get<Exit>();
    exit->SaveGame();
    ASSERT_TRUE(SaveStore::Peek<Save_SurvivorGroupInfo>("SurvivorGroup"));
    frames(3);
    GameControl::IsGameOver = true;
    frames(1);
    EXPECT_FALSE(SaveStore::Peek<Save_GameControl>("GameControl"));
    EXPECT_FALSE(SaveStore::Peek<Save_SurvivorGroupInfo>("SurvivorGroup"));
    EXPECT_EQ(SaveStore::Load<Save_GameControl>("GameControl").Level, 0);
    EXPECT_TRUE(SaveStore::Load<Save_SurvivorGroupInfo>("SurvivorGroup").SurvivorGroup.empty());
    // Once: a save written after the clearing stays.
    exit->SaveGame();
    frames(2);
    EXPECT_TRUE(SaveStore::Peek<Save_SurvivorGroupInfo>("SurvivorGroup"));
}

// Two survivors on the exit in the same step: the level rises once and is saved once, the
// screen fades, and a second later the story scene follows. Other roles do not trigger it.
TEST_F(LevelSaveTest, ExitFiresOnceForTheGroupOnly) {
    load("L", level(body("Survivor_Normal", "A", {0.5f, 0}) + "," +
                        body("Survivor_Normal", "B", {-0.5f, 0}),
                    {0, 0}));
    frames(3);
    EXPECT_EQ(GameControl::Level, 1);
    EXPECT_TRUE(Scene::current().find("NextLevelAndSave").get<Exit>()->isExit);
    EXPECT_EQ(SaveStore::Load<Save_GameControl>("GameControl").Level, 1);
    EXPECT_EQ(SaveStore::Load<Save_SurvivorGroupInfo>("SurvivorGroup").SurvivorGroup.size(), 2u);
    EXPECT_EQ(Scene::current().find("Transitions", true).get<Animator>()->currentState(), "Fade");
    until(0.9f);
    EXPECT_EQ(Scene::current().name(), "L");
    until(1.2f);
    EXPECT_EQ(Scene::current().name(), "Story");
    EXPECT_EQ(GameControl::Level, 1);

    resetRunState();
    std::filesystem::remove_all(dir / "save");
    std::filesystem::create_directories(dir / "save");
    load("W",
         level(R"({"template":"Survivor_Normal_Wild","name":"Wild","position":[0,0]})", {0, 0}));
    frames(30);
    EXPECT_EQ(GameControl::Level, 0);
    EXPECT_FALSE(SaveStore::Peek<Save_GameControl>("GameControl"));
}

// A save that holds no group never ends the run: the level starts with the group its scene
// supplies, with that scene's supplies, and the reason goes to the log.
TEST_F(LevelSaveTest, DamagedSaveFallsBackToTheScenesOwnGroup) {
    auto file = [](const std::string& json) { return storage::base64Encode(json); };
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"not Base64", "@@@"},
        {"empty", ""},
        {"not JSON", file("{\"SurvivorGroup\": [ {")},
        {"no list of members", file(R"({"Food":3,"SurvivorGroup":"all"})")},
        {"no member a record", file(R"({"SurvivorGroup":[1,"two",[3]]})")},
        {"nested past any record", file(std::string(20000, '[') + std::string(20000, ']'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> logged;
        log::setSink([&](log::Level, const std::string& m) { logged.push_back(m); });
        resetRunState();
        writeRaw("SurvivorGroup", c.text);
        GameControl::Level = 2;
        GameControl::Level_initial = 0;
        load("L2", level(body("Survivor_Normal", "Own", {0, 0})));
        until(Time::time() + 0.5f);
        ASSERT_EQ(members().size(), 1u);
        EXPECT_EQ(members()[0].name(), "Own");
        EXPECT_EQ(SurvivorGroup::FoodCount, 30);
        EXPECT_EQ(SurvivorGroup::AmmoCount, 30);
        bool refusal = false;
        for (auto& l : logged)
            refusal |= l.find("scene's own group") != std::string::npos;
        EXPECT_TRUE(refusal);
    }
}

// A saved value the member's body cannot take reads fresh, that member alone, and the log
// names it: the group still comes back, and plays on.
TEST_F(LevelSaveTest, AValueOutsideItsRangeReadsFreshAndKeepsTheGroup) {
    auto member = [](const std::string& extra) {
        return storage::base64Encode(
            R"({"Ammo":4,"Food":10,"SurvivorGroup":[{"Gender":1,"Level":2,"Health":100,"HealthValue":50)" +
            extra + "}]}");
    };
    struct Case {
        const char* extra;
        const char* member; // named in the log
    } cases[] = {
        {R"(,"Level":-1)", "Level"},
        {R"(,"Level":7)", "Level"},
        {R"(,"Health":0)", "Health"},
        {R"(,"HealthValue":500)", "HealthValue"},
        {R"(,"AI_ATK":-5)", "AI_ATK"},
        {R"(,"AtkGrowPre":-30)", "AtkGrowPre"},
        {R"(,"Profession":99)", "Profession"},
        {R"(,"AI_RemoteIndex":40)", "AI_RemoteIndex"},
        {R"(,"AI_RemoteIndex":100000)", "AI_RemoteIndex"},
        {R"(,"AI_MeleeIndex":100000)", "AI_MeleeIndex"},
        {R"(,"AI_MeleeIndex":-100000)", "AI_MeleeIndex"},
        {R"(,"SkinList":[{"_Index":587,"_Name":"Head"},{"_Index":100000,"_Name":"Leg"}])",
         "_Index"},
        {R"(,"SkinList":[{"_Index":-100000,"_Name":"Head"}])", "_Index"},
        {R"(,"RI_HeadIndex":100000)", "RI_HeadIndex"},
        {R"(,"RI_LegIndex":100000)", "RI_LegIndex"},
        {R"(,"Postion":{"x":3e38,"y":0,"z":0})", "Postion"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        std::vector<std::string> logged;
        log::setSink([&](log::Level, const std::string& m) { logged.push_back(m); });
        resetRunState();
        writeRaw("SurvivorGroup", member(c.extra));
        GameControl::Level = 2;
        GameControl::Level_initial = 0;
        load("L2", level(body("Survivor_Normal", "Own", {0, 0})));
        // Past the moment the body parts take their pictures.
        until(Time::time() + 0.5f);
        std::string all;
        for (auto& l : logged)
            all += l + "\n";
        ASSERT_EQ(members().size(), 1u) << all;
        EXPECT_NE(members()[0].name(), "Own");
        EXPECT_EQ(SurvivorGroup::AmmoCount, 4);
        const Entity m = members()[0];
        const auto* at = m.get<SurvivorAttributes>();
        const auto* ai = m.get<SurvivorAI>();
        const auto* h = m.get<Health>();
        ASSERT_TRUE(at && ai && h);
        EXPECT_TRUE(kSurvivorLevel.contains(at->Level)) << at->Level;
        EXPECT_GE(at->Health, 1);
        EXPECT_LE(h->Value, at->Health);
        EXPECT_GE(ai->ATK, 0);
        EXPECT_GE(ai->MeleeIndex, -1);
        EXPECT_LT(ai->RemoteIndex, 4);
        for (const auto& [part, index] : skins(m))
            EXPECT_LT(index, 100) << part;
        const auto& looks = *ai->_RandomImgAttribute;
        for (int32_t look : {looks.headImgIndex, looks.upperBodyImgIndex, looks.legImgIndex})
            EXPECT_LT(look, 100);
        bool named = false;
        for (auto& l : logged)
            named |= l.find(c.member) != std::string::npos && l.find("fresh") != std::string::npos;
        EXPECT_TRUE(named) << all;
    }
}

// Continue: the saved level, straight into its scene; with a saved group it is rebuilt (the
// level is not marked as a run's first), without one (a restart after game over) the scene's
// own group plays.
TEST_F(LevelSaveTest, ContinueStartsTheSavedLevel) {
    struct Case {
        int32_t level;
        bool groupSaved;
        std::string scene;
        int32_t initial; // Level_initial afterwards (it starts at 0)
    } cases[] = {
        {0, false, "Level_0", 0}, {1, true, "Level_1", 0}, {1, false, "Level_1", 1},
        {3, true, "Level_3", 0},  {5, true, "Story", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        resetRunState();
        Save_GameControl gc{c.level};
        SaveStore::Save(&gc, "GameControl");
        Save_SurvivorGroupInfo g;
        if (c.groupSaved) g.SurvivorGroup.resize(1);
        SaveStore::Save(&g, "SurvivorGroup");
        EXPECT_EQ(LevelStart::PrepareContinue(), c.scene);
        EXPECT_EQ(GameControl::Level, c.level);
        EXPECT_EQ(GameControl::Level_initial, c.initial);
        if (c.level < 5) {
            EXPECT_EQ(DateFromGame::Day, 1); // level 5: the saved day (below)
        }
    }
    // After the last level the statistics come from the saved group: the run may have ended
    // in another process.
    resetRunState();
    Save_GameControl done{5};
    SaveStore::Save(&done, "GameControl");
    Save_SurvivorGroupInfo g;
    g.SurvivorGroup.resize(4);
    g.Day = 12;
    g.DeathCount = 3;
    g.KillZombieCount = 410;
    g.KillBossCount = 2;
    SaveStore::Save(&g, "SurvivorGroup");
    EXPECT_EQ(LevelStart::PrepareContinue(), "Story");
    EXPECT_EQ(DateFromGame::Day, 12);
    EXPECT_EQ(GroupFigures::SurvivorCount, 4);
    EXPECT_EQ(GroupFigures::DeathCount, 3);
    EXPECT_EQ(GroupFigures::KillZombieCount, 410);
    EXPECT_EQ(GroupFigures::KillBossCount, 2);
    // A new run at level 0 forgets the saved one.
    LevelStart::Prepare(0, true, true);
    EXPECT_FALSE(SaveStore::Peek<Save_GameControl>("GameControl"));
    EXPECT_FALSE(SaveStore::Peek<Save_SurvivorGroupInfo>("SurvivorGroup"));
}

TEST(ExitPointer, TurnsThroughTheSmallerAngle) {
    struct Case {
        float from, to, fraction, want;
    } cases[] = {
        {0, 90, 0.5f, 45}, {170, -170, 0.5f, 180}, {-170, 170, 0.5f, -180},
        {10, 350, 1, -10}, {0, 90, 3, 90},         {45, 45, 0.2f, 45},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Pointer::turnTowards(c.from, c.to, c.fraction), c.want, 1e-3f)
            << c.from << " -> " << c.to;
}

} // namespace
} // namespace sg::test
