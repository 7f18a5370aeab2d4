// The keyboard and the gamepad as an input script plays them: they steer the group and work the
// menus through the same pointer and clicks as the mouse.
#include "../common/Command.h"
#include "../common/Scratch.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Played {
    int status = -1;
    std::string output;
    nlohmann::json report;
};

class Keys : public sg::test::ScratchTest {
  protected:
    // A headless run with a fresh data folder (or the one named), playing the script.
    Played play(const std::string& args, const std::string& script, const std::string& keep = "") {
        static int n = 0;
        const fs::path in = dir / ("in" + std::to_string(++n) + ".txt");
        const fs::path data = dir / (keep.empty() ? "data" + std::to_string(n) : keep);
        const fs::path report = dir / "report.json";
        fs::remove(report);
        std::ofstream(in) << script;
        const std::string cmd = std::string(SG_BINARY_DIR) + "/stragglers --headless --seed 1 " +
                                args + " --input '" + in.string() + "' --data-dir '" +
                                data.string() + "' --report '" + report.string() + "' 2>&1";
        Played r;
        const sg::test::Captured c = sg::test::runCommand(cmd);
        r.output = c.output;
        r.status = c.status;
        if (fs::exists(report)) r.report = nlohmann::json::parse(std::ifstream(report));
        return r;
    }
    static float x(const Played& r) { return r.report["group_center"][0].get<float>(); }
    static float y(const Played& r) { return r.report["group_center"][1].get<float>(); }
};

// Each way of steering walks the group that way from the start of level 0 (the group stands at
// the crossing, open street to the east, west and north), and nothing moves it without input.
TEST_F(Keys, SteeringWalksTheGroupTheWayItPoints) {
    const struct {
        const char* what;
        std::string script;
        float dx, dy; // the way it should go
    } cases[] = {
        {"D", "1 keydown D\n", 1, 0},
        {"Left", "1 keydown Left\n", -1, 0},
        {"W", "1 keydown W\n", 0, 1},
        {"the stick", "1 stick 1 0\n", 1, 0},
        {"the stick half way", "1 stick -0.5 0.1\n", -1, 0},
        {"the d-pad", "1 paddown DpadUp\n", 0, 1},
        {"nothing", "", 0, 0},
    };
    for (const auto& c : cases) {
        Played r = play("--level 0 --seconds 3", c.script);
        ASSERT_EQ(r.status, 0) << c.what << "\n" << r.output;
        const float along = x(r) * c.dx + y(r) * c.dy;
        if (c.dx == 0 && c.dy == 0) {
            EXPECT_LT(std::abs(x(r)) + std::abs(y(r)), 0.5f) << c.what;
        } else {
            EXPECT_GT(along, 3.0f) << c.what << ": " << r.report["group_center"];
            const float across = std::abs(x(r) * c.dy - y(r) * c.dx);
            EXPECT_LT(across, along / 2) << c.what << ": " << r.report["group_center"];
        }
    }
}

// Letting go of the key (or the stick) ends the steering: as after the mouse button is let
// go, the group walks on to the last point it was sent to and stays there.
TEST_F(Keys, LettingGoStopsTheGroup) {
    const float held = x(play("--level 0 --seconds 6", "1 keydown D\n"));
    for (const char* script : {"1 keydown D\n2 keyup D\n", "1 stick 1 0\n2 stick 0 0\n"}) {
        Played settled = play("--level 0 --seconds 6", script);
        Played later = play("--level 0 --seconds 9", script);
        ASSERT_EQ(later.status, 0) << later.output;
        EXPECT_GT(x(settled), 1.0f) << script;
        EXPECT_NEAR(x(later), x(settled), 0.3f) << script;
        EXPECT_GT(held, x(settled) + 4) << script;
    }
}

// A door is entered with confirm while the steered point lies on it (its prompt shows): the
// group steers north, then north-east at the house door beside the start; only the press goes in.
TEST_F(Keys, ConfirmWhileSteeringAtADoorGoesIn) {
    const struct {
        const char* script;
        int entered;
    } cases[] = {
        {"0.5 keydown W\n0.55 keydown D\n", 0},
        {"0.5 keydown W\n0.55 keydown D\n0.8 key Enter\n", 1},
        {"0.5 stick 0 1\n0.55 stick 0.67 0.75\n0.8 pad A\n", 1},
    };
    for (const auto& c : cases) {
        Played r = play("--level 0 --seconds 4", c.script);
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.report["rooms_entered"], c.entered) << c.script;
    }
}

// Tab and the pad's weapon buttons switch the weapon as the right button does; a second press
// switches back.
TEST_F(Keys, TheWeaponKeySwitchesMode) {
    const bool before = play("--level 0 --seconds 2", "").report["is_remote"].get<bool>();
    for (const char* press : {"key Tab", "rclick", "pad X", "pad RB"}) {
        const std::string once = std::string("1 ") + press + "\n";
        EXPECT_NE(play("--level 0 --seconds 2", once).report["is_remote"].get<bool>(), before)
            << press;
        const std::string twice = once + "1.5 " + press + "\n";
        EXPECT_EQ(play("--level 0 --seconds 2", twice).report["is_remote"].get<bool>(), before)
            << press;
    }
}

