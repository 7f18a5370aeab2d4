// Random body parts and professions: which picture goes where, what is recorded, what a risen
// survivor's zombie wears.
#include "CombatFixture.h"

#include "combat/Health.h"
#include "platform/Rendering.h"
#include "presentation/DateFromGame.h"
#include "survivors/ProfessionAppearance.h"
#include "survivors/RandomImage.h"
#include "survivors/RandomImgAttribute.h"
#include "survivors/SurvivorAI.h"
#include "zombies/ZombieAI.h"

namespace sg::test {
namespace {

// Builds a JSON array whose names carry their own index, so list("m", 2) is ["m0","m1"] and a
// sprite name seen later tells which entry was picked. A count of 0 gives an empty array.
std::string list(const std::string& prefix, int n) {
    std::string s = "[";
    for (int i = 0; i < n; ++i)
        s += (i ? ",\"" : "\"") + prefix + std::to_string(i) + "\"";
    return s + "]";
}

std::string sprite(const std::string& name) {
    return R"({"name":")" + name + R"(","components":[{"type":"SpriteRenderer"}]})";
}

// A survivor whose head has 12 male and 12 female pictures in 4 styles, 6 legs, 8 bodies.
std::string survivorScene(const std::string& appearance, const std::string& head) {
    // Both arguments are pasted inside a component object that is already open, so each must be
    // empty or start with a comma. The head's 12 pictures over ListCount 4 make 3 a style, one for
    // each child. The legs share one picture between two children, and the upper body draws on its
    // own renderer.
    return R"({"entities":[{"name":"S","tag":"Survivor","components":[
        {"type":"SurvivorAI"},{"type":"ProfessionAppearance")" +
           appearance + R"(}],
      "children":[{"name":"Body","children":[
        {"name":"Head","components":[{"type":"RandomImage","ListCount":4,"SpriteList":)" +
           list("m", 12) + R"(,"FemaleSpriteList":)" + list("f", 12) + head + R"(}],
         "children":[)" +
           sprite("H0") + "," + sprite("H1") + "," + sprite("H2") + R"(]},
        {"name":"Leg","components":[{"type":"RandomImage","ListCount":1,"SpriteList":)" +
           list("leg", 6) + R"(,"FemaleSpriteList":)" + list("fleg", 6) + R"(}],"children":[)" +
           sprite("L0") + "," + sprite("L1") + R"(]},
        {"name":"UpperBody","components":[{"type":"SpriteRenderer"},{"type":"RandomImage","ListCount":0,
          "SpriteList":)" +
           list("body", 8) + R"(,"FemaleSpriteList":)" + list("fbody", 8) + R"(}]}]}]}]})";
}

class Looks : public CombatTest {
  protected:
    // Nothing is checked on the way, so the path must exist and its entity must carry a
    // SpriteRenderer.
    std::string pic(const std::string& path) {
        return Scene::current().findPath(path).get<SpriteRenderer>()->sprite;
    }
};

TEST_F(Looks, AHeadStyleDressesTheThreeHeadsWithConsecutivePictures) {
    // The style is fixed at 2 instead of drawn. With three pictures a style it starts at 2 * 3 =
    // 6, hence m6 to m8.
    load(survivorScene(R"(,"_Gender":"Male")", R"(,"A_IsLoad":true,"Index":2)"));
    until(0.2f);
    EXPECT_EQ(pic("S/Body/Head/H0"), "m6");
    EXPECT_EQ(pic("S/Body/Head/H1"), "m7");
    EXPECT_EQ(pic("S/Body/Head/H2"), "m8");
    // The record holds the style number, not the number of the first picture.
    EXPECT_EQ(Scene::current().find("S").get<SurvivorAI>()->_RandomImgAttribute->headImgIndex, 2);
}

TEST_F(Looks, DrawnPartsComeFromTheGendersListsAndAreRecorded) {
    // Several seeds give the draw a chance to reach both genders and different parts; each round
    // needs a fresh scene and clock, as until() counts from game time zero.
    for (int seed = 1; seed <= 6; ++seed) {
        restart(uint64_t(seed));
        load(survivorScene("", ""));
        until(0.2f);
        Entity s = Scene::current().find("S");
        Gender g = s.get<ProfessionAppearance>()->_Gender;
        // The scene names no gender, so one must have been drawn by now; the expected prefixes
        // below depend on it.
        ASSERT_NE(g, Gender::Unknown);
        auto rec = s.get<SurvivorAI>()->_RandomImgAttribute;
        std::string f = g == Gender::Female ? "f" : "";
        std::string legs = (f.empty() ? "leg" : "fleg") + std::to_string(rec->legImgIndex);
        // Both legs must show the same picture, the one whose index was recorded.
        EXPECT_EQ(pic("S/Body/Leg/L0"), legs);
        EXPECT_EQ(pic("S/Body/Leg/L1"), legs);
        EXPECT_EQ(pic("S/Body/UpperBody"),
                  (f.empty() ? "body" : "fbody") + std::to_string(rec->upperBodyImgIndex));
        // H1 is the middle head of its style, so style 2 would show picture 2 * 3 + 1 = 7.
        EXPECT_EQ(pic("S/Body/Head/H1"),
                  (f.empty() ? "m" : "f") + std::to_string(rec->headImgIndex * 3 + 1));
        // The component's own Index has to agree with the record, since the two are separate
        // copies of the choice.
        EXPECT_EQ(s.find("Body/Head").get<RandomImage>()->Index, rec->headImgIndex);
    }
}

TEST_F(Looks, ARestoredSurvivorKeepsItsSavedParts) {
    load(survivorScene(R"(,"_Gender":"Female","A_DontRadnomSkin":true)", R"(,"Index":3)"));
    // survivorScene can only set values on the head, so the other saved indices are written here,
    // after loading but before the first frame runs.
    Scene::current().findPath("S/Body/Leg").get<RandomImage>()->Index = 4;
    Scene::current().findPath("S/Body/UpperBody").get<RandomImage>()->Index = 7;
    until(0.2f);
    // Style 3 starts at 3 * 3 = 9, while leg and body indices name their picture directly.
    EXPECT_EQ(pic("S/Body/Head/H0"), "f9");
    EXPECT_EQ(pic("S/Body/Leg/L1"), "fleg4");
    EXPECT_EQ(pic("S/Body/UpperBody"), "fbody7");
}

TEST_F(Looks, ARisenSurvivorWearsTheZombieVersionsOfItsChoices) {
    load(
        R"({"entities":[{"name":"Z","tag":"Zombie","components":[{"type":"ZombieAI"},{"type":"Z_ProfessionAppearance"}],
      "children":[{"name":"Body","children":[
        {"name":"Head","components":[{"type":"RandomImage","IsSurvivor":false,"ListCount":8,
          "SpriteList":)" +
        list("zd", 16) + R"(,"EvilDeadList":)" + list("z", 16) + R"(}],"children":[)" +
        sprite("Head_Day") + "," + sprite("Head_Night") + R"(]},
        {"name":"Leg","components":[{"type":"RandomImage","IsSurvivor":false,"ListCount":1,"SpriteList":)" +
        list("zl", 6) + R"(,"EvilDeadList":)" + list("l", 6) + R"(}],"children":[)" + sprite("L0") +
        R"(]},
        {"name":"UpperBody","components":[{"type":"SpriteRenderer"},{"type":"RandomImage","IsSurvivor":false,
          "ListCount":0,"SpriteList":)" +
        list("zb", 8) + R"(,"EvilDeadList":)" + list("b", 8) + R"(}]}]}]}]})");
    // All of this must be in place before the first frame, because the parts are chosen once the
    // scene starts to run.
    auto* z = Scene::current().find("Z").get<ZombieAI>();
    z->IsSurvivorChange = true;
    z->_RandomImgAttribute = RandomImgAttribute::make();
    z->_RandomImgAttribute->headImgIndex = 2;
    z->_RandomImgAttribute->upperBodyImgIndex = 5;
    z->_RandomImgAttribute->legImgIndex = 1;
    until(0.2f);
    // The names must come from EvilDeadList, not from the "zd", "zb" and "zl" lists. The head has
    // 16 pictures in 8 styles, two each, so style 2 gives 2 * 2 = 4 for day and 5 for night.
    EXPECT_EQ(pic("Z/Body/Head/Head_Day"), "z4");
    EXPECT_EQ(pic("Z/Body/Head/Head_Night"), "z5");
    EXPECT_EQ(pic("Z/Body/UpperBody"), "b5");
    EXPECT_EQ(pic("Z/Body/Leg/L0"), "l1");
}

TEST_F(Looks, AZombiesNightHeadComesAtDuskAndGoesAtDawn) {
    load(
        R"({"entities":[{"name":"Z","tag":"Zombie","components":[{"type":"ZombieAI"},{"type":"Z_ProfessionAppearance"}],
      "children":[{"name":"Body","children":[
        {"name":"Head","components":[{"type":"RandomImage","IsSurvivor":false,"NightChange":true,
          "ListCount":8,"A_IsLoad":true,"Index":3,"SpriteList":)" +
        list("zd", 16) + R"(}],"children":[)" + sprite("Head_Day") + "," + sprite("Head_Night") +
        R"(]}]}]}]})");
    until(0.2f);
    // Style 3 of two pictures each: 3 * 2 = 6 by day and 7 by night.
    EXPECT_EQ(pic("Z/Body/Head/Head_Day"), "zd6");
    EXPECT_EQ(pic("Z/Body/Head/Head_Night"), "zd7");
    struct Step {
        bool night;
        const char* day; // what the day head shows a tick later
    };
    // Night comes twice in a row to show that the head does not move on to a further picture, and
    // once more after a day to show that the change can be repeated.
    const Step steps[] = {{true, "zd7"}, {true, "zd7"}, {false, "zd6"}, {true, "zd7"}};
    for (const Step& s : steps) {
        DateFromGame::IsNight = s.night;
        // The wait is counted from the current time because the clock runs on through the steps.
        until(Time::time() + 0.11f);
        EXPECT_EQ(pic("Z/Body/Head/Head_Day"), s.day) << s.night;
    }
    // The last step leaves this static flag at night.
    DateFromGame::IsNight = false;
}

TEST_F(Looks, ARestoredRangedVariantGetsItsWeaponBackInTheFirstFrame) {
    load(groupScene(
        R"({"template":"Survivor_Normal","name":"R","set":{"SurvivorAI.RemoteIndex":3}})", 30, 0));
    frames(1);
    Entity slot = Scene::current().find("R").find("Body/Weapon/Remote");
    // Exactly one weapon: an empty slot would make child(0) meaningless, and a second child would
    // mean that the weapon was given twice.
    ASSERT_EQ(slot.childCount(), 1);
    EXPECT_EQ(slot.child(0).name(), "Weapon_MachineGun"); // variant 3 of the ranged drop
}

} // namespace
} // namespace sg::test
