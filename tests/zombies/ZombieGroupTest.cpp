/*
 * Checks a pack's life: how its size and elite share are rolled, how members appear at once, by
 * emitter or when the camera nears, where they patrol, and when the empty pack goes. Scenes are
 * built from pack(), which fixes the random ranges so the expected numbers are exact. The live
 * count, the camera position and the patrol range are statics shared with the creator, so tests
 * set them before the frames that read them.
 */
#include "ZombieFixture.h"

#include "combat/Health.h"
#include "platform/Physics2D.h"
#include "presentation/Camera2DFollow.h"
#include "zombies/RandomMove.h"
#include "zombies/ZombieAI.h"
#include "zombies/ZombieCreator.h"
#include "zombies/ZombieGroup.h"

namespace sg::test {
namespace {

TEST(ZombieGroupRolls, PackSizeAndEliteCountAreTruncated) {
    struct Size {
        Vec2 range;
        int32_t size;
    } sizes[] = {{{3, 3}, 3}, {{5.99f, 5.99f}, 5}, {{6, 6}, 6}, {{0.5f, 0.5f}, 0}};
    // Both ends of the range are equal, so the roll is certain and only the cut to a whole number
    // is tested: 5.99 gives 5, not 6.
    for (const Size& s : sizes)
        EXPECT_EQ(ZombieGroup::rollSize(s.range), s.size) << s.range.x;
    struct Elite {
        float percent;
        int32_t size, elites;
    } elites[] = {{0, 5, 0},  {19.9f, 5, 0}, {20, 5, 1}, {39.9f, 5, 1},
                  {40, 5, 2}, {50, 5, 2},    {50, 3, 1}, {10, 9, 0}};
    // The share is cut down as well: 19.9% of 5 is 0.995 and gives 0, 50% of 3 is 1.5 and gives 1.
    for (const Elite& e : elites)
        EXPECT_EQ(ZombieGroup::rollElites({e.percent, e.percent}, e.size), e.elites)
            << e.percent << "% of " << e.size;
}

class ZombieGroupTest : public ZombieTest {
  protected:
    void SetUp() override {
        ZombieTest::SetUp();
        templ("Z", kZombie);
        templ(
            "Elite",
            R"({"name":"E","tag":"Zombie","components":[{"type":"Rigidbody2D"},{"type":"ZombieAI"},
                  {"type":"Health","MaxHealth":10}]})");
        // RandomMove lets the patrol test read each member's target, and Health lets the removal
        // test kill by setting Value to 0.
        templ(
            "Walker",
            R"({"name":"W","tag":"Zombie","components":[{"type":"Rigidbody2D","mass":1},{"type":"ZombieAI"},
                  {"type":"RandomMove"},{"type":"Health","MaxHealth":10}]})");
    }
    // The fields text closes the component after a comma, so it must not be empty or end in a
    // comma. ChangeRouteTime is pinned to 3 seconds, which the route and empty-pack tests rely on.
    static std::string pack(const std::string& name, const std::string& fields,
                            Vec2 at = {20, 20}) {
        return R"({"name":")" + name + R"(","tag":"ZombieGroup","position":[)" +
               std::to_string(at.x) + "," + std::to_string(at.y) +
               R"(],"components":[{"type":"ZombieGroup","ZobieModel_Nomal":"Walker",
                 "ZombieModel_Elite":["Elite"],"ChangeRouteTime":[3,3],)" +
               fields + "}]}";
    }
    static ZombieGroup* group(const std::string& name) { return find(name).get<ZombieGroup>(); }
    // An A_EliteIndex of 0 or more marks an elite; ordinary members hold a negative one.
    static int elites(Entity p) {
        int n = 0;
        for (Entity z : p.children())
            n += z.get<ZombieAI>()->A_EliteIndex >= 0;
        return n;
    }
};

TEST_F(ZombieGroupTest, SetUpCreatesItsMembersAroundItselfWithTheirShareOfElites) {
    load(pack("P", R"("ZombieMaxCount":[5,5],"EliteRatio":[40,40],"DontDestroy":true)"));
    frames(1);
    Entity p = find("P");
    ASSERT_EQ(p.childCount(), 5);
    // 40% of 5 is exactly 2. The checks below also show the pack's DontDestroy flag being handed
    // to its members' Health.
    EXPECT_EQ(elites(p), 2);
    EXPECT_EQ(group("P")->ZombieCount, 5);
    for (Entity z : p.children()) {
        EXPECT_LE(z.localPosition().xy().magnitude(), 1.0f);
        EXPECT_TRUE(z.get<Health>()->DontDestroy);
    }
}

// The live count: raised by a pack's full size at set-up (an emitter's too, before any is
// released), but not for packs that do not count.
TEST_F(ZombieGroupTest, LiveCountIsRaisedByCountedPacksOnly) {
    struct Case {
        const char* fields;
        int32_t raised;
    } cases[] = {
        {R"("ZombieMaxCount":[4,4])", 4},
        {R"("ZombieMaxCount":[4,4],"IsEmitter":true,"EmitterPower":[0,0])", 4},
        {R"("ZombieMaxCount":[4,4],"DontCount":true)", 0},
        {R"("ZombieMaxCount":[4,4],"DontPatrol":true)", 0},
        {R"("ZombieMaxCount":[4,4],"A_IsIndoorZombie":true)", 0},
    };
    for (const Case& c : cases) {
        // The count is static, so it is zeroed for each case to measure the raise of one pack
        // alone.
        ZombieCreator::ZombieCount = 0;
        load(pack("P", c.fields));
        frames(1);
        EXPECT_EQ(ZombieCreator::ZombieCount, c.raised) << c.fields;
    }
}

