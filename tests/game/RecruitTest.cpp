/*
 * Runs small scenes against the clock to check how wild survivors appear, vanish and join the
 * group. A creator adds free ones around the camera under two limits and publishes the distance
 * beyond which they are removed; room markers roll once for a zombie pack, a stranded survivor or
 * nothing, then disappear. Joining is driven by clearing IsWild, after which tag, layer, parent
 * and recruit count follow, and the recruit's profession is left in a static for the banner to
 * pick up. Camera position, indoor flag and group size are statics that the tests set themselves.
 */
#include "GameFixture.h"

#include "combat/Health.h"
#include "flow/GameControl.h"
#include "flow/GroupFigures.h"
#include "platform/Animator.h"
#include "platform/Physics2D.h"
#include "platform/Rendering.h"
#include "presentation/Camera2DFollow.h"
#include "survivors/ProfessionAppearance.h"
#include "survivors/RoleCreator.h"
#include "survivors/SurvivorAI.h"
#include "survivors/UI_GetRole.h"
#include "survivors/WildSurvivorCreator.h"
#include "zombies/ZombieGroup.h"

namespace sg::test {
namespace {

// The game's own templates, animations and physics layers beside the test's scenes.
class RecruitTest : public GameTest {
  protected:
    // The base set-up comes first because the templates are written below its directory. The cache
    // is cleared last, so that the Wild template is read from the file just written and not from
    // an earlier load.
    void SetUp() override {
        GameTest::SetUp();
        linkShippedContent();
        // A stand-in wild survivor: the wild state without the looks.
        templ("Wild", R"({"name":"Wild","tag":"WildSurvivor","layer":"WildSurvivor",
                          "components":[{"type":"SurvivorAI","IsWild":true}]})");
        Content::clearCache();
    }
    void TearDown() override {
        // The camera position is static and outlives a scene. The ring test moves it to (3, 4),
        // while the distance cases measure from the origin.
        Camera2DFollow::CameraPostion = {0, 0};
        GameTest::TearDown();
    }
    void templ(const std::string& name, const std::string& json) {
        std::ofstream(dir / "templates" / (name + ".json")) << json;
    }
    // With notRelease set the survivor belongs to a room: it is left out of freeWildSurvivors and
    // is not removed for being far away.
    static std::string wild(Vec2 at, bool notRelease) {
        return R"({"template":"Wild","position":[)" + std::to_string(at.x) + "," +
               std::to_string(at.y) + R"(],"set":{"SurvivorAI.NotRelease":)" +
               (notRelease ? "true" : "false") + "}}";
    }
    // A creator that checks every second, 6 units out, with the given limits.
    static std::string creator(int show, int max) {
        return R"({"name":"Creator","components":[{"type":"WildSurvivorCreator","Survivor":"Wild",
                   "SurvivorCount_Max":)" +
               std::to_string(max) + R"(,"WildSurvivorCount_Show":)" + std::to_string(show) +
               R"(,"_CreatDistance":6,"_DestroyDistance":20,"ResultTime":1}]})";
    }
    static size_t freeWild() { return WildSurvivorCreator::freeWildSurvivors().size(); }
};

struct LimitCase {
    const char* name;
    // show caps the free wild survivors alone, max caps them together with the group. With show 5,
    // max 8 and a group of 6, creation stops at two, because 6 + 2 reaches 8 before the show limit
    // matters. freeWild and roomWild are the numbers placed in the scene beforehand.
    int show, max, group, freeWild, roomWild;
    std::vector<size_t> afterChecks; // free wild survivors after each check
};
// GoogleTest finds this overload by argument type and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}

class CreatorLimits : public RecruitTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(CreatorLimits, OnePerCheckUnderBothLimits) {
    const LimitCase& c = GetParam();
    std::string roles;
    for (int i = 0; i < c.freeWild; ++i)
        roles += "," + wild({float(i), 1}, false);
    for (int i = 0; i < c.roomWild; ++i)
        roles += "," + wild({float(i), -1}, true);
    load("L", R"({"entities":[)" + creator(c.show, c.max) + roles + "]}");
    GroupFigures::SurvivorCount = c.group; // no group here to count itself
    for (size_t i = 0; i < c.afterChecks.size(); ++i) {
        // The first check comes at once and the others a second apart, so sampling at 0.5, 1.5,
        // 2.5 lands midway between checks and small timing shifts do not change the count.
        until(0.5f + float(i));
        EXPECT_EQ(freeWild(), c.afterChecks[i]) << "after check " << i + 1;
    }
    // FillsUpToTheShowLimit, for example, ends at 3 free plus 5 in the group, a total of 8.
    // RoomSurvivorsDoNotCount gives 8 too, since its six room survivors are not added.
    const auto* wc = Scene::current().find("Creator").get<WildSurvivorCreator>();
    // Every table ends on a check that created nothing, so its total is what stands.
    EXPECT_EQ(wc->A_AllCount, int32_t(c.afterChecks.back()) + c.group);
}

