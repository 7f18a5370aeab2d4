// The level screen's own marks: the way to the exit at the view's edge and the veil behind the
// panels.
#include "TownFixture.h"

#include "flow/ExitArrow.h"
#include "flow/GameControl.h"
#include "flow/PanelDim.h"
#include "platform/Rendering.h"

namespace sg::test {
namespace {

class LevelScreen : public TownTest {
  protected:
    void SetUp() override {
        TownTest::SetUp();
        Screen::setSize(1280, 720);
        // Menu and Over start inactive, so at first the veil has no open panel to stand behind.
        // ExitPointer hangs at height 4, the same height the cases below use for exits due east
        // and west, which makes their angles exactly 0 and 180.
        load(R"({"entities":[
          {"name":"UICamera","components":[{"type":"Camera","orthographicSize":3.6,"depth":1,"clear":false}]},
          {"name":"Cam","tag":"MainCamera","position":[0,0,-10],"components":[{"type":"Camera","orthographicSize":5}],
           "children":[{"name":"ExitPointer","position":[0,4,10],"components":[{"type":"Pointer"}]}]},
          {"name":"NextLevelAndSave","position":[0,100]},
          {"name":"Arrow","components":[{"type":"SpriteRenderer","sprite":"ui/exit_arrow_edge","sortingLayer":"UI"},
            {"type":"ExitArrow","Margin":0.5,"TopMargin":1.0,"BottomMargin":0.5}]},
          {"name":"Menu","active":false},{"name":"Over","active":false},
          {"name":"Dim","components":[{"type":"SpriteRenderer","sortingLayer":"UI"},
            {"type":"PanelDim","Panels":["Menu","Over"]}]}]})");
    }
    Entity arrow() { return Scene::current().find("Arrow"); }
    // Reads the renderer's flag, because the arrow hides by switching off its drawing while its
    // entity stays in the scene.
    bool arrowShown() { return arrow().get<SpriteRenderer>()->enabled(); }
};

TEST_F(LevelScreen, TheExitArrowStandsAtTheEdgeTowardsTheExitAndHidesWhenNotNeeded) {
    // Each expected place is the view's half size less the margin on that side: up 3.6 - 1.0 =
    // 2.6, down -(3.6 - 0.5) = -3.1, sideways 6.4 - 0.5 = 5.9.
    struct Case {
        Vec2 exit;
        Vec2 at;   // where the arrow stands, interface units
        float deg; // which way it points
    };
    // 1280 x 720: the interface view is 6.4 by 3.6 units either side of its centre.
    for (Case c : {Case{{0, 100}, {0, 2.6f}, 90}, Case{{100, 4}, {5.9f, 0}, 0},
                   Case{{-100, 4}, {-5.9f, 0}, 180}, Case{{0, -100}, {0, -3.1f}, -90}}) {
        Scene::current().find("NextLevelAndSave").setPosition({c.exit, 0});
        frames(90);
        ASSERT_TRUE(arrowShown()) << c.exit.x << "," << c.exit.y;
        EXPECT_NEAR(arrow().position().x, c.at.x, 0.02f) << c.exit.x << "," << c.exit.y;
        EXPECT_NEAR(arrow().position().y, c.at.y, 0.02f) << c.exit.x << "," << c.exit.y;
        // The remainder folds the difference into -180 to 180, so a rotation reported as 270 still
        // matches -90: 270 + 90 = 360 leaves 0.
        EXPECT_NEAR(std::remainder(arrow().rotation() - c.deg, 360.0f), 0, 0.5f);
    }
    GameControl::IsIndoor = true;
    frames(1);
    EXPECT_FALSE(arrowShown());
    GameControl::IsIndoor = false;
    frames(1);
    EXPECT_TRUE(arrowShown());
    // The camera shows 5 units up and down and about 8.9 sideways.
    Scene::current().find("NextLevelAndSave").setPosition({2, 1, 0}); // on screen
    frames(1);
    EXPECT_FALSE(arrowShown());
}

TEST_F(LevelScreen, TheVeilShowsWhileAPanelIsOpen) {
    const SpriteRenderer* veil = Scene::current().find("Dim").get<SpriteRenderer>();
    frames(2);
    EXPECT_FALSE(veil->enabled());
    for (const char* panel : {"Menu", "Over"}) {
        // The panels are inactive here, so the search has to include inactive entities.
        Entity p = Scene::current().find(panel, true);
        p.setActive(true);
        frames(1);
        EXPECT_TRUE(veil->enabled()) << panel;
        // Closed again before the next one opens, so each panel is shown to raise the veil alone.
        p.setActive(false);
        frames(1);
        EXPECT_FALSE(veil->enabled()) << panel;
    }
}

} // namespace
} // namespace sg::test