// The main menu played with the keys alone: the highlight starts on the top button, skips the
// grey Continue (Horde comes next), and Enter presses what is highlighted; the story page goes on
// with Enter.
TEST_F(Keys, TheMenuIsPlayedWithTheKeysAlone) {
    Played start = play("--scene MainScene --seconds 16",
                        "1 key Down\n1.5 key Up\n2 key Enter\n8 key Enter\n10 key Enter\n"
                        "12 key Enter\n");
    ASSERT_EQ(start.status, 0) << start.output;
    EXPECT_EQ(start.report["scenes"], nlohmann::json::parse(R"(["MainScene","Story","Level_0"])"));

    const struct {
        const char* keys;
        const char* panel;  // open afterwards
        const char* closed; // and not open
    } cases[] = {
        {"1 key Down\n1.5 key Down\n2 key Enter\n", "Options", "UI_Book"},
        {"1 key S\n1.3 key Down\n1.6 key Down\n2 key Enter\n", "UI_Book", "MenuPanel"},
        {"1 paddown DpadDown\n1.2 padup DpadDown\n1.4 paddown DpadDown\n1.6 padup DpadDown\n2 pad "
         "A\n",
         "Options", "UI_Book"},
        {"1 stick 0 -1\n1.2 stick 0 0\n1.4 stick 0 -1\n1.6 stick 0 0\n2 pad A\n", "Options",
         "UI_Book"}, // two flicks
        // Back shuts the help book on either page; a turned page is the second one.
        {"1 key Down\n1.3 key Down\n1.6 key Down\n2 key Enter\n2.5 pad B\n", "MenuPanel",
         "UI_Book"},
        {"1 key Down\n1.3 key Down\n1.6 key Down\n2 key Enter\n2.3 key Enter\n2.6 key Backspace\n",
         "MenuPanel", "UI_Book"},
    };
    for (const auto& c : cases) {
        Played r = play("--scene MainScene --seconds 3", c.keys);
        ASSERT_EQ(r.status, 0) << r.output;
        const auto& panels = r.report["panels"];
        EXPECT_NE(std::find(panels.begin(), panels.end(), c.panel), panels.end())
            << c.keys << panels;
        EXPECT_EQ(std::find(panels.begin(), panels.end(), c.closed), panels.end())
            << c.keys << panels;
    }
    // Down past the last button stays on it: Exit closes the game early.
    Played exit = play("--scene MainScene --seconds 5",
                       "1 key Down\n1.2 key Down\n1.4 key Down\n1.6 key Down\n1.8 key Down\n"
                       "2 key Enter\n");
    ASSERT_EQ(exit.status, 0) << exit.output;
    EXPECT_LT(exit.report["frames"].get<int>(), 300);
}

// The options panel beside the main menu with the keys: Right crosses into the panel, Left and
// Right move the volume knob, Enter works the language choice and Apply, which saves.
TEST_F(Keys, TheOptionsAreSetWithTheKeys) {
    const std::string open = "1 key Down\n1.15 key Down\n1.3 key Enter\n1.6 key Right\n";
    const struct {
        const char* what;
        std::string keys;
        const char* field;
        nlohmann::json saved;
    } cases[] = {
        {"language", "1.9 key Down\n2.2 key Down\n2.5 key Enter\n2.8 key Down\n3.1 key Enter\n",
         "_LanguageType", 1},
        {"volume",
         "1.9 key Up\n2.2 key Left\n2.5 key Left\n2.8 key Down\n3.1 key Down\n3.4 key Down\n"
         "3.7 key Down\n4.0 key Enter\n",
         "Volume", 0.8},
    };
    for (const auto& c : cases) {
        Played r = play("--scene MainScene --seconds 5", open + c.keys);
        ASSERT_EQ(r.status, 0) << r.output;
        const auto& saved = r.report["settings"]["saved"];
        EXPECT_NEAR(saved[c.field].get<double>(), c.saved.get<double>(), 1e-4) << c.what << saved;
        const auto& panels = r.report["panels"];
        EXPECT_EQ(std::find(panels.begin(), panels.end(), "Options"), panels.end()) << c.what;
    }
}

// A key chosen in the options panel's controls and applied is kept: the next launch steers with
// it, and the key it replaced steers no more.
TEST_F(Keys, AChosenKeyIsKeptAndSteersAfterARestart) {
    Played chose = play("--scene MainScene --seconds 4",
                        "1 press UI/MenuPanel/Option\n1.5 press UI/Options/ControlsOpen\n"
                        "2 press UI/Options/Controls/UpKey\n2.5 key I\n"
                        "3 press UI/Options/Controls/Back\n3.5 press UI/Options/Apply\n",
                        "kept");
    ASSERT_EQ(chose.status, 0) << chose.output;
    const auto& controls = chose.report["settings"]["saved"]["Controls"];
    ASSERT_TRUE(controls.is_array()) << chose.report["settings"];
    EXPECT_EQ(controls[0], nlohmann::json::parse(R"({"Action":"Up","Key":"I","Pad":"DpadUp"})"));

    Played withI = play("--level 0 --seconds 3", "1 keydown I\n", "kept");
    ASSERT_EQ(withI.status, 0) << withI.output;
    EXPECT_GT(y(withI), 3.0f) << withI.output;
    Played withW = play("--level 0 --seconds 3", "1 keydown W\n", "kept");
    ASSERT_EQ(withW.status, 0) << withW.output;
    EXPECT_LT(std::abs(x(withW)) + std::abs(y(withW)), 0.5f);
    // The arrows steer as well, whatever the letters are.
    Played arrow = play("--level 0 --seconds 3", "1 keydown Up\n", "kept");
    EXPECT_GT(y(arrow), 3.0f);
}

