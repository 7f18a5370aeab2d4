// What the window leaves undrawn because a solid sprite drawn later covers it.
#include "platform/sdl/Occlusion.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using sg::Occluders;
using sg::ScreenBox;

// One solid piece at place 5 covering 100..300 x 100..200 (99..301 before the shrink).
TEST(WindowOcclusion, OnlyWhatASolidPieceDrawnLaterCoversWhole) {
    Occluders o;
    o.add({99, 99, 301, 201}, 5);
    o.seal();
    struct Case {
        const char* what;
        ScreenBox box;
        size_t at;
        bool hidden;
    };
    const Case cases[] = {
        {"inside, drawn before", {120, 120, 180, 180}, 4, true},
        {"the whole covered box, drawn first", {100, 100, 300, 200}, 0, true},
        {"inside, drawn at the same place", {120, 120, 180, 180}, 5, false},
        {"inside, drawn after", {120, 120, 180, 180}, 6, false},
        {"in the shrunk pixel at the left edge", {99.5f, 120, 180, 180}, 0, false},
        {"in the shrunk pixel at the bottom edge", {120, 120, 180, 200.5f}, 0, false},
        {"partly outside", {250, 150, 350, 180}, 0, false},
        {"around it", {0, 0, 400, 400}, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(o.hides(c.box, c.at), c.hidden) << c.what;
}

TEST(WindowOcclusion, SmallSolidPiecesHideNothingAndOnlyTheLargestAreKept) {
    Occluders o;
    o.add({0, 0, 40, 40}, 9); // smaller than the least area kept
    o.seal();
    EXPECT_FALSE(o.hides({10, 10, 20, 20}, 0));

    // More than are kept: each covers its own strip, the later ones wider.
    o.clear();
    const size_t n = Occluders::kMax + 4;
    for (size_t i = 0; i < n; ++i)
        o.add({float(i) * 200, 0, float(i) * 200 + 100 + float(i), 1000}, i + 1);
    o.seal();
    EXPECT_FALSE(o.hides({10, 10, 20, 20}, 0)) << "the narrowest strips are dropped";
    EXPECT_TRUE(o.hides({float(n - 1) * 200 + 10, 10, float(n - 1) * 200 + 20, 20}, 0));
    o.clear();
    EXPECT_FALSE(o.hides({float(n - 1) * 200 + 10, 10, float(n - 1) * 200 + 20, 20}, 0));
}

// An 8x8 picture, opaque but for what each case changes; the region is 2..5 x 2..5.
TEST(WindowOcclusion, ASolidRegionIsOpaqueWithTheTexelsAroundIt) {
    struct Case {
        const char* what;
        int x, y, w, h; // the region
        int clearX, clearY;
        unsigned char alpha;
        bool solid;
    };
    const Case cases[] = {
        {"all opaque", 2, 2, 4, 4, 0, 0, 255, true},
        {"a texel of the region see-through", 2, 2, 4, 4, 3, 4, 0, false},
        {"a texel of the ring not quite opaque", 2, 2, 4, 4, 1, 6, 254, false},
        {"a corner of the ring see-through", 2, 2, 4, 4, 6, 6, 0, false},
        {"a texel beyond the ring see-through", 2, 2, 4, 4, 0, 0, 0, true},
        {"on the picture's edge", 0, 2, 4, 4, 7, 7, 255, false},
        {"reaching the far edge", 2, 2, 6, 4, 0, 0, 255, false},
        {"empty", 2, 2, 0, 4, 0, 0, 255, false},
    };
    for (const Case& c : cases) {
        const int W = 8, H = 8, pitch = W * 4 + 4; // rows padded, as surfaces may be
        std::vector<unsigned char> px(size_t(pitch * H), 255);
        px[size_t(c.clearY * pitch + c.clearX * 4 + 3)] = c.alpha;
        EXPECT_EQ(sg::solidRegion(px.data(), pitch, W, H, c.x, c.y, c.w, c.h), c.solid) << c.what;
    }
}

// A picture 1 x 2 about its bottom-centre pivot, against the view 0..10 x 0..10: listed unless
// it surely lies wholly outside, whatever its placement.
TEST(WindowOcclusion, OnlyPicturesWhollyOutsideTheViewAreLeftOut) {
    const sg::WorldRect view{0, 0, 10, 10};
    const sg::Vec2 x{1, 0}, y{0, 1};
    const float c = 0.70710678f; // a quarter turn's half
    struct Case {
        const char* what;
        sg::Vec2 o, ax, ay;
        bool outside;
    };
    const Case cases[] = {
        {"in the middle", {5, 5}, x, y, false},
        {"its right half over the left edge", {-0.45f, 5}, x, y, false},
        {"just past the left edge", {-0.55f, 5}, x, y, true},
        {"its top over the bottom edge", {5, -1.9f}, x, y, false},
        {"below the bottom edge", {5, -2.1f}, x, y, true},
        // The bound takes the farther side of the pivot both ways: the picture could reach
        // two units down were it upside down.
        {"hanging above the top edge", {5, 11.9f}, x, y, false},
        {"above the top edge", {5, 12.1f}, x, y, true},
        {"mirrored, its half over the right edge", {10.45f, 5}, {-1, 0}, y, false},
        {"turned on its side, its length over the left edge", {-1.9f, 5}, y, {-1, 0}, false},
        {"turned by 45 degrees near the corner", {-1.0f, -1.0f}, {c, c}, {-c, c}, false},
        {"stretched three times along x", {-1.4f, 5}, {3, 0}, y, false},
        {"far away", {100, 100}, x, y, true},
    };
    for (const Case& k : cases)
        EXPECT_EQ(sg::surelyOutside(k.o, k.ax, k.ay, 1, 2, 0.5f, 0, view), k.outside) << k.what;
}

} // namespace
