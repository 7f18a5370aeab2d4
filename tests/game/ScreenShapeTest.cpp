/*
 * Checks how the interface adapts to the shape of the screen. SelfAdaption moves an element
 * sideways by a factor taken from width and height and follows a new size on the next frame, while
 * ProportionAdaption picks a prepared scale when it is enabled. The factor and the 4:3 test are
 * checked as plain functions first, then through scenes whose screen size changes while they run.
 */
#include "GameFixture.h"

#include "platform/Rendering.h"
#include "presentation/SelfAdaption.h"

namespace sg::test {
namespace {

class ScreenShape : public GameTest {
  protected:
    // The screen size outlives the scene, so it is put back for the tests that follow.
    void TearDown() override {
        Screen::setSize(1280, 720);
        GameTest::TearDown();
    }
};

TEST(ScreenShapeFactor, SixteenByNineIsOneAndOthersScaleWithTheWidth) {
    // The factor is the aspect ratio divided by 16:9. For 1024 x 768 that is 1.3333 / 1.7778 =
    // 0.75, for 2560 x 1080 it is 2.3704 / 1.7778 = 1.3333.
    struct Case {
        float w, h, factor;
    } cases[] = {{2560, 1440, 1},
                 {1280, 720, 1},
                 {1024, 768, 0.75f},
                 {2560, 1080, 1.3333f},
                 {900, 700, 0.7232f}};
    for (const Case& c : cases)
        EXPECT_NEAR(SelfAdaption::factor(c.w, c.h), c.factor, 1e-4f) << c.w << "x" << c.h;
    EXPECT_TRUE(ProportionAdaption::isFourThree(1024, 768));
    EXPECT_FALSE(ProportionAdaption::isFourThree(1280, 1024)); // 5:4
    EXPECT_FALSE(ProportionAdaption::isFourThree(1280, 720));
}

TEST_F(ScreenShape, AnEdgeElementSlidesFromItsStartAndComesBack) {
    Screen::setSize(1280, 720);
    load("L", R"({"entities":[{"name":"Dial","position":[8,3,0],
                               "components":[{"type":"SelfAdaption"}]}]})");
    Entity e = Scene::current().find("Dial");
    frames(1);
    EXPECT_FLOAT_EQ(e.localPosition().x, 8);
    Screen::setSize(1024, 768);
    frames(1);
    // 8 times 0.75. The factor applies to the starting x, not the present one, or the repeated
    // frames below would shrink it further.
    EXPECT_FLOAT_EQ(e.localPosition().x, 6);
    EXPECT_FLOAT_EQ(e.localPosition().y, 3); // only sideways
    Screen::setSize(1024, 768);
    frames(3);
    EXPECT_FLOAT_EQ(e.localPosition().x, 6); // no drift while the screen stays
    Screen::setSize(1280, 720);
    frames(1);
    EXPECT_FLOAT_EQ(e.localPosition().x, 8);
}

TEST_F(ScreenShape, APreparedScaleOnlyOnAnExactFourByThreeScreenWhenEnabled) {
    Screen::setSize(1024, 768);
    load("L", R"({"entities":[{"name":"Panel","scale":[2,2,1],
        "components":[{"type":"ProportionAdaption","Proportion_4_3":[1.5,1.5,1]}]}]})");
    Entity e = Scene::current().find("Panel");
    frames(1);
    EXPECT_FLOAT_EQ(e.localScale().x, 1.5f);
    Screen::setSize(1280, 1024);
    frames(1);
    EXPECT_FLOAT_EQ(e.localScale().x, 1.5f); // not seen until enabled again
    auto* pa = e.get<ProportionAdaption>();
    pa->setEnabled(false);
    // Enabling chooses the scale at once, with no frame needed: 5:4 is not 4:3, so the authored 2
    // returns.
    pa->setEnabled(true);
    EXPECT_FLOAT_EQ(e.localScale().x, 2);
}

} // namespace
} // namespace sg::test