// Escape (or the pad's Back) closes the controls section back to the options, in the main menu
// and over a level's game menu: the panel's Apply is there again, and closes it. While the
// section shows, Apply is hidden and a press there does nothing.
TEST_F(Keys, EscapeClosesTheControlsSectionBeforeThePanel) {
    const std::string menu = "1 press UI/MenuPanel/Option\n1.5 press UI/Options/ControlsOpen\n";
    const std::string level = "1 key Escape\n1.5 press UI/GameMenu/Buttons/Option\n"
                              "2 press UI/Options/ControlsOpen\n";
    const struct {
        const char* what;
        std::string args, script;
        bool optionsOpen;
    } cases[] = {
        {"menu, Escape", "--scene MainScene", menu + "2.3 key Escape\n2.6 press UI/Options/Apply\n",
         false},
        {"menu, Back", "--scene MainScene", menu + "2.3 pad Back\n2.6 press UI/Options/Apply\n",
         false},
        {"menu, no Escape", "--scene MainScene", menu + "2.6 press UI/Options/Apply\n", true},
        {"level, Escape", "--level 0", level + "2.3 key Escape\n2.6 press UI/Options/Apply\n",
         false},
        {"level, no Escape", "--level 0", level + "2.6 press UI/Options/Apply\n", true},
    };
    for (const auto& c : cases) {
        Played r = play(c.args + " --seconds 3", c.script);
        ASSERT_EQ(r.status, 0) << c.what << r.output;
        const auto& panels = r.report["panels"];
        EXPECT_EQ(std::find(panels.begin(), panels.end(), "Options") != panels.end(), c.optionsOpen)
            << c.what << panels;
    }
}

// In a level Escape (or Start) opens the game menu; its buttons answer the keys, and back
// (the pad's B) closes what Escape closes.
TEST_F(Keys, TheGameMenuAnswersTheKeysAndThePad) {
    const struct {
        const char* script;
        bool paused;
        const char* panel;
    } cases[] = {
        {"1 key Escape\n", true, "GameMenu"},
        {"1 pad Start\n", true, "GameMenu"},
        {"1 key Escape\n2 key Enter\n", false, "CounterPanel"}, // Return, highlighted first
        {"1 key Escape\n2 pad B\n", false, "CounterPanel"},
        {"1 key Escape\n2 key Down\n2.5 key Enter\n", true, "Options"},
        {"1 key Escape\n2 key Down\n2.5 key Enter\n3 pad B\n", true, "GameMenu"},
        // Closed, the options hand the highlight back to the button that opened them.
        {"1 key Escape\n2 key Down\n2.3 key Enter\n2.6 pad B\n3 key Enter\n", true, "Options"},
    };
    for (const auto& c : cases) {
        Played r = play("--level 0 --seconds 3.5", c.script);
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.report["is_pause"].get<bool>(), c.paused) << c.script;
        const auto& panels = r.report["panels"];
        EXPECT_NE(std::find(panels.begin(), panels.end(), c.panel), panels.end())
            << c.script << panels;
    }
}

// The game-over panel (a group with no food is gone within the second): its first button, the
// new try, is highlighted; Down reaches the way back to the menu.
TEST_F(Keys, TheGameOverPanelAnswersTheKeys) {
    const struct {
        const char* keys;
        const char* scenes;
    } cases[] = {
        {"3 key Enter\n", R"(["Level_0","Level_0"])"},
        {"3 paddown DpadDown\n3.2 padup DpadDown\n3.5 pad A\n", R"(["Level_0","MainScene"])"},
    };
    for (const auto& c : cases) {
        Played r =
            play("--level 0 --seconds 5 --set \"SurvivorGroup:SurvivorGroup.Food=0\"", c.keys);
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.report["scenes"], nlohmann::json::parse(c.scenes)) << c.keys;
    }
}

TEST_F(Keys, UnknownKeysAndButtonsAreRefusedNamingTheLine) {
    for (const char* bad : {"1 key Banana\n", "0 keydown\n", "2 keyup W W\n", "1 pad Z\n",
                            "1 paddown\n", "1 stick 2 0\n", "1 stick 0\n", "1 stick nan 0\n"}) {
        Played r = play("--level 0 --frames 2", std::string("0.5 key Tab\n") + bad);
        EXPECT_EQ(r.status, 2) << bad << r.output;
        EXPECT_NE(r.output.find("line 2"), std::string::npos) << bad << r.output;
    }
}

} // namespace
