/*
 * Runs a spawner scene through simulated time and checks which packs and bosses turn up. SetUp
 * writes the templates, level() builds the scene around one ZombieCreator, and each test then
 * changes static state such as the week, the indoor flag, the camera position or the live count.
 * Results are read back from scene tags and the same statics. The argument of until() is absolute
 * game time, so the times within a test must rise for a call to do anything.
 */
#include "ZombieFixture.h"

#include "flow/GameControl.h"
#include "platform/Animator.h"
#include "presentation/Camera2DFollow.h"
#include "presentation/DateFromGame.h"
#include "zombies/BossAbility.h"
#include "zombies/ZombieAI.h"
#include "zombies/ZombieCreator.h"
#include "zombies/ZombieGroup.h"

namespace sg::test {
namespace {

class ZombieCreatorTest : public ZombieTest {
  protected:
    void SetUp() override {
        ZombieTest::SetUp();
        templ("Z", kZombie);
        templ("Boss", R"({"name":"Boss","tag":"Zombie","components":[{"type":"Rigidbody2D"},
                          {"type":"ZombieAI","IsBoss":true}]})");
        // Equal ends in each range pin the draws: a pack is exactly 5 zombies and its 100 second
        // route change lies beyond the longest test. With CloseToCreat set and a range of 1, a
        // pack dropped 15 units off would stay empty unless the creator clears the flag.
        templ("Pack", R"({"name":"Pack","tag":"ZombieGroup","components":[{"type":"ZombieGroup",
                          "ZobieModel_Nomal":"Z","ZombieMaxCount":[5,5],"ChangeRouteTime":[100,100],
                          "CloseToCreat":true,"CloseCreatRange":1}]})");
        // Nothing leads back out of Show, so once the trigger has fired bannerPlayed() stays true
        // and can be checked late.
        write("animations/Banner.json", R"({"parameters":{"Play":"trigger"},"default":"Idle",
              "states":{"Idle":{"clip":"Idle"},"Show":{"clip":"Idle"}},
              "clips":{"Idle":{"length":1,"tracks":[]}},
              "transitions":[{"from":"Idle","to":"Show","when":{"Play":true}}]})");
    }
    // The text in extra is pasted after the last entity, so a non-empty value must begin with a
    // comma. A bossMax of 0 sets no ceiling: the weekly test has two bosses alive at once with it.
    void level(int cap, const std::string& extra = "", int bossMax = 0) {
        load(R"({"name":"Spawner","components":[{"type":"ZombieCreator","ZombieGroup":"Pack",
                   "BossCount_Max":)" +
             std::to_string(bossMax) + R"(,"ZombieCount_Show":)" + std::to_string(cap) +
             R"(,"_CreatDistance":15,"_DestroyDistance":40,"_MoveRange":6,
                   "ResultTime":1,"CreatTime":[1000,1000],"CreatWaitingTime":[1,1],"BossList":["Boss"]}]},
                 {"name":"CreatorRoom"},
                 {"name":"BossComing_","components":[{"type":"Animator","controller":"Banner"}]})" +
             extra);
    }
    // Adds the IsBoss flag as 0 or 1. The component pointer is used unchecked, so every entity
    // tagged Zombie in these scenes needs a ZombieAI.
    static int bosses() {
        int n = 0;
        for (Entity z : Scene::current().findAllWithTag("Zombie", true))
            n += z.get<ZombieAI>()->IsBoss;
        return n;
    }
    static bool bannerPlayed() { return find("BossComing_").get<Animator>()->isState("Show"); }
};

TEST_F(ZombieCreatorTest, DropsPacksOnTheRingWhileUnderTheCapWhateverTheirSize) {
    // An off-centre camera tells a ring around the camera from one around the world origin.
    Camera2DFollow::CameraPostion = {3, 4};
    level(20);
    frames(1);
    auto packs = Scene::current().findAllWithTag("ZombieGroup");
    ASSERT_EQ(packs.size(), 1u);
    EXPECT_NEAR(Vec2::distance(packs[0].position().xy(), {3, 4}), 15.0f, 1e-3f);
    EXPECT_FALSE(packs[0].get<ZombieGroup>()->CloseToCreat); // cleared: it fills at once
    frames(1);
    EXPECT_EQ(ZombieCreator::ZombieCount, 5);

    // 18 is under the cap of 20, so one more full pack is let in and the count ends at 18 + 5 =
    // 23. The cap decides whether a pack may come, not how many zombies it holds.
    ZombieCreator::ZombieCount = 18;
    until(1.1f);
    EXPECT_EQ(Scene::current().findAllWithTag("ZombieGroup").size(), 2u);
    EXPECT_EQ(ZombieCreator::ZombieCount, 23);
    until(3.2f);
    EXPECT_EQ(Scene::current().findAllWithTag("ZombieGroup").size(), 2u); // at the cap

    ZombieCreator::ZombieCount = -7; // more removals than counted zombies
    frames(1);
    EXPECT_GE(ZombieCreator::ZombieCount, 0);
    // The position is static and outlives the scene, so it goes back to the origin for later
    // tests.
    Camera2DFollow::CameraPostion = {0, 0};
}