// In RoomSurvivorsDoNotCount the group of 5 and the 6 room survivors would make 11 and pass the
// limit of 10, so nothing could be created if they counted. Growth up to 3 shows that they weigh
// on neither limit.
INSTANTIATE_TEST_SUITE_P(
    Recruit, CreatorLimits,
    ::testing::Values(LimitCase{"ShowLimitReached", 3, 20, 5, 3, 0, {3, 3, 3}},
                      LimitCase{"FillsUpToTheShowLimit", 3, 20, 5, 0, 0, {1, 2, 3, 3}},
                      LimitCase{"PopulationLimitReached", 3, 8, 8, 0, 0, {0, 0, 0}},
                      LimitCase{"PopulationLimitStopsFirst", 5, 8, 6, 0, 0, {1, 2, 2}},
                      LimitCase{"RoomSurvivorsDoNotCount", 3, 10, 5, 0, 6, {1, 2, 3, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecruitTest, CreatesOnTheRingAroundTheViewAndNothingIndoors) {
    Camera2DFollow::CameraPostion = {3, 4};
    // Set before the load because the first check comes at once. The creator keeps running while
    // indoors, and the three seconds after the flag is cleared are enough for three creations.
    GameControl::IsIndoor = true;
    load("L", R"({"entities":[)" + creator(3, 20) + "]}");
    until(2.5f);
    EXPECT_EQ(freeWild(), 0u);
    GameControl::IsIndoor = false;
    until(5.5f);
    auto made = WildSurvivorCreator::freeWildSurvivors();
    ASSERT_EQ(made.size(), 3u);
    for (Entity w : made) {
        // The ring is centred on the camera, not on the world origin or on the creator.
        EXPECT_NEAR(Vec2::distance(w.position().xy(), {3, 4}), 6.0f, 1e-3f);
        EXPECT_FALSE(w.parent());
    }
}

TEST_F(RecruitTest, OutdoorRecruitsAreDrawnFromTheListedProfessions) {
    // Big bodies for the strong ones, the ordinary template for the others.
    templ("BigWild", R"({"name":"BigWild","tag":"WildSurvivor","layer":"WildSurvivor",
                         "components":[{"type":"SurvivorAI","IsWild":true},
                                       {"type":"ProfessionAppearance"}]})");
    // Replaces the plain Wild template from SetUp, which has no ProfessionAppearance to hold the
    // drawn profession. The cache has to be cleared again afterwards for the new version to be
    // used.
    templ("Wild", R"({"name":"Wild","tag":"WildSurvivor","layer":"WildSurvivor",
                      "components":[{"type":"SurvivorAI","IsWild":true},
                                    {"type":"ProfessionAppearance"}]})");
    Content::clearCache();
    load("L", R"({"entities":[{"name":"Creator","components":[{"type":"WildSurvivorCreator",
        "Survivor":"Wild","BigSurvivor":"BigWild","SurvivorCount_Max":40,
        "WildSurvivorCount_Show":12,"_CreatDistance":6,"_DestroyDistance":20,"ResultTime":1,
        "_Profession":["Cook","Strong"]}]}]})");
    // One creation per check, at 0, 1, up to 11 seconds, makes twelve, which is also the show
    // limit. The population limit of 40 stays out of the way.
    until(11.5f);
    auto made = WildSurvivorCreator::freeWildSurvivors();
    ASSERT_EQ(made.size(), 12u);
    int cooks = 0, strong = 0;
    for (Entity w : made) {
        Profession p = w.get<ProfessionAppearance>()->_Profession;
        ASSERT_TRUE(p == Profession::Cook || p == Profession::Strong);
        // A created survivor carries its template's name, which tells here which of the two bodies
        // was chosen.
        EXPECT_EQ(w.name(), p == Profession::Strong ? "BigWild" : "Wild");
        (p == Profession::Cook ? cooks : strong) += 1;
    }
    EXPECT_GT(cooks, 0);
    EXPECT_GT(strong, 0);
}

struct DistanceCase {
    const char* name;
    bool creator; // publishes a destroy distance of 20
    bool notRelease;
    float at; // distance from the camera
    bool removed;
};
void PrintTo(const DistanceCase& c, std::ostream* os) {
    *os << c.name;
}

