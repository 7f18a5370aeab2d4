/*
 * Checks the options panel from pointer input to the stored file. The controls work on a shared
 * record, GameSetting::InfoChange, and GameSetting::Apply carries it to the display, the language
 * and the save file; the volume is the exception and is heard while the knob still moves. A fake
 * display backend supplies a fixed list of modes, so the results do not depend on the monitor.
 * Loading the panel a second time within a test shows what was really stored.
 */
#include "GameFixture.h"

#include "persistence/SaveStore.h"
#include "platform/Input.h"
#include "platform/Rendering.h"
#include "presentation/AudioControl.h"
#include "settings/FontControl.h"
#include "settings/GameSetting.h"
#include "settings/KxSlider.h"
#include "settings/ResolutionBtn.h"
#include "settings/ResolutionText.h"
#include "settings/WindowBtn.h"

namespace sg::test {
namespace {

class Settings : public GameTest {
  protected:
    // The log is cleared so that a test can count its own mode changes. The backend lists 800 x
    // 600 twice, at 60 and 75 Hz, and one mode too small to be offered, which leaves three
    // entries. Its apply does nothing, so no real screen is switched.
    void SetUp() override {
        GameTest::SetUp();
        DisplayModes::clearLog();
        DisplayModes::Backend b;
        b.supported = [] {
            return std::vector<DisplayMode>{
                {640, 480, 60}, {800, 600, 60}, {800, 600, 75}, {1280, 720, 60}, {1920, 1080, 60}};
        };
        b.current = [] { return DisplayMode{1280, 720, 60}; };
        b.apply = [](DisplayMode, bool) {};
        DisplayModes::setBackend(b);
    }
    // The backend and the pointer are global and would otherwise reach into the next test.
    void TearDown() override {
        DisplayModes::resetBackend();
        Input::setPointer({0, 0});
        GameTest::TearDown();
    }
    // The options panel: settings, the interface camera, a slider whose track runs -2..2, both
    // arrows, the resolution text and the window box.
    void panel() {
        // An orthographic size of 3.6 is half the height of the view, so 720 pixels cover 7.2
        // units. That makes 100 pixels a unit, the factor pointerAt uses. The knob is authored at
        // x 2, the right end of its track.
        load("L", R"({"entities":[{"name":"Settings","components":[{"type":"GameSetting"}]},
            {"name":"UICamera","components":[{"type":"Camera","orthographicSize":3.6}]},
            {"name":"Track","children":[{"name":"Knob","position":[2,0],
                "components":[{"type":"SpriteRenderer"},{"type":"KxSlider"}]}]},
            {"name":"Left","components":[{"type":"ResolutionBtn","Direction":"Left"}]},
            {"name":"Right","components":[{"type":"ResolutionBtn","Direction":"Right"}]},
            {"name":"Text","components":[{"type":"TextMesh"},{"type":"ResolutionText"}]},
            {"name":"Box","components":[{"type":"SpriteRenderer"},{"type":"WindowBtn"}]}]})");
        frames(1);
    }
    static Entity find(const char* n) { return Scene::current().find(n, true); }
    static std::string shown() { return find("Text").get<TextMesh>()->text; }
    // Pointer at interface x (y 0), in screen pixels of the 1280 x 720 screen.
    static void pointerAt(float x) { Input::setPointer({640 + x * 100, 360}); }
};

TEST(SettingsList, SmallModesGoAndRefreshRatesCollapseIntoTheFirst) {
    auto list = GameSetting::offered(
        {{640, 480, 60}, {800, 600, 60}, {800, 600, 75}, {1920, 1080, 60}, {1920, 1080, 144}});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], (DisplayMode{800, 600, 60}));
    EXPECT_EQ(list[1], (DisplayMode{1920, 1080, 60}));
}

