/*
 * Checks the cursor's position and look, the camera that follows the pointer, the fade-in of a
 * sprite and the choice of one child among several. Each test loads its own JSON scene, feeds
 * pointer, key or stick input where it needs some, runs frames and reads the resulting transforms,
 * colours or child counts. The fade test picks its own frame length through framesAt(), because
 * its result must not depend on the frame rate.
 */
#include "GameFixture.h"

#include "platform/Input.h"
#include "platform/Rendering.h"
#include "presentation/LookMouse.h"
#include "presentation/MouseFollow.h"
#include "presentation/RandomChilden.h"
#include "presentation/TransparencyTransitions.h"

namespace sg::test {
namespace {

class CursorAndFade : public GameTest {
  protected:
    // The pointer position is kept by Input and not by the scene, so it is put back for the next
    // test.
    void TearDown() override {
        Input::setPointer({0, 0});
        GameTest::TearDown();
    }
    static Entity find(const char* n) { return Scene::current().find(n, true); }
    // Steps the engine with a chosen frame time; input is advanced before each engine frame.
    void framesAt(int n, float dt) {
        for (int i = 0; i < n; ++i) {
            Input::beginFrame();
            Engine::frame(dt);
        }
    }
};

// If the world camera were used, the middle of the screen would give 40, 40 instead of 0, 0.
TEST_F(CursorAndFade, TheCursorSitsUnderThePointerInTheInterfaceCamera) {
    // The world camera zoomed and moved away: the cursor ignores it.
    load("L", R"({"entities":[
        {"name":"Main Camera","tag":"MainCamera","position":[40,40,-10],
         "components":[{"type":"Camera","orthographicSize":12}]},
        {"name":"UICamera","components":[{"type":"Camera","orthographicSize":3.6,"depth":1}]},
        {"name":"Look","components":[{"type":"MouseFollow"}]}]})");
    Input::setPointer({640, 360}); // the middle of a 1280 x 720 screen
    frames(2);
    Vec3 p = find("Look").position();
    EXPECT_NEAR(p.x, 0, 1e-4f);
    EXPECT_NEAR(p.y, 0, 1e-4f);
    // Pointer y counts down from the top, so 0 becomes +3.6 in the world. Half the height is 3.6
    // units and the screen is 16:9, so half the width is 3.6 * 1280 / 720 = 6.4.
    Input::setPointer({1280, 0}); // the top right corner
    frames(1);
    p = find("Look").position();
    EXPECT_NEAR(p.x, 6.4f, 1e-3f);
    EXPECT_NEAR(p.y, 3.6f, 1e-3f);
}

// The cursor shows which device leads: tinted and larger for the keys or a pad, as authored
// again as soon as the mouse moves.
TEST_F(CursorAndFade, TheCursorShowsWhetherTheMouseLeads) {
    load("L", R"({"entities":[
        {"name":"UICamera","components":[{"type":"Camera","orthographicSize":3.6,"depth":1}]},
        {"name":"Look","scale":[2,2],"components":[
            {"type":"SpriteRenderer","color":[1,0.5,1,0.8]},{"type":"MouseFollow"}]}]})");
    auto* sr = find("Look").get<SpriteRenderer>();
    const struct {
        const char* what;
        void (*input)();
        bool keysLead;
    } steps[] = {
        {"at first", [] {}, false},
        {"a key", [] { Input::pressKey(Input::Key::Down); }, true},
        {"the mouse moves",
         [] {
             Input::movePointer({10, 10});
         },
         false},
        {"the stick",
         [] {
             Input::setStick({0, 1});
         },
         true},
        {"the mouse again",
         [] {
             Input::movePointer({20, 10});
         },
         false},
    };
    // The steps build on each other. The key and the stick are never let go, so the mouse has to
    // take the lead back while they are still held, and its two positions differ so that the
    // second counts as a move.
    for (const auto& s : steps) {
        s.input();
        frames(1);
        // The tint multiplies the authored colour, so green starts from 0.5, while alpha stays at
        // 0.8. The authored scale of 2 grows by a quarter to 2.5.
        const Color tint = s.keysLead ? MouseFollow::kLeadTint : Color{1, 1, 1, 1};
        EXPECT_NEAR(sr->color.r, tint.r, 1e-5f) << s.what;
        EXPECT_NEAR(sr->color.g, 0.5f * tint.g, 1e-5f) << s.what;
        EXPECT_NEAR(sr->color.a, 0.8f, 1e-5f) << s.what;
        EXPECT_NEAR(find("Look").localScale().x, s.keysLead ? 2.5f : 2.0f, 1e-5f) << s.what;
    }
}

