// The mix's limiter: never above its ceiling, quiet sound untouched, and no sudden jump back up
// after a loud moment.
#include "platform/sdl/MixerAudio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using Limiter = sg::MixerAudio::Limiter;

TEST(MixLimiter, HoldsTheCeilingAndLetsGoSlowly) {
    Limiter lim;
    float l = 0, r = 0;
    // Quiet frames pass as they are.
    lim.process(0.5f, -0.3f, l, r);
    EXPECT_FLOAT_EQ(l, 0.5f);
    EXPECT_FLOAT_EQ(r, -0.3f);
    // Four full-scale sounds at once (what the headroom lets through): held at the ceiling on
    // the very frame, on either side.
    for (float peak : {1.2f, 4.0f, -3.0f}) {
        lim.process(peak, peak / 2, l, r);
        EXPECT_LE(std::max(std::fabs(l), std::fabs(r)), Limiter::kCeiling + 1e-6f) << peak;
        EXPECT_FLOAT_EQ(l / r, 2.0f) << "both sides take the same gain";
    }
    // Back to quiet: the gain returns over about 0.15 s, not at once, and never overshoots.
    lim.process(0.5f, 0.5f, l, r);
    EXPECT_LT(l, 0.2f);
    float last = l;
    for (int i = 0; i < 44100; ++i) {
        lim.process(0.5f, 0.5f, l, r);
        ASSERT_GE(l, last);
        ASSERT_LE(l, 0.5f);
        last = l;
        if (i == 44100 / 20) {
            EXPECT_LT(l, 0.45f); // 50 ms on: still held down
        }
    }
    EXPECT_NEAR(l, 0.5f, 0.001f);
}

} // namespace
