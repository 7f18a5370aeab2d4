/*
 * Drives animators through scenes built from JSON text and checks the poses, states and events
 * that come out, then checks the random generator on its own. Each animator test writes its
 * controller and scene, loads the scene and steps time with frames(), where 60 frames make one
 * second. Calls from animation events reach a Probe on the same entity, which leaves entries such
 * as "c.Ping" in a shared journal. Clearing the journal after the load keeps the counts to the
 * frames under test.
 */
#include "EngineFixture.h"

#include "platform/Animator.h"
#include "platform/Random.h"
#include "platform/Rendering.h"

#include <fmt/format.h>

#include <set>

namespace sg::test {
namespace {

using AnimatorTest = EngineTest;

TEST_F(AnimatorTest, EventsFireAtTheirTimesAndNormalisedTimeCountsCycles) {
    // Tick sits exactly at the clip's length of 2 s, so it has to fire as the loop wraps; an event
    // lost at the seam would show in the tick count.
    write("animations/Clock.json",
          R"({"states":{"Run":{"clip":"Run"}},"clips":{"Run":{"length":2,"loop":true,
        "tracks":[{"path":"Hand","property":"rotation","keys":[[0,0],[2,-360]]}],
        "events":[{"time":0.5,"call":"Ping"},{"time":2,"call":"Tick"}]}}})");
    write("scenes/S.json",
          R"({"entities":[{"name":"C","components":[{"type":"Animator","controller":"Clock"},
        {"type":"Probe","label":"c"}],"children":[{"name":"Hand"}]}]})");
    Scene& s = Scene::current();
    s.loadSceneNow("S");
    Entity c = s.find("C");
    auto* anim = c.get<Animator>();
    auto* p = c.get<Probe>();
    journal().clear();
    frames(29); // 0.483 s
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "c.Ping"), 0);
    frames(2);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "c.Ping"), 1);
    // 31 frames have run, so this brings the total to 300, which is 5 s. Ping is due at 0.5, 2.5
    // and 4.5 s, three times, and Tick at 2 and 4 s, twice.
    frames(60 * 5 - 31); // 5 s in all: two full cycles and a half
    EXPECT_EQ(p->ticks, 2);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "c.Ping"), 3);
    EXPECT_NEAR(anim->normalizedTime(), 2.5f, 0.01f);
    // 2.5 cycles put the clip at 1 s, halfway from 0 to -360 degrees.
    EXPECT_NEAR(c.find("Hand").localRotation(), -180, 1.0f);
    // The third argument is a start in cycles, not seconds: 0.25 reads back as 0.25, although it
    // is 0.5 s into this clip.
    anim->play("Run", 0, 0.25f);
    EXPECT_NEAR(anim->normalizedTime(), 0.25f, 1e-5);
    Time::setTimeScale(0);
    frames(10);
    EXPECT_NEAR(anim->normalizedTime(), 0.25f, 1e-5);
}

TEST_F(AnimatorTest, TransitionsFollowBoolsAndTriggers) {
    // These states give no clip and play the one that has their own name. BeHit leaves by time
    // alone, once its single pass is complete.
    write("animations/Role.json", R"({"parameters":{"Walk":"bool","Hit":"trigger"},"default":"Stay",
        "states":{"Stay":{},"Walk":{},"BeHit":{}},
        "clips":{"Stay":{"length":1,"tracks":[{"path":"","property":"sprite","keys":[[0,"stay"]]}]},
                 "Walk":{"length":1,"tracks":[{"path":"","property":"sprite","keys":[[0,"walk0"],[0.5,"walk1"]]}]},
                 "BeHit":{"length":0.5,"loop":false}},
        "transitions":[{"from":"Stay","to":"Walk","when":{"Walk":true}},{"from":"Walk","to":"Stay","when":{"Walk":false}},
                       {"from":"Any","to":"BeHit","when":{"Hit":true}},{"from":"BeHit","to":"Stay","exitTime":1}]})");
    write(
        "scenes/S.json",
        R"({"entities":[{"name":"R","components":[{"type":"SpriteRenderer"},{"type":"Animator","controller":"Role"}]}]})");
    Scene::current().loadSceneNow("S");
    Entity r = Scene::current().find("R");
    auto* a = r.get<Animator>();
    auto* sr = r.get<SpriteRenderer>();
    frames(1);
    EXPECT_EQ(a->currentState(), "Stay");
    EXPECT_EQ(sr->sprite, "stay");
    a->setBool("Walk", true);
    // 40 frames are 0.67 s, enough to enter Walk and pass its key at 0.5 s, from where walk1 is
    // held.
    frames(40);
    EXPECT_EQ(a->currentState(), "Walk");
    EXPECT_EQ(sr->sprite, "walk1");
    a->setTrigger("Hit");
    frames(1);
    EXPECT_EQ(a->currentState(), "BeHit");
    EXPECT_FALSE(a->getBool("Hit")); // consumed
    // BeHit lasts 0.5 s, or 30 frames, which leaves about ten for the two transitions through Stay
    // back to Walk.
    frames(40);
    EXPECT_EQ(a->currentState(), "Walk"); // BeHit ends, Stay sees Walk still set
}

