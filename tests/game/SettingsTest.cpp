#include "GameFixture.h"

#include <fmt/format.h>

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
    void SetUp() override {
        GameTest::SetUp();
        DisplayModes::clearLog();
        DisplayModes::Backend b;
        b.supported = [] {
            return std::vector<DisplayMode>{
                {640, 480, 60}, {800, 600, 60}, {800, 600, 75}, {1280, 720, 60}, {1920, 1080, 60}};
        };
        // The screen as a window layer keeps it: full screen at 1280 x 720 until asked.
        screen = {1280, 720, 60};
        full = true;
        b.current = [] { return screen; };
        b.fullScreen = [] { return full; };
        b.apply = [](DisplayMode m, bool f) {
            screen = m;
            full = f;
        };
        DisplayModes::setBackend(b);
    }
    static inline DisplayMode screen;
    static inline bool full = true;
    void TearDown() override {
        DisplayModes::resetBackend();
        Input::setPointer({0, 0});
        GameTest::TearDown();
    }
    // The options panel: settings, the interface camera, a slider whose track runs -2..2, both
    // arrows, the resolution text and the window box.
    void panel() {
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
    static bool ticked() { return find("Box").get<SpriteRenderer>()->enabled(); }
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
    GameSettingInfo stored;
    stored.Volume = 0.25f;
    SaveStore::Save(&stored, GameSetting::SaveFile);
    panel();
    Entity knob = find("Knob");
    EXPECT_FLOAT_EQ(knob.localPosition().x, -1); // a quarter of the way along -2..2
    pointerAt(-1);
    Input::press(Input::Primary);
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
    knob.get<KxSlider>()->onPointerUp();
    Input::release(Input::Primary);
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
    EXPECT_FALSE(find("Box").get<SpriteRenderer>()->enabled()); // the screen is full now
    box->onPointerDown();
    EXPECT_TRUE(GameSetting::InfoChange->IsWindow);
    find("Right").get<ResolutionBtn>()->onPointerDown();
    frames(1);
    GameSetting::InfoChange->_LanguageType = LanguageType::CN;
    GameSetting::Apply();
    ASSERT_EQ(DisplayModes::appliedLog().size(), 1u);
    EXPECT_EQ(DisplayModes::appliedLog()[0].mode, (DisplayMode{1920, 1080, 60}));
    EXPECT_FALSE(DisplayModes::appliedLog()[0].fullScreen);
    EXPECT_EQ(FontControl::_LanguageType, LanguageType::CN);
    const GameSettingInfo saved = SaveStore::Load<GameSettingInfo>(GameSetting::SaveFile);
    EXPECT_EQ(saved.ResolutionIndex, 2);
    EXPECT_TRUE(saved.IsWindow);
    EXPECT_EQ(saved._LanguageType, LanguageType::CN);
    EXPECT_FLOAT_EQ(saved.Volume, 1);
    // A new scene starts with the stored window mode shown.
    panel();
    EXPECT_TRUE(find("Box").get<SpriteRenderer>()->enabled());
    // The screen changed while the panel is open (F11): the box follows it.
    DisplayModes::apply(DisplayModes::current(), true);
    frames(1);
    EXPECT_FALSE(find("Box").get<SpriteRenderer>()->enabled());
    EXPECT_FALSE(GameSetting::InfoChange->IsWindow);
}

// The button let go off the knob (past an end, or after a fast move) ends the drag all the same:
// the knob no longer follows the pointer.
TEST_F(Settings, ADragEndsWhereverTheButtonIsLetGo) {
    panel();
    Entity knob = find("Knob");
    pointerAt(2);
    Input::press(Input::Primary);
    knob.get<KxSlider>()->onPointerDown();
    pointerAt(-7);
    frames(1);
    EXPECT_FLOAT_EQ(GameSetting::Info->Volume, 0);
    Input::release(Input::Primary); // far from the knob: it hears no release of its own
    frames(1);
    EXPECT_FALSE(knob.get<KxSlider>()->isMove);
    pointerAt(3);
    frames(2);
    EXPECT_FLOAT_EQ(GameSetting::Info->Volume, 0);
    EXPECT_FLOAT_EQ(knob.localPosition().x, -2);
}