class WildDistance : public RecruitTest, public ::testing::WithParamInterface<DistanceCase> {};

TEST_P(WildDistance, FarWildSurvivorsGoAtTheirSlowTick) {
    const DistanceCase& c = GetParam();
    // 99 is far above the creator's maximum of 20, so the survivor placed by the test is the only
    // one that findWithTag can return.
    GroupFigures::SurvivorCount = 99; // the creator adds none of its own
    load("L", R"({"entities":[)" + (c.creator ? creator(3, 20) + "," : std::string()) +
                  wild({c.at, 0}, c.notRelease) + "]}");
    // Without a creator the distance is 0, which means no removal at all and not removal at any
    // distance: FarWithoutACreator stays although 21 is more than 0.
    EXPECT_EQ(WildSurvivorCreator::DestroyDistance, c.creator ? 20 : 0);
    Entity w = Scene::current().findWithTag("WildSurvivor");
    // Removal is not tested every frame. The survivor must still be there at 0.4 s even when it is
    // too far away, and the tick that removes it falls before 0.7 s.
    until(0.4f); // before the first slow tick
    ASSERT_TRUE(w.valid());
    until(0.7f);
    EXPECT_EQ(!w.valid(), c.removed);
}

INSTANTIATE_TEST_SUITE_P(Recruit, WildDistance,
                         ::testing::Values(DistanceCase{"Near", true, false, 19, false},
                                           DistanceCase{"Far", true, false, 21, true},
                                           DistanceCase{"FarInARoom", true, true, 21, false},
                                           DistanceCase{"FarWithoutACreator", false, false, 21,
                                                        false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecruitTest, AJoinedSurvivorIsAMemberOnTheSurvivorLayer) {
    load("L", levelScene("", 10, 10,
                         R"(,{"template":"Survivor_Normal_Wild","name":"Stray","position":[2,0],
                             "set":{"ProfessionAppearance._Profession":"Knight"}})"));
    Entity stray = Scene::current().find("Stray");
    until(1.0f);
    ASSERT_EQ(stray.layer(), Physics2D::layer("WildSurvivor"));
    auto survivorMask = Physics2D::layerMask({"Survivor"});
    // The ray runs straight through the stray at (2, 0) but finds nothing, because its body is
    // still on the wild layer. The same ray is cast again after joining and must then hit it.
    EXPECT_FALSE(Physics2D::raycast({2, -3}, {2, 3}, survivorMask));

    stray.get<SurvivorAI>()->IsWild = false; // collected
    frames(2);
    EXPECT_EQ(stray.tag(), "Survivor");
    EXPECT_EQ(stray.layer(), Physics2D::layer("Survivor"));
    EXPECT_EQ(stray.parent().name(), "SurvivorGroup");
    EXPECT_EQ(WildSurvivorCreator::RecruitCount, 1);
    EXPECT_EQ(UI_GetRole::_Profession, Profession::Knight); // no banner here to take it
    // Its body answers as a survivor's now, to zombies and sensors alike.
    auto hit = Physics2D::raycast({2, -3}, {2, 3}, survivorMask);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->entity, stray);
}

struct BannerCase {
    Profession recruit;
    const char* picture; // none: the banner stays as it was
};

TEST_F(RecruitTest, TheBannerShowsOnlyTheFourSpecialRecruits) {
    const BannerCase cases[] = {{Profession::CKS, "ui/recruit_CKS"},
                                {Profession::Knight, "ui/recruit_Knight"},
                                {Profession::HammerMan, "ui/recruit_HammerMan"},
                                {Profession::MachineGunner, "ui/recruit_MachineGunner"},
                                {Profession::Cook, nullptr},
                                {Profession::Strong, nullptr},
                                {Profession::Dog, nullptr}};
    for (const BannerCase& c : cases) {
        SCOPED_TRACE(int(c.recruit));
        // Loaded afresh for each case, so that a picture or a running Show state from the previous
        // recruit cannot carry over.
        load("L", R"({"entities":[{"template":"UI_GetRole","name":"Banner"}]})");
        frames(1);
        Entity banner = Scene::current().find("Banner");
        auto* img = banner.find("RoleImg").get<SpriteRenderer>();
        UI_GetRole::_Profession = c.recruit;
        frames(2);
        // The banner takes the value and puts Normal back even for a recruit it has no picture
        // for; otherwise that recruit would stay pending.
        EXPECT_EQ(UI_GetRole::_Profession, Profession::Normal);
        EXPECT_EQ(img->sprite, c.picture ? c.picture : "");
        EXPECT_EQ(banner.get<Animator>()->isState("Show"), c.picture != nullptr);
    }
}

TEST_F(RecruitTest, TheShippedCreatorAndMarkerTemplatesWork) {
    load("L", levelScene("", 10, 10, R"(,{"template":"WildSurvivorCreator"},
        {"name":"Room","children":[{"template":"RoleCreator_Room","name":"Spot"}]})"));
    EXPECT_EQ(WildSurvivorCreator::DestroyDistance, 24);
    frames(2);
    EXPECT_FALSE(Scene::current().find("Spot"));
    // The marker's roll is random, but it cannot disturb this count: a survivor it leaves belongs
    // to the room and is not free.
    EXPECT_EQ(freeWild(), 1u); // the creator's first check, at once
}

TEST(RoleCreatorRoll, PackChanceFirstThenSurvivorsThenNothing) {
    using O = RoleCreator::Outcome;
    // Both bounds are inclusive and the second chance is added to the first: with 30 and 20, rolls
    // up to 30 give a pack and rolls up to 50 a survivor.
    const std::pair<int, O> rolls[] = {{0, O::Pack},      {30, O::Pack},    {31, O::Survivor},
                                       {50, O::Survivor}, {51, O::Nothing}, {100, O::Nothing}};
    for (auto [roll, want] : rolls)
        EXPECT_EQ(RoleCreator::outcome(roll, 30, 20), want) << roll;
}

TEST_F(RecruitTest, AMarkerLeavesAPackAStrandedSurvivorOrNothing) {
    // Since a roll of 0 meets a chance of 0, -1 is what rules a pack out. A survivor chance of 101
    // then makes up for it: -1 + 101 = 100 covers the highest roll.
    auto marker = [](int zombies, int survivors, const char* professions) {
        return std::string(R"({"name":"Room","children":[{"name":"Spot","position":[1,2],
            "components":[{"type":"RoleCreator","ZombieGroupPrefab":"ZombieGroup_Indoor",
            "ZombieProbability":)") +
               std::to_string(zombies) + R"(,"ZombieCount":[3,3.5],
            "SurvivorPrefab":"Wild","BigSurvivorPrefab":"Survivor_Big_Wild","SurvivorProbability":)" +
               std::to_string(survivors) + R"(,"_Profession":)" + professions + "}]}]}";
    };
    // Certain pack: sized by the marker on its own copy, in the marker's room.
    load("L", R"({"entities":[)" + marker(100, 0, "[]") + "]}");
    frames(1);
    EXPECT_FALSE(Scene::current().find("Spot"));
    Entity pack = Scene::current().findWithTag("ZombieGroup");
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack.parent().name(), "Room");
    EXPECT_EQ(pack.position().xy(), Vec2(1, 2));
    // The range from 3 to 3.5 holds just one whole number, so the pack must have exactly three
    // zombies once it has filled.
    EXPECT_EQ(pack.get<ZombieGroup>()->ZombieMaxCount, Vec2(3, 3.5f));
    frames(2);
    EXPECT_EQ(pack.childCount(), 3);

    // Certain survivor, always a strongman: the large body, kept by its room.
    load("L", R"({"entities":[)" + marker(-1, 101, R"(["Strong"])") + "]}");
    frames(1);
    Entity big = Scene::current().findWithTag("WildSurvivor");
    ASSERT_TRUE(big);
    EXPECT_EQ(big.parent().name(), "Room");
    EXPECT_TRUE(big.get<ProfessionAppearance>()->IsBigSurvivor);
    EXPECT_EQ(big.get<ProfessionAppearance>()->_Profession, Profession::Strong);
    EXPECT_TRUE(big.get<SurvivorAI>()->NotRelease);
    EXPECT_TRUE(big.get<Health>()->DontDestroy);
    // NotRelease keeps the stranded survivor out of the free list, so it takes no place from those
    // a creator may add outdoors.
    EXPECT_EQ(freeWild(), 0u);

    // No chance of either.
    load("L", R"({"entities":[)" + marker(-1, 0, "[]") + "]}");
    frames(1);
    EXPECT_FALSE(Scene::current().find("Spot"));
    EXPECT_EQ(Scene::current().find("Room").childCount(), 0);

    // A survivor chance with no profession to draw is caught when the room is built.
    EXPECT_THROW(load("L", R"({"entities":[)" + marker(0, 50, "[]") + "]}"), ContentError);
}

} // namespace
} // namespace sg::test