TEST(RandomTest, RangesAndReproducibility) {
    Random::seed(42);
    std::set<int> ints;
    bool sawA = false, sawB = false;
    // One value out of 360 is missed by 20000 draws with a chance of about e^-55, and the fixed
    // seed gives each run the same draws, so the checks on both ends are steady.
    for (int i = 0; i < 20000; ++i) {
        // The integer range leaves out its upper end, so only 3 to 6 can come up, four values in
        // all; the float range may return its upper end.
        int v = Random::range(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7);
        ints.insert(v);
        float f = Random::range(-1.0f, 2.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 2.0f);
        Vec2 u = Random::insideUnitCircle();
        ASSERT_LE(u.sqrMagnitude(), 1.0f);
        int d = Random::degrees();
        ASSERT_GE(d, 0);
        ASSERT_LT(d, 360);
        sawA |= d == 0;
        sawB |= d == 359;
    }
    EXPECT_EQ(ints.size(), 4u);
    EXPECT_TRUE(sawA && sawB);
    // Equal ends are allowed and give that value back, even though the half-open integer range
    // from 5 to 5 holds nothing.
    EXPECT_EQ(Random::range(5, 5), 5);
    EXPECT_EQ(Random::range(1.5f, 1.5f), 1.5f);
    Random::seed(7);
    std::vector<uint32_t> a, b;
    for (int i = 0; i < 10; ++i)
        a.push_back(Random::next32());
    Random::seed(7);
    for (int i = 0; i < 10; ++i)
        b.push_back(Random::next32());
    EXPECT_EQ(a, b);
    Random::seed(8);
    EXPECT_NE(Random::next32(), a[0]);
}

// Off screen, parts that only carry pictures are not posed until they are seen again; parts
// with behaviour of their own and animation events keep going.
TEST_F(AnimatorTest, OffScreenFiguresPoseOnlyWhatBehaviourNeeds) {
    write("animations/Swing.json",
          R"({"states":{"Go":{"clip":"Go"}},"clips":{"Go":{"length":1,"loop":true,
        "tracks":[{"path":"Arm","property":"rotation","keys":[[0,0],[1,90]]},
                  {"path":"Gun","property":"rotation","keys":[[0,0],[1,90]]}],
        "events":[{"time":0.5,"call":"Ping"}]}}})");
    // This clip has no Gun track, so the Gun of a figure using it stays at 0 wherever the figure
    // stands.
    write("animations/Pictures.json",
          R"({"states":{"Go":{"clip":"Go"}},"clips":{"Go":{"length":1,"loop":true,
        "tracks":[{"path":"Arm","property":"rotation","keys":[[0,0],[1,90]]}]}}})");
    // Doubled braces are literal ones to fmt. The Arm is a bare picture unless the caller gives
    // other components; the Gun has a Probe and so counts as behaviour.
    auto figure = [](const char* name, const char* controller, float x,
                     const char* arm = R"({"type":"SpriteRenderer"})") {
        return fmt::format(R"({{"name":"{}","position":[{},0],"components":[
            {{"type":"Animator","controller":"{}"}},{{"type":"Probe","label":"{}"}}],
            "children":[{{"name":"Arm","components":[{}]}},
                        {{"name":"Gun","components":[{{"type":"Probe","label":"gun"}}]}}]}})",
                           name, x, controller, name, arm);
    };
    // An arm that collides, or a picture on the interface layer, is more than a picture.
    write("scenes/S.json",
          fmt::format(R"({{"entities":[{{"name":"Cam","tag":"MainCamera","components":[
            {{"type":"Camera","orthographicSize":5}}]}},{},{},{},{},{}]}})",
                      figure("Near", "Swing", 1), figure("Far", "Swing", 200),
                      figure("FarPictures", "Pictures", 200),
                      figure("FarCollider", "Pictures", 300,
                             R"({"type":"SpriteRenderer"},{"type":"BoxCollider2D"})"),
                      figure("FarInterface", "Pictures", 400,
                             R"({"type":"SpriteRenderer","sortingLayer":"UI"})")));
    Scene& s = Scene::current();
    s.loadSceneNow("S");
    journal().clear();
    frames(45); // 0.75 s
    struct Case {
        const char* figure;
        bool armPosed, gunPosed;
    };
    for (const Case& c :
         {Case{"Near", true, true}, Case{"Far", false, true}, Case{"FarPictures", false, false},
          Case{"FarCollider", true, false}, Case{"FarInterface", true, false}}) {
        Entity f = s.find(c.figure);
        EXPECT_EQ(f.find("Arm").localRotation() != 0, c.armPosed) << c.figure;
        EXPECT_EQ(f.find("Gun").localRotation() != 0, c.gunPosed) << c.figure;
    }
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "Far.Ping"), 1);
    // Seen again: posed in the same frame, before anything is drawn.
    Entity far = s.find("FarPictures");
    far.setPosition({1, 0, 0});
    // Clip time has kept running out of sight: after the 46th frame it is 46/60 = 0.7667 s, or 69
    // degrees. One frame is 1.5 degrees, so a pose one frame late falls outside the tolerance of
    // 1.
    frames(1);
    EXPECT_NEAR(far.find("Arm").localRotation(), 0.7667f * 90, 1.0f);
}

