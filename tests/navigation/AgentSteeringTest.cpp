// Steering runs once a frame, and frames are as long as the screen makes them: the velocity
// an agent reaches after a given time must not depend on how many frames it took, and a frame
// of exactly 1/60 s must steer as the per-frame rules always did.
#include "platform/navigation/AgentSteering.h"
#include "platform/navigation/NavMap.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sg {
namespace {

// Steers from rest for `seconds` in frames of 1 / fps, standing still at the origin.
SteerState steerFor(float seconds, int fps, Vec2 target, bool arriving, Vec2 start = {}) {
    SteerSettings s;
    SteerState st;
    st.velocity = start;
    const float dt = 1.0f / float(fps);
    for (int i = 0; i < int(std::lround(seconds * float(fps))); ++i)
        steering::seekOrArrive(s, st, {0, 0}, target, arriving, dt);
    return st;
}

TEST(AgentSteering, TheVelocityAfterAGivenTimeDoesNotDependOnTheFrameRate) {
    struct Case {
        const char* what;
        float seconds;
        Vec2 target;
        bool arriving;
        Vec2 start;
    };
    const Case cases[] = {
        {"setting off, a tenth of a second", 0.1f, {10, 0}, false, {}},
        {"setting off, a third of a second", 1.0f / 3.0f, {10, 0}, false, {}},
        {"turning at speed", 0.5f, {0, 10}, false, {3.2f, 0}},
        {"braking near the goal", 0.5f, {0.3f, 0}, true, {3.2f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SteerState ref = steerFor(c.seconds, 60, c.target, c.arriving, c.start);
        for (int fps : {30, 120, 144, 240}) {
            SCOPED_TRACE(fps);
            const SteerState st = steerFor(c.seconds, fps, c.target, c.arriving, c.start);
            // Within 2 % of the top speed.
            EXPECT_NEAR(st.velocity.x, ref.velocity.x, 0.064f);
            EXPECT_NEAR(st.velocity.y, ref.velocity.y, 0.064f);
        }
    }
}

TEST(AgentSteering, AFrameOfASixtiethIsThePlainPerFrameRule) {
    const SteerSettings s;
    const float dt = 1.0f / 60.0f;
    for (bool arriving : {false, true}) {
        SCOPED_TRACE(arriving);
        SteerState st{{1.3f, -0.4f}, 0.6f, 0};
        SteerState want = st;
        const Vec2 here{0.5f, 0.25f}, target{2.0f, 0.75f};
        steering::seekOrArrive(s, st, here, target, arriving, dt);
        if (arriving) {
            want.accelerationValue = 0;
            want.velocity = steering::truncate(
                want.velocity + steering::arrive(s, want, here, target) / s.mass, s.maxSpeed);
        } else {
            want.velocity += steering::seek(s, want, here, target) / s.mass;
            want.accelerationValue = clampf(want.accelerationValue + s.accelerationRate * dt, 0, 1);
            want.velocity = steering::truncate(want.velocity * want.accelerationValue, s.maxSpeed);
        }
        EXPECT_EQ(st.velocity, want.velocity);
        EXPECT_EQ(st.accelerationValue, want.accelerationValue);
        EXPECT_EQ(steering::avoidanceOver(s, {0.25f, -0.5f}, dt), Vec2(0.25f, -0.5f));
    }
}

TEST(AgentSteering, ALongFrameNeitherStopsTimeNorOvershoots) {
    const SteerSettings s;
    // No time, no change.
    SteerState still{{2, 1}, 0.5f, 0};
    steering::seekOrArrive(s, still, {0, 0}, {0, 10}, false, 0);
    EXPECT_EQ(still.velocity, Vec2(2, 1));
    // A wall ahead, a frame of a third of a second: the push brakes, never turns round.
    NavMap map(NavMapConfig{}, {{{-5, -5}, {5, -5}, {5, 5}, {-5, 5}}});
    map.rebuildDirtyTiles();
    NavPolyHint hint;
    SteerState st{{3.2f, 0}, 1, 0};
    const Vec2 here{4.5f, 0};
    steering::wallPush(s, st, here, steering::probePoint(s, st, here), map, hint, 1.0f / 3.0f);
    EXPECT_GE(st.velocity.x, 0);
    EXPECT_LT(st.velocity.x, 3.2f);
    // Others push no faster than the top speed, however long the frame.
    EXPECT_LE(steering::avoidanceOver(s, {0.5f, 0}, 1.0f / 3.0f).magnitude(), s.maxSpeed + 1e-5f);
    // A short frame takes its share of a push.
    EXPECT_NEAR(steering::avoidanceOver(s, {0.5f, 0}, 1.0f / 240.0f).x, 0.125f, 1e-6f);
}

} // namespace
} // namespace sg
