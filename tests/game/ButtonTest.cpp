/*
 * Clicks menu buttons and a paged book in small JSON scenes and checks what each click changes:
 * panels, the current scene, the saved run, time scale, cursor mode and requested adverts. The
 * fixture writes empty scene files for the clicks to load, and menu() builds a one-button scene
 * that the lookup helpers then search. Clicks and hovers are direct calls to the component's
 * pointer methods, so no pointer has to be placed. Much of the checked state lives outside the
 * scene, so the table tests set it again before each case and TearDown() resets what would outlast
 * a test.
 */
#include "GameFixture.h"

#include "flow/Button.h"
#include "flow/CursorMode.h"
#include "flow/GameControl.h"
#include "flow/UI_Book.h"
#include "persistence/SaveRecords.h"
#include "persistence/SaveStore.h"
#include "platform/Advertising.h"
#include "platform/Application.h"
#include "platform/Rendering.h"
#include "platform/Time.h"

namespace sg::test {
namespace {

class Buttons : public GameTest {
  protected:
    // The base goes first, because the scene files are written below its dir.
    void SetUp() override {
        GameTest::SetUp();
        Advertising::clear();
        for (const char* s : {"Story", "Level_0", "Level_1", "MainScene"})
            std::ofstream(dir / "scenes" / (std::string(s) + ".json")) << R"({"entities":[]})";
    }
    // The Exit test leaves a quit request behind and the panel cases set the time scale to 0. Both
    // outlive a scene, so they are put back here before the next test.
    void TearDown() override {
        Application::reset();
        Time::setTimeScale(1);
        GameTest::TearDown();
    }
    // A menu with one button of the type under a panel, and the panels it may open.
    void menu(const char* type, const std::string& extra = "") {
        // The button sits two levels below Panel because Return closes the grandparent. Options
        // and Pol start inactive, so finding one active means that the click opened it. The extra
        // text lands right behind the last entity and must therefore begin with a comma.
        load("M", std::string(R"({"entities":[
            {"name":"Panel","children":[{"name":"Row","children":[
                {"name":"B","components":[{"type":"TextMesh","text":"x"},
                    {"type":"Button","_btnType":")") +
                      type + R"(","CorrelationObject":"Options",
                     "pol":"Pol"}]}]}]},
            {"name":"Options","active":false},
            {"name":"Pol","active":false})" +
                      extra + "]}");
        frames(1);
    }
    // The flag lets the search reach inactive entities, which the tests need for closed panels.
    static Entity find(const char* n) { return Scene::current().find(n, true); }
    // Looked up again on each call, because every menu() replaces the scene and the component with
    // it.
    static Button* button() { return find("Panel").find("Row/B").get<Button>(); }
    static Color textColour() { return find("Panel").find("Row/B").get<TextMesh>()->color; }
    // Writes only the record; the static GameControl::Level is separate and has to be set by the
    // test itself.
    static void saveLevel(int32_t level) {
        Save_GameControl gc;
        gc.Level = level;
        SaveStore::Save(&gc, "GameControl");
    }
};

TEST_F(Buttons, ContinueIsGreyAndDeadWithoutASavedRun) {
    GameControl::Level = 0;
    menu("Continue");
    EXPECT_EQ(textColour(), Button::kDisabled);
    button()->onPointerEnter();
    EXPECT_EQ(textColour(), Button::kDisabled);
    button()->onPointerDown();
    // A scene change need not happen within the click, so two frames pass before the name is
    // checked.
    frames(2);
    EXPECT_EQ(Scene::current().name(), "M");
    EXPECT_FALSE(find("Options").activeSelf()); // not even its panel
    // Closing and reopening the panel disables and enables the button below it, which must not
    // bring back the normal colour.
    find("Panel").setActive(false);
    find("Panel").setActive(true);
    EXPECT_EQ(textColour(), Button::kDisabled);
}

TEST_F(Buttons, HoverColoursTheText) {
    menu("AddIcon");
    EXPECT_EQ(textColour(), Button::kNormal);
    button()->onPointerEnter();
    EXPECT_EQ(textColour(), Button::kHover);
    button()->onPointerExit();
    EXPECT_EQ(textColour(), Button::kNormal);
}

TEST_F(Buttons, PanelsOpenCloseAndReturnResumes) {
    struct Case {
        const char* type;
        bool options; // the correlated panel after one click
        bool pol;
        bool panel; // the button's grandparent after the click
        const char* advert;
    } cases[] = {
        {"AddIcon", true, false, true, nullptr},   {"Option", true, false, true, "ShowPause"},
        {"Help", true, false, true, "ShowYS"},     {"Pol", true, true, true, nullptr},
        {"Return", false, false, false, "ShowYS"}, // the closed menu takes its panel along
    };
    for (const Case& c : cases) {
        Advertising::clear();
        // Paused time and the Function cursor are set before every case, so that Return has
        // something to undo.
        Time::setTimeScale(0);
        CursorMode::_MouseType = MouseType::Function;
        menu(c.type);
        button()->onPointerDown();
        EXPECT_EQ(find("Options").activeSelf(), c.options) << c.type;
        EXPECT_EQ(find("Pol").activeSelf(), c.pol) << c.type;
        EXPECT_EQ(find("Panel").activeSelf(), c.panel) << c.type;
        if (c.advert) {
            // Compares the whole list, so a second request would fail as well. A null advert in
            // the table means that requests are not checked for that type.
            EXPECT_EQ(Advertising::requests(), std::vector<std::string>{c.advert}) << c.type;
        }
        if (std::string(c.type) == "Return") {
            EXPECT_EQ(Time::timeScale(), 1);
            EXPECT_EQ(CursorMode::_MouseType, MouseType::Game);
        }
    }
}

TEST_F(Buttons, DisablingClosesThePanelExceptTheHelpBook) {
    for (const char* type : {"Option", "Help"}) {
        menu(type);
        button()->onPointerDown();
        // Without this check a panel that never opened would pass for one that Option had closed.
        ASSERT_TRUE(find("Options").activeSelf());
        find("Panel").setActive(false);
        EXPECT_EQ(find("Options").activeSelf(), std::string(type) == "Help") << type;
    }
}

// Each row is one click. ContinueToStart with level 3, for example, ends in Level_1 with 1 in the
// record, while with level 0 it ends in Level_0 and the record is gone. ExitToMenu leaves the
// saved 3 alone.
TEST_F(Buttons, TheRoadOutOfAndIntoLevels) {
    struct Case {
        const char* type;
        int32_t level;      // GameControl::Level and the saved level before the click
        const char* scene;  // the scene after it
        int32_t savedLevel; // "GameControl" afterwards (-1: empty)
        const char* advert;
    } cases[] = {
        {"Start", 2, "Story", -1, "ShowStartGame"},
        {"ContinueToStart", 0, "Level_0", -1, "ShowStartGame"},
        {"ContinueToStart", 3, "Level_1", 1, "ShowStartGame"},
        {"GameEnd", 3, "MainScene", -1, "ShowDie"},
        {"ExitToMenu", 3, "MainScene", 3, "ShowYS"},
    };
    for (const Case& c : cases) {
        Advertising::clear();
        // Record and static level get the same number, so it makes no difference which of them the
        // button reads.
        saveLevel(c.level);
        GameControl::Level = c.level;
        menu(c.type);
        button()->onPointerDown();
        // The limit is an absolute time, hence the current time plus 1.2 s, which leaves 0.2 s
        // beyond the fade.
        until(Time::time() + 1.2f); // Start waits a second for the music to fade
        EXPECT_EQ(Scene::current().name(), c.scene) << c.type;
        const auto saved = SaveStore::Peek<Save_GameControl>("GameControl");
        if (c.savedLevel < 0)
            EXPECT_FALSE(saved) << c.type; // the run is forgotten
        else
            EXPECT_EQ(saved ? saved->Level : -1, c.savedLevel) << c.type;
        EXPECT_EQ(Advertising::requests(), std::vector<std::string>{c.advert}) << c.type;
        EXPECT_FALSE(GameControl::IsGameOver);
    }
}

TEST_F(Buttons, ExitEndsTheProgramAndOtherRunsItsAction) {
    menu("Exit");
    button()->onPointerDown();
    EXPECT_TRUE(Application::quitRequested());
    // The quit request is only a flag here, so the same test can go on to load another menu.
    menu("Other");
    int ran = 0;
    // Set after menu(), since the action belongs to the new scene's button. It must run inside the
    // click, as no frame passes before the count is checked.
    button()->onClick = [&] { ++ran; };
    button()->onPointerDown();
    EXPECT_EQ(ran, 1);
}

TEST_F(Buttons, TheBookHidesTheMenuItCovers) {
    load("M", R"({"entities":[{"name":"Menu"},
        {"name":"Book","active":false,"components":[{"type":"UI_Book","Menu":"Menu"}]}]})");
    frames(1);
    // The book starts inactive, so it is the activation that hides the menu. With no pages listed,
    // a single click closes it again.
    find("Book").setActive(true);
    EXPECT_FALSE(find("Menu").activeSelf());
    find("Book").get<UI_Book>()->onPointerDown();
    EXPECT_TRUE(find("Menu").activeSelf());
    EXPECT_FALSE(find("Book").activeSelf());
}