TEST_F(ZombieCreatorTest, ABossComesOncePerNewWeekAndIsAnnounced) {
    level(0);
    frames(2);
    EXPECT_EQ(bosses(), 0);
    DateFromGame::Week = 2;
    // The two checks bracket the announcement: the boss is there by 0.3 s with the banner still
    // idle, and the banner has played by 0.7 s.
    until(0.3f);
    EXPECT_EQ(bosses(), 1);
    EXPECT_FALSE(bannerPlayed());
    until(0.7f);
    EXPECT_TRUE(bannerPlayed());
    // The week stays at 2 here, so a second boss would mean the same week was used twice.
    until(3);
    EXPECT_EQ(bosses(), 1);
    DateFromGame::Week = 4; // two weeks at once: still one boss
    until(5);
    EXPECT_EQ(bosses(), 2);
    EXPECT_EQ(ZombieAI::BossSpawnedCount, 2);
}

TEST_F(ZombieCreatorTest, NoNewBossWhileTheCeilingIsAlive) {
    level(0, "", 1);
    frames(2);
    DateFromGame::Week = 2;
    until(1);
    ASSERT_EQ(bosses(), 1);
    DateFromGame::Week = 3;
    until(2);
    EXPECT_EQ(bosses(), 1); // the week's boss is skipped, not kept for later
    // Removing the boss frees the ceiling of 1. If week 3 had been stored, its boss would appear
    // by 3 s; only the change to week 4 brings one.
    for (Entity z : Scene::current().findAllWithTag("Zombie"))
        z.destroy();
    until(3);
    EXPECT_EQ(bosses(), 0);
    DateFromGame::Week = 4;
    until(4);
    EXPECT_EQ(bosses(), 1);
}

TEST_F(ZombieCreatorTest, AnEmitterBossThrowsPacksOnlyUnderItsLiveCount) {
    load(R"({"name":"Emitter","components":[{"type":"BossAbility","ZombieEmitterGroup":"Pack",
                                              "EmitWhileBelow":10}]})");
    frames(1);
    auto* ability = find("Emitter").get<BossAbility>();
    struct Case {
        // The cases share one scene and packs add up, so their order matters: 9 is below 10 and
        // throws the first, 10 is not below and leaves 1, 0 throws the second.
        int32_t live;
        size_t packs;
    } cases[] = {{9, 1}, {10, 1}, {0, 2}};
    for (const Case& c : cases) {
        ZombieCreator::ZombieCount = c.live;
        ability->ZombieEmission();
        EXPECT_EQ(Scene::current().findAllWithTag("ZombieGroup").size(), c.packs) << c.live;
    }
}

TEST_F(ZombieCreatorTest, ABossDueWhileARoomExistsIsRetriedUntilItCan) {
    level(0, R"(,{"name":"Room","components":[]})");
    // The room counts as existing by being a child of CreatorRoom, so it must be parented before
    // the week changes.
    find("Room").setParent(find("CreatorRoom"));
    frames(2);
    DateFromGame::Week = 2;
    until(3);
    EXPECT_EQ(bosses(), 0);
    find("Room").destroy();
    until(3.7f);
    EXPECT_EQ(bosses(), 1);
    // The retry has to stop after it succeeds, or more bosses would follow by 6 s.
    until(6);
    EXPECT_EQ(bosses(), 1);
}

TEST_F(ZombieCreatorTest, WeeksPassingIndoorsBringOneBossOnReturn) {
    level(0);
    frames(2);
    GameControl::IsIndoor = true;
    DateFromGame::Week = 2;
    until(1);
    // Two week changes pass while indoors, yet the return outdoors must bring one boss, not one
    // for each week.
    DateFromGame::Week = 3;
    until(2);
    EXPECT_EQ(bosses(), 0);
    GameControl::IsIndoor = false;
    until(4);
    EXPECT_EQ(bosses(), 1);
}

} // namespace
} // namespace sg::test