TEST_F(Settings, TheKnobStopsAtTheEndsAndTheVolumeIsHeardBeforeApplying) {
    // Stored before the panel loads, since the knob takes its place from the file: -2 + 0.25 * 4 =
    // -1.
    GameSettingInfo stored;
    stored.Volume = 0.25f;
    SaveStore::Save(&stored, GameSetting::SaveFile);
    panel();
    Entity knob = find("Knob");
    EXPECT_FLOAT_EQ(knob.localPosition().x, -1); // a quarter of the way along -2..2
    pointerAt(-1);
    // The pointer is already on the knob when it is grabbed. From here on the knob follows the
    // pointer during frames, so each move needs one frame before the check.
    knob.get<KxSlider>()->onPointerDown();
    pointerAt(5); // far past the right end
    frames(1);
    EXPECT_FLOAT_EQ(knob.localPosition().x, 2);
    EXPECT_FLOAT_EQ(GameSetting::Info->Volume, 1); // the same record: at once
    EXPECT_FLOAT_EQ(AudioControl::settingVolume(), 1);
    pointerAt(-9);
    frames(1);
    EXPECT_FLOAT_EQ(knob.localPosition().x, -2);
    EXPECT_FLOAT_EQ(GameSetting::Info->Volume, 0);
    // Lets go of the knob before the panel is loaded again; nothing has been applied up to here.
    knob.get<KxSlider>()->onPointerUp();
    // Not applied: the next scene reads the file again.
    panel();
    EXPECT_FLOAT_EQ(GameSetting::Info->Volume, 0.25f);
}

TEST_F(Settings, TheArrowsStepAndTheTextKeepsTheChoiceInTheList) {
    panel();
    // 640 x 480 is not offered; 1280 x 720, the current mode, is the second entry.
    EXPECT_EQ(GameSetting::InfoChange->ResolutionIndex, 1);
    EXPECT_EQ(shown(), "1280*720");
    auto* left = find("Left").get<ResolutionBtn>();
    auto* right = find("Right").get<ResolutionBtn>();
    // The first press goes from entry 1 to 0, and the other two must not leave the list. Each
    // press gets its own frame, so the scene updates in between.
    for (int i = 0; i < 3; ++i) {
        left->onPointerDown();
        frames(1);
    }
    EXPECT_EQ(shown(), "800*600");
    EXPECT_EQ(GameSetting::InfoChange->ResolutionIndex, 0);
    // Two presses reach the last entry, 2; the remaining three have to stay there.
    for (int i = 0; i < 5; ++i) {
        right->onPointerDown();
        frames(1);
    }
    EXPECT_EQ(shown(), "1920*1080");
    EXPECT_EQ(GameSetting::InfoChange->ResolutionIndex, 2);
}

TEST_F(Settings, ApplyingSavesAllFourAndSetsTheScreen) {
    panel();
    auto* box = find("Box").get<WindowBtn>();
    // The renderer on the box is the tick mark: enabled means window mode.
    EXPECT_FALSE(find("Box").get<SpriteRenderer>()->enabled()); // full screen when fresh
    box->onPointerDown();
    EXPECT_TRUE(GameSetting::InfoChange->IsWindow);
    find("Right").get<ResolutionBtn>()->onPointerDown();
    frames(1);
    // The panel of this test has no language control, so the choice is written straight into the
    // record being edited.
    GameSetting::InfoChange->_LanguageType = LanguageType::CN;
    GameSetting::Apply();
    ASSERT_EQ(DisplayModes::appliedLog().size(), 1u);
    EXPECT_EQ(DisplayModes::appliedLog()[0].mode, (DisplayMode{1920, 1080, 60}));
    EXPECT_FALSE(DisplayModes::appliedLog()[0].fullScreen);
    EXPECT_EQ(FontControl::_LanguageType, LanguageType::CN);
    // Read back from the store and not from memory, which shows that Apply wrote the file. The
    // volume was never touched and keeps its default of 1.
    const GameSettingInfo saved = SaveStore::Load<GameSettingInfo>(GameSetting::SaveFile);
    EXPECT_EQ(saved.ResolutionIndex, 2);
    EXPECT_TRUE(saved.IsWindow);
    EXPECT_EQ(saved._LanguageType, LanguageType::CN);
    EXPECT_FLOAT_EQ(saved.Volume, 1);
    // A new scene starts with the stored window mode shown.
    panel();
    EXPECT_TRUE(find("Box").get<SpriteRenderer>()->enabled());
}

} // namespace
} // namespace sg::test