// A destroyed animator fires nothing more, though its memory stays until the end of the frame:
// the figure's entity stays, only the animator goes.
TEST_F(AnimatorTest, ADestroyedFigureFiresNoMoreEvents) {
    write("animations/Tick.json",
          R"({"states":{"Go":{"clip":"Go"}},"clips":{"Go":{"length":1,"loop":true,
        "tracks":[],"events":[{"time":0.5,"call":"Ping"}]}}})");
    write("scenes/S.json", R"({"entities":[
        {"name":"Gone","components":[{"type":"Animator","controller":"Tick"},
                                     {"type":"Probe","label":"Gone"}]},
        {"name":"Kept","components":[{"type":"Animator","controller":"Tick"},
                                     {"type":"Probe","label":"Kept"}]}]})");
    Scene& s = Scene::current();
    s.loadSceneNow("S");
    journal().clear();
    frames(29); // just short of the event
    // Only the component is destroyed. The Probe on Gone can still take a call, so a Ping from the
    // dead animator would reach the journal, and Kept shows that the event did come due.
    s.destroy(s.find("Gone").get<Animator>());
    frames(2);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "Gone.Ping"), 0);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "Kept.Ping"), 1);
}

// A state entered again finds the parts its tracks name as they are now: a part added, renamed or
// removed since the last time counts.
TEST_F(AnimatorTest, ReenteredStatesFindTheirPartsAsTheyAreNow) {
    write("animations/Wave.json",
          R"({"states":{"Go":{"clip":"Go"}},"clips":{"Go":{"length":1,"loop":true,
        "tracks":[{"path":"Arm","property":"rotation","keys":[[0,0],[1,90]]}]}}})");
    write("scenes/S.json",
          R"({"entities":[{"name":"R","components":[{"type":"Animator","controller":"Wave"}]}]})");
    Scene& s = Scene::current();
    s.loadSceneNow("S");
    Entity r = s.find("R");
    auto* a = r.get<Animator>();
    frames(10);
    Entity arm = s.createEntity("Limb", r);
    a->play("Go");
    frames(10);
    EXPECT_EQ(arm.localRotation(), 0); // not yet called "Arm"
    arm.setName("Arm");
    a->play("Go");
    frames(10);
    EXPECT_GT(arm.localRotation(), 0);
    arm.destroy();
    // The destroyed Arm goes at the end of this frame, so by the next play the name can only lead
    // to the second one.
    frames(1);
    Entity second = s.createEntity("Arm", r);
    a->play("Go");
    frames(10);
    EXPECT_GT(second.localRotation(), 0);
}

} // namespace
} // namespace sg::test