// A book of pages opens on the first whichever was read last; a click turns the page, and
// only the click on the last page closes the book.
TEST_F(Buttons, TheBookTurnsItsPagesAndTheLastClickClosesIt) {
    load("M", R"({"entities":[{"name":"Menu"},
        {"name":"Book","active":false,"components":[{"type":"UI_Book","Menu":"Menu",
           "Pages":["Book/Play","Book/Controls"]}],
         "children":[{"name":"Play"},{"name":"Controls"}]}]})");
    frames(1);
    Entity book = find("Book"), play = find("Play"), controls = find("Controls");
    // The second round is the real check: the first ends with Controls active and Play inactive,
    // so opening has to put the pages back.
    for (int opened = 0; opened < 2; ++opened) {
        book.setActive(true);
        EXPECT_TRUE(play.activeSelf()) << opened;
        EXPECT_FALSE(controls.activeSelf()) << opened;
        book.get<UI_Book>()->onPointerDown();
        EXPECT_TRUE(book.activeSelf()) << opened;
        EXPECT_FALSE(find("Menu").activeSelf()) << opened;
        EXPECT_FALSE(play.activeSelf()) << opened;
        EXPECT_TRUE(controls.activeSelf()) << opened;
        book.get<UI_Book>()->onPointerDown();
        EXPECT_FALSE(book.activeSelf()) << opened;
        EXPECT_TRUE(find("Menu").activeSelf()) << opened;
    }
}

} // namespace
} // namespace sg::test