TEST_F(CursorAndFade, WithNoRangeTheCameraSettlesAtTheOrigin) {
    load("L", R"({"entities":[
        {"name":"Main Camera","tag":"MainCamera","position":[5,5,-10],
         "components":[{"type":"Camera","orthographicSize":6},
                       {"type":"LookMouse","MoveRange":0,"SmoothTime":0.2}]}]})");
    // Well off the centre, so any range above 0 would show in the final position. The 5 s are many
    // times the SmoothTime of 0.2 s, and z must keep its -10.
    Input::setPointer({1200, 100});
    until(5);
    Vec3 p = find("Main Camera").position();
    EXPECT_NEAR(p.x, 0, 1e-3f);
    EXPECT_NEAR(p.y, 0, 1e-3f);
    EXPECT_NEAR(p.z, -10, 1e-3f);
}

TEST_F(CursorAndFade, ASpriteFadesInToItsOwnOpacityInTheSameTimeAtAnyFrameRate) {
    for (float fps : {60.0f, 30.0f, 240.0f}) {
        load("L", R"({"entities":[{"name":"Sign","components":[
            {"type":"SpriteRenderer","color":[1,1,1,0.5]},{"type":"TransparencyTransitions"}]}]})");
        auto* sr = find("Sign").get<SpriteRenderer>();
        EXPECT_EQ(sr->color.a, 0) << fps;
        // 25 steps of 1/60 s take 0.4167 s; a little before, still fading; after, done.
        framesAt(int(0.38f * fps), 1 / fps);
        // At 60 fps this is after 22 frames, or 0.367 s; the next 6 frames bring it to 0.467 s,
        // past the end of the fade.
        EXPECT_LT(sr->color.a, 0.5f) << fps;
        framesAt(int(0.1f * fps), 1 / fps);
        EXPECT_GE(sr->color.a, 0.5f) << fps;
        // The last step may overshoot. An even fade gains 0.04 a frame at 30 fps, so it would pass
        // from 0.48 to 0.52.
        EXPECT_LT(sr->color.a, 0.53f) << fps;
        // Shown again: from nothing once more.
        find("Sign").setActive(false);
        // No frame runs before the check, so alpha has to drop to 0 on activation itself, or the
        // sprite would flash.
        find("Sign").setActive(true);
        EXPECT_EQ(sr->color.a, 0) << fps;
    }
}

TEST_F(CursorAndFade, OneChildIsKeptAndTheOthersGoOrHide) {
    struct Case {
        int children;
        bool justHidden;
    } cases[] = {{4, false}, {4, true}, {1, false}, {0, false}};
    for (const Case& c : cases) {
        std::string kids;
        // The comma goes before every child but the first, so no children gives a valid empty
        // list.
        for (int i = 0; i < c.children; ++i)
            kids += std::string(i ? "," : "") + R"({"name":"K)" + std::to_string(i) + R"("})";
        load("L", R"({"entities":[{"name":"Looks","components":[{"type":"RandomChilden",
                   "JustHidden":)" +
                      std::string(c.justHidden ? "true" : "false") + R"(}],"children":[)" + kids +
                      "]}]}");
        // Destroyed children leave at the end of a frame, so they are counted only after one.
        frames(1);
        Entity looks = find("Looks");
        int active = 0;
        for (Entity k : looks.children())
            active += k.activeSelf();
        // Which child stays is left open, only the number counts: of 4 children one is active, and
        // 4 remain when hidden but 1 when removed. The minimum covers the empty parent, where 0 is
        // right.
        EXPECT_EQ(active, std::min(c.children, 1)) << c.children << " " << c.justHidden;
        EXPECT_EQ(looks.childCount(), c.justHidden ? c.children : std::min(c.children, 1))
            << c.children << " " << c.justHidden;
    }
}

} // namespace
} // namespace sg::test