// The panel opens on the screen as it is, and applying keeps what the player did not change:
// a window whose size the list does not offer stays that window after moving only the volume.
// The first arrow step from such a size goes to its neighbour in the list.
TEST_F(Settings, ThePanelShowsTheWindowAsItIsAndApplyKeepsWhatWasNotChanged) {
    struct Case {
        const char* what;
        DisplayMode window;
        bool fullScreen;
        int step; // -1 Left, +1 Right, 0 none
        const char* shownAfter;
        bool asksTheScreen;
        DisplayMode after;
    };
    const Case cases[] = {
        {"a 900 x 700 window, volume only",
         {900, 700, 60},
         false,
         0,
         "900*700",
         false,
         {900, 700, 60}},
        {"a 1024 x 768 window, volume only",
         {1024, 768, 60},
         false,
         0,
         "1024*768",
         false,
         {1024, 768, 60}},
        {"a listed window size, volume only",
         {1280, 720, 60},
         false,
         0,
         "1280*720",
         false,
         {1280, 720, 60}},
        {"full screen, volume only", {1280, 720, 60}, true, 0, "1280*720", false, {1280, 720, 60}},
        {"900 x 700, one step up", {900, 700, 60}, false, 1, "1280*720", true, {1280, 720, 60}},
        {"900 x 700, one step down", {900, 700, 60}, false, -1, "800*600", true, {800, 600, 60}},
        {"2560 x 1440, one step down",
         {2560, 1440, 60},
         false,
         -1,
         "1920*1080",
         true,
         {1920, 1080, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screen = c.window;
        full = c.fullScreen;
        DisplayModes::clearLog();
        panel();
        EXPECT_EQ(shown(), fmt::format("{}*{}", c.window.width, c.window.height));
        EXPECT_EQ(ticked(), !c.fullScreen);
        GameSetting::InfoChange->Volume = 0.5f;
        if (c.step) find(c.step > 0 ? "Right" : "Left").get<ResolutionBtn>()->onPointerDown();
        frames(1);
        EXPECT_EQ(shown(), c.shownAfter);
        GameSetting::Apply();
        EXPECT_EQ(DisplayModes::appliedLog().size(), c.asksTheScreen ? 1u : 0u);
        EXPECT_EQ(screen, c.after);
        EXPECT_EQ(full, c.fullScreen);
        const GameSettingInfo saved = SaveStore::Load<GameSettingInfo>(GameSetting::SaveFile);
        EXPECT_FLOAT_EQ(saved.Volume, 0.5f);
        EXPECT_EQ(saved.IsWindow, !c.fullScreen);
    }
}

// At start-up the stored resolution and window mode are set; a record with no resolution chosen
// leaves the window as it opened.
TEST_F(Settings, TheStoredScreenIsSetAtStartUp) {
    GameSettingInfo stored;
    stored.ResolutionIndex = 0; // 800 x 600 in the offered list
    stored.IsWindow = true;
    GameSetting::ApplyAtStart(stored);
    EXPECT_EQ(screen, (DisplayMode{800, 600, 60}));
    EXPECT_FALSE(full);
    stored.ResolutionIndex = 2;
    stored.IsWindow = false;
    GameSetting::ApplyAtStart(stored);
    EXPECT_EQ(screen, (DisplayMode{1920, 1080, 60}));
    EXPECT_TRUE(full);
    DisplayModes::clearLog();
    GameSetting::ApplyAtStart(GameSettingInfo{});
    EXPECT_TRUE(DisplayModes::appliedLog().empty());
}

} // namespace
} // namespace sg::test
