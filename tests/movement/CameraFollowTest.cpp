/*
 * Checks how the camera trails its target: the smoothing step by itself, then inside whole frames
 * with look-ahead, zoom, shake, a physics body and the indoor switch. Each scene test loads a
 * small JSON scene, runs frames, then reads the camera's position, the sizes and lead it reached,
 * or the position it publishes. The hand-worked smoothing cases come first because a later test
 * uses that same function as its reference. Survivor count, indoor flag and time scale are shared
 * static state, so the tests set them after loading and before the frames that depend on them.
 */
#include "MovementFixture.h"

#include "flow/GameControl.h"
#include "flow/GroupFigures.h"
#include "presentation/Camera2DFollow.h"
#include "survivors/SurvivorGroup.h"

#include <cmath>

namespace sg::test {
namespace {

using Follow = MovementTest;

// The second row starts from the position and velocity the first row ends with, so the two
// together check that motion carries over between steps. In the third, 50 units/s for 0.1 s would
// cover about 5 units with only 0.1 left to go, so the step must end on the target with its
// velocity cleared.
TEST(SmoothDamp, MatchesHandComputedSteps) {
    struct Case {
        const char* what;
        Vec3 current, target, velocity;
        float smoothTime, dt;
        Vec3 out, velocityAfter;
    };
    // clang-format off
    const Case cases[] = {
        {"from rest",
         {0, 0, 0}, {10, 0, 0}, {0, 0, 0}, 1, 0.1f, {0.172634f, 0, 0}, {3.275789f, 0, 0}},
        {"second step",
         {0.172634f, 0, 0}, {10, 0, 0}, {3.275789f, 0, 0}, 1, 0.1f,
         {0.610558f, 0, 0}, {5.365396f, 0, 0}},
        {"would pass the target: lands on it at rest",
         {9.9f, 0, 0}, {10, 0, 0}, {50, 0, 0}, 1, 0.1f, {10, 0, 0}, {0, 0, 0}},
        {"no time passes",
         {3, 0, 0}, {10, 0, 0}, {2, 0, 0}, 1, 0, {3, 0, 0}, {2, 0, 0}},
        {"smoothing time 0 counts as 0.0001",
         {0, 0, 0}, {10, 0, 0}, {0, 0, 0}, 0, 1.0f / 60, {9.999618f, 0, 0}, {7.612634f, 0, 0}},
        // The overshoot test looks at the whole vector: y may pass its target while x is far.
        {"one axis past its target",
         {0, 0, 0}, {10, 0.01f, 0}, {0, 5, 0}, 1, 0.1f,
         {0.172634f, 0.409646f, 0}, {3.275789f, 3.279064f, 0}},
        {"camera depth untouched",
         {1, 2, -10}, {4, -2, -10}, {0.5f, 0, 0}, 0.3f, 1.0f / 60,
         {1.024234f, 1.977632f, -10}, {2.386579f, -2.651755f, 0}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SmoothDamp writes the new velocity back through this argument, so each case works on its
        // own copy and the table stays constant.
        Vec3 v = c.velocity;
        const Vec3 out = Camera2DFollow::SmoothDamp(c.current, c.target, v, c.smoothTime, c.dt);
        EXPECT_NEAR(out.x, c.out.x, 1e-4f);
        EXPECT_NEAR(out.y, c.out.y, 1e-4f);
        EXPECT_NEAR(out.z, c.out.z, 1e-4f);
        EXPECT_NEAR(v.x, c.velocityAfter.x, 1e-3f);
        EXPECT_NEAR(v.y, c.velocityAfter.y, 1e-3f);
        EXPECT_NEAR(v.z, c.velocityAfter.z, 1e-3f);
    }
}

// A camera following "T" with the given extra components on the camera entity.
std::string followScene(Vec2 target, const std::string& cameraExtra = "") {
    // The extra components are spliced in straight after the Camera's closing brace, so a
    // non-empty string must begin with a comma. The size of 5 is where the zoom starts and what it
    // returns to with no survivors.
    return scene(
        R"({"name":"T","position":[)" + std::to_string(target.x) + "," + std::to_string(target.y) +
        R"(]},)"
        R"({"name":"Main Camera","tag":"MainCamera","position":[0,0,-10],"components":[)"
        R"({"type":"Camera","orthographicSize":5})" +
        cameraExtra +
        R"(,{"type":"Camera2DFollow","OutdoorTarget":"T","damping":0.5,"lookAheadFactor":2,)"
        R"("lookAheadReturnSpeed":1,"lookAheadMoveThreshold":0.1,"OrthographicSizeRate":0.5,)"
        R"("OrthographicSizeSpeed":0.05}]})");
}

// Looked up anew on each call, because every load builds the camera again; don't keep the pointer
// across a load.
Camera2DFollow* follow() {
    return Scene::current().find("Main Camera").get<Camera2DFollow>();
}

TEST_F(Follow, EachFrameIsOneSmoothDampStepTowardsTheTarget) {
    load(followScene({3, 1}));
    // A second spring run beside the game's. Its velocity must carry over from frame to frame, and
    // its target takes the camera's own depth of -10, so z has nothing to close and can be
    // compared exactly. The target stands still, so no look-ahead enters the sum.
    Vec3 cam{0, 0, -10}, v{};
    for (int i = 0; i < 30; ++i) {
        frames(1);
        cam = Camera2DFollow::SmoothDamp(cam, {3, 1, -10}, v, 0.5f, 1.0f / 60);
        const Vec3 p = find("Main Camera").position();
        ASSERT_NEAR(p.x, cam.x, 1e-5f) << i;
        ASSERT_NEAR(p.y, cam.y, 1e-5f) << i;
        ASSERT_EQ(p.z, -10) << i;
        EXPECT_EQ(Camera2DFollow::CameraPostion, p.xy());
    }
}

TEST_F(Follow, OnlySidewaysJumpsLeadTheViewAndTheLeadDecays) {
    load(followScene({0, 0}));
    frames(1);
    Entity t = find("T");
    struct Step {
        const char* what;
        Vec2 move; // added to the target before the frame
        int frames;
        float lookAhead;
    };
    // The steps build on each other without a reload, so their order matters. A sideways move
    // above 0.1 in a frame sets the lead to the full factor of 2, whatever was left before: 1.5
    // goes straight to -2. Otherwise it shrinks by 1/60 a frame, so 30 frames take off 0.5, and
    // 180 frames could take off 3 but stop at 0.
    const Step steps[] = {
        {"up and down leads nowhere", {0, 1}, 1, 0},
        {"slow sideways creep leads nowhere", {0.05f, 0}, 1, 0},
        {"a jump right leads right at once", {0.5f, 0}, 1, 2},
        {"then it decays at the return speed", {0, 0}, 30, 2 - 30.0f / 60},
        {"a jump left leads left", {-0.5f, 0}, 1, -2},
        {"and decays to nothing", {0, 0}, 180, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        t.setPosition(t.position() + Vec3{s.move, 0});
        frames(s.frames);
        EXPECT_NEAR(follow()->lookAheadPos().x, s.lookAhead, 1e-4f);
        EXPECT_EQ(follow()->lookAheadPos().y, 0);
    }
}

TEST_F(Follow, ZoomCreepsTowardsTheSizeForTheGroupAndStopsWithinATenth) {
    struct Case {
        int survivors;
        float wanted;
    };
    // The wanted size is 5 plus 0.5 for each survivor: 1 gives 5.5 and 9 gives 9.5. At 0.05 a
    // frame the longer way takes about 90 frames, so 200 are enough in both directions.
    for (Case c : {Case{1, 5.5f}, Case{9, 9.5f}}) {
        SCOPED_TRACE(c.survivors);
        load(followScene({0, 0}));
        SurvivorGroup::SurvivorCount = c.survivors;
        Camera* cam = Camera::main();
        frames(1);
        EXPECT_NEAR(cam->orthographicSize, 5.05f, 1e-5f);
        float last = cam->orthographicSize;
        for (int i = 0; i < 200; ++i) {
            frames(1);
            EXPECT_LE(cam->orthographicSize - last, 0.05f + 1e-5f);
            last = cam->orthographicSize;
        }
        EXPECT_LE(std::fabs(cam->orthographicSize - c.wanted), 0.1f + 1e-4f);
        SurvivorGroup::SurvivorCount = 0; // the group shrinks: back down to the default
        frames(200);
        EXPECT_LE(std::fabs(cam->orthographicSize - 5), 0.1f + 1e-4f);
    }
}

TEST_F(Follow, WithTimeFrozenTheFollowStandsButTheZoomGoesOn) {
    load(followScene({4, 0}));
    SurvivorGroup::SurvivorCount = 4;
    frames(10);
    const Vec3 at = find("Main Camera").position();
    const float size = Camera::main()->orthographicSize;
    Time::setTimeScale(0);
    // The target jumps to the other side after the freeze, so any following would show as a change
    // in x.
    find("T").setPosition({-4, 0, 0});
    frames(10);
    // The spring's arithmetic at a frame time of 0 gives back the start to within rounding.
    EXPECT_NEAR(find("Main Camera").position().x, at.x, 1e-5f);
    EXPECT_NEAR(find("Main Camera").position().y, at.y, 1e-5f);
    // Ten frames of 0.05 make 0.5. Four survivors want a size of 7, and the zoom only gets from
    // 5.5 to 6 here, so no step is lost to reaching the goal.
    EXPECT_NEAR(Camera::main()->orthographicSize, size + 0.5f, 1e-4f);
    Time::setTimeScale(1);
}

TEST_F(Follow, AShakeJoltsTheViewForItsTimeAndARepeatDoesNotMoveItsEnd) {
    load(followScene({0, 0}));
    frames(1);
    Camera2DFollow::CameraShake(0.05f, 3);
    float widest = 0;
    runUntil(
        [&] {
            // The condition doubles as a probe: it runs after every frame, and with the target at
            // the origin the camera's distance from there is the jolt itself.
            widest = std::max(widest, find("Main Camera").position().xy().magnitude());
            return Time::time() > 1;
        },
        2);
    Camera2DFollow::CameraShake(0.08f, 10); // changes the range, not the scheduled end
    EXPECT_GT(widest, 0.001f);
    EXPECT_LT(widest, 0.5f);
    // The first shake began just after time 0 and lasts 3 s, so it must still run at 2.95 and be
    // over at 3.05. Had the repeat at about 1 s moved the end, it would run to about 11.
    runUntil([] { return Time::time() > 2.95f; }, 4);
    EXPECT_TRUE(Camera2DFollow::_ShakeStart);
    runUntil([] { return Time::time() > 3.05f; }, 4);
    EXPECT_FALSE(Camera2DFollow::_ShakeStart);
    frames(300);
    EXPECT_LT(find("Main Camera").position().xy().magnitude(), 0.01f);
}

TEST_F(Follow, ThroughARigidBodyTheCameraMovesInThePhysicsStep) {
    load(followScene({3, 0}, R"(,{"type":"Rigidbody2D","bodyType":"Kinematic"})"));
    frames(1); // the move waits for the next physics step
    EXPECT_EQ(find("Main Camera").position(), Vec3(0, 0, -10));
    frames(120);
    const Vec3 p = find("Main Camera").position();
    EXPECT_NEAR(p.x, 3, 0.05f);
    EXPECT_EQ(p.z, -10);
    EXPECT_EQ(Camera2DFollow::CameraPostion, p.xy());
}

TEST_F(Follow, DisabledItLeavesTheCameraAndItsPublishedPositionAlone) {
    load(followScene({3, 0}));
    frames(10);
    // The published position is static, so it outlives the disabling and must keep its last value.
    follow()->setEnabled(false);
    const Vec2 published = Camera2DFollow::CameraPostion;
    find("Main Camera").setPosition({20, 20, -10}); // a room transfer moves the camera itself
    frames(10);
    EXPECT_EQ(Camera2DFollow::CameraPostion, published);
    EXPECT_EQ(find("Main Camera").position(), Vec3(20, 20, -10));
}

TEST_F(Follow, IndoorsItFollowsTheIndoorTarget) {
    load(scene(
        R"({"name":"Out","position":[5,0]},{"name":"In","position":[-5,0]},)"
        R"({"name":"Main Camera","tag":"MainCamera","position":[0,0,-10],"components":[)"
        R"({"type":"Camera"},{"type":"Camera2DFollow","OutdoorTarget":"Out","IndoorTarget":"In",)"
        R"("damping":0.1,"lookAheadFactor":0}]})"));
    // One second is ten times the damping of 0.1, enough to settle on either target. The
    // look-ahead factor of 0 keeps the jump between targets from adding a lead.
    frames(60);
    EXPECT_NEAR(Camera2DFollow::CameraPostion.x, 5, 0.01f);
    GameControl::IsIndoor = true;
    frames(60);
    EXPECT_NEAR(Camera2DFollow::CameraPostion.x, -5, 0.01f);
}

} // namespace
// A camera moved through its body must not fall behind on a fast screen, where most frames
// have no physics step, nor lose its look-ahead or zoom speed.
TEST_F(Follow, ThroughARigidBodyTheFollowAndZoomKeepTheirPaceAtAnyFrameRate) {
    struct At {
        float x, lead, size;
    };
    auto run = [&](int fps) {
        load(followScene({0, 0}, R"(,{"type":"Rigidbody2D","bodyType":"Kinematic"})"));
        GroupFigures::SurvivorCount = 20; // wanted size 15: the zoom creeps up all second
        Entity t = find("T");
        const float dt = 1.0f / float(fps);
        for (int i = 0; i < fps; ++i) { // one second, the target walking right at 9 units/s
            // Worked out from the frame number rather than summed, so the target ends at 9 at
            // every rate without gathering rounding.
            t.setPosition({9.0f * float(i + 1) * dt, 0, 0});
            Input::beginFrame();
            // Steps the engine directly, since the fixture's own helper always uses 1/60 s.
            Engine::frame(dt);
        }
        return At{find("Main Camera").position().x, follow()->lookAheadPos().x,
                  find("Main Camera").get<Camera>()->orthographicSize};
    };
    const At ref = run(60);
    // Guards the comparisons below, which a camera that never moved would also pass.
    EXPECT_GT(ref.x, 1.0f);
    EXPECT_EQ(ref.lead, 2.0f);       // 0.15 a 60th of a second is past the threshold of 0.1
    EXPECT_NEAR(ref.size, 8, 0.05f); // 0.05 a 60th of a second, for a second
    // At 240 frames a second the target moves 0.0375 a frame, under the threshold of 0.1, yet the
    // lead must still be 2, so the raw move of one frame can't decide it. The zoom likewise has to
    // average 0.0125 a frame there and 0.1 at 30 to reach the same 8.
    for (int fps : {30, 144, 240}) {
        SCOPED_TRACE(fps);
        const At a = run(fps);
        EXPECT_NEAR(a.x, ref.x, 0.03f * ref.x);
        EXPECT_EQ(a.lead, ref.lead);
        EXPECT_NEAR(a.size, ref.size, 0.05f);
    }
}

} // namespace sg::test