TEST_F(ZombieGroupTest, LiveCountIsLoweredByEveryRemoval) {
    load(pack("Counted", R"("ZombieMaxCount":[3,3])") + "," +
         pack("Uncounted", R"("ZombieMaxCount":[2,2],"DontCount":true)"));
    frames(3); // started: a zombie at 0 before its start would begin at full health
    ASSERT_EQ(ZombieCreator::ZombieCount, 3);
    for (Entity z : find("Uncounted").children())
        z.get<Health>()->Value = 0;
    // Gives the zombies at 0 health time to be removed. Two uncounted deaths against three counted
    // zombies leave 3 - 2 = 1.
    frames(2);
    EXPECT_EQ(ZombieCreator::ZombieCount, 1); // uncounted zombies lower it too
}

TEST_F(ZombieGroupTest, AnEmitterReleasesTenASecondAndThrowsThemOut) {
    // The emitter sits at the origin so that a member's x is directly how far it was thrown
    // sideways.
    load(pack("P", R"("ZombieMaxCount":[10,10],"IsEmitter":true,"EmitterPower":[50,50])", {0, 0}));
    frames(1);
    ZombieGroup* g = group("P");
    EXPECT_EQ(g->released(), 1);
    until(0.5f);
    // One is released in the first frame and then one each 0.1 s. At 0.5 s the fifth interval may
    // or may not have completed, hence 5 or 6.
    EXPECT_GE(g->released(), 5);
    EXPECT_LE(g->released(), 6);
    until(1.05f);
    EXPECT_EQ(g->released(), 10);
    until(1.5f);
    EXPECT_EQ(find("P").childCount(), 10);
    // Pushed to the left (A_EmitterFlip +1), then stopped by the recovery.
    float meanX = 0;
    // Dividing by 10 makes this a mean only because all ten members were found just above.
    for (Entity z : find("P").children())
        meanX += z.position().x / 10;
    EXPECT_LT(meanX, -0.5f);
    until(2.8f);
    for (Entity z : find("P").children())
        EXPECT_EQ(z.get<Rigidbody2D>()->velocity(), (Vec2{0, 0}));
}

TEST_F(ZombieGroupTest, AnEmptyPackGoesAtItsNextRouteChangeUnlessDontDestroy) {
    load(pack("Gone", R"("ZombieMaxCount":[1,1])") + "," +
         pack("Kept", R"("ZombieMaxCount":[1,1],"DontDestroy":true)"));
    frames(1);
    // Each pack's only member is taken away right after set-up, so both stand empty until the
    // route change at 3 s. The checks at 2.9 and 3.1 s lie on either side of it.
    for (const char* n : {"Gone", "Kept"})
        find(n).child(0).destroy();
    until(2.9f);
    EXPECT_TRUE(find("Gone").valid());
    until(3.1f);
    EXPECT_FALSE(find("Gone").valid());
    EXPECT_TRUE(find("Kept").valid());
}

TEST_F(ZombieGroupTest, PatrolPointsLieAroundTheCameraAndMembersHeadThere) {
    ZombieCreator::MoveRange = 4;
    // The camera is far from the pack at (20, 20), so a point chosen around the pack itself would
    // fail the distance check.
    Camera2DFollow::CameraPostion = {100, -50};
    load(pack("P", R"("ZombieMaxCount":[3,3])"));
    for (int change = 0; change < 3; ++change) {
        // Samples at 0.1, 3.1 and 6.1 s, just after each new route is chosen.
        until(float(change) * 3 + 0.1f);
        Vec2 mp = group("P")->MovePoint;
        EXPECT_LE(Vec2::distance(mp, {100, -50}), 4.0f);
        // Members get one more frame to take over the pack's new point before they are compared
        // with it.
        frames(1);
        for (Entity z : find("P").children())
            EXPECT_EQ(z.get<RandomMove>()->tempPotin, mp);
    }
    Camera2DFollow::CameraPostion = {0, 0};
}

TEST_F(ZombieGroupTest, ACloseToCreatPackWaitsForTheCamera) {
    Camera2DFollow::CameraPostion = {0, 0};
    load(pack(
        "P",
        R"("ZombieMaxCount":[2,2],"CloseToCreat":true,"CloseCreatRange":10,"DontDestroy":true)",
        {15, 0}));
    // The camera is 15 units away, beyond the range of 10. Moving it to x = 6 cuts the distance to
    // 9 and the pack fills in the next frame.
    frames(5);
    EXPECT_EQ(find("P").childCount(), 0);
    Camera2DFollow::CameraPostion = {6, 0};
    frames(1);
    EXPECT_EQ(find("P").childCount(), 2);
    // The flag reaches the members' Health too, not just the pack.
    EXPECT_TRUE(find("P").child(0).get<Health>()->CloseToCreat);
    Camera2DFollow::CameraPostion = {0, 0};
}

} // namespace
} // namespace sg::test
