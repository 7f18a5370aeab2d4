// The headless runner as a player or a script uses it: the real binary on the real content.
#include "HeadlessRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using sg::headless::Outcome;

class Runner : public sg::headless::HeadlessRun {};

TEST_F(Runner, FoodRunsOutOnScheduleAndDaysAndWeeksCount) {
    const std::string food10 = "--level 0 --seed 1 --set \"SurvivorGroup:SurvivorGroup.Food=10\"";
    Outcome a = run(food10 + " --seconds 60");
    ASSERT_EQ(a.status, 0) << a.output;
    EXPECT_EQ(a.report["survivors"], 3);
    EXPECT_EQ(a.report["food"], 1);
    EXPECT_EQ(a.report["food_shown"], 1);
    EXPECT_EQ(a.report["frames"], 3600);
    Outcome b = run(food10 + " --seconds 73");
    EXPECT_EQ(b.report["food"], 0);
    Outcome c = run("--level 0 --seed 1 --seconds 850");
    EXPECT_EQ(c.report["day"], 8);
    EXPECT_EQ(c.report["week"], 2);
}

TEST_F(Runner, SameSeedSameReport) {
    Outcome a = run("--level 0 --seed 5 --seconds 30");
    Outcome b = run("--level 0 --seed 5 --seconds 30");
    ASSERT_EQ(a.status, 0) << a.output;
    // The stages share out the frame: together they are nearly all of it, never more.
    const nlohmann::json& t = a.report["timing"];
    double stages = 0;
    for (const char* name : {"physics", "pointer", "frame", "scheduled", "animators", "late",
                             "after_late", "draw", "end"}) {
        ASSERT_TRUE(t["stages_ms_mean"].contains(name)) << name;
        EXPECT_GE(t["stages_ms_mean"][name].get<double>(), 0.0) << name;
        stages += t["stages_ms_mean"][name].get<double>();
    }
    const double frame = t["ms_per_frame_mean"].get<double>();
    EXPECT_LE(stages, frame * 1.001);
    EXPECT_GE(stages, frame * 0.5);
    // Every wall-clock figure lives under "timing", the path queries' mean included.
    EXPECT_TRUE(t.contains("nav_query_us_mean"));
    for (auto* r : {&a.report, &b.report})
        r->erase("timing");
    EXPECT_EQ(a.report, b.report);
    EXPECT_EQ(a.report["seed"], 5);
}

TEST_F(Runner, BadArgumentsAndBadOverridesFailByName) {
    struct Case {
        std::string args;
        int status;
        std::string named;
    };
    writeFile(dir / "bad.txt", "0.5 hold 1 2\n# fine\n\n1 jump 3 4\n");
    writeFile(dir / "far.txt", "0.5 hold 1e39 2\n");
    // Input that is not a small regular file: a folder, a pipe nobody writes to (reading it
    // would wait for ever) and a script larger than any a person writes.
    const fs::path fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    writeFile(dir / "huge.txt", "0 rclick\n");
    fs::resize_file(dir / "huge.txt", 17u << 20);
    const std::string food = "--level 0 --frames 1 --set \"SurvivorGroup:SurvivorGroup.Food=";
    const std::string damping =
        "--level 0 --frames 1 --set \"SurvivorGroup/Survivor_1:Rigidbody2D.linearDamping=";
    const Case cases[] = {
        {"--level 0 --frames 1 --bogus", 2, "--bogus"},
        {"--level 0 --frames 1 stray", 2, "stray"},
        {"--level 0 --frames 1 --seed", 2, "--seed needs a value"},
        {"--level=9 --frames 1", 2, "--level 9"},
        {"--level 0 --frames 1 --bot=no", 2, "--bot takes no value"},
        {"--level 9 --frames 1", 2, "--level"},
        {"--level 0 --frames x", 2, "--frames"},
        {"--level 0 --frames 1 --fps 0", 2, "--fps"},
        {"--level 0 --frames 1 --fps 5000", 2, "--fps"},
        {"--level 0 --frames 1 --window 100x5", 2, "--window"},
        {"--level 0 --frames 1 --window 1280by720", 2, "--window"},
        {"--level 0 --frames 1 --set nonsense", 2, "nonsense"},
        {"--level 0 --frames 1 --input '" + (dir / "bad.txt").string() + "'", 2, "line 4"},
        {"--level 0 --frames 1 --set \"Ghost:SurvivorGroup.Food=1\"", 3, "Ghost"},
        {"--level 0 --frames 1 --set \"SurvivorGroup:SurvivorGroup.Fodo=1\"", 3, "Fodo"},
        {"--level 0 --frames 1 --set \"SurvivorGroup:SurvivorGroup.Food=lots\"", 3, "Food"},
        {"--scene NoSuchScene --frames 1", 3, "NoSuchScene"},
        {"--continue --level 2 --frames 1", 2, "--continue"},
        // Numbers outside what a run can mean.
        {"--level 0 --frames 99999999999999", 2, "--frames"},
        {"--level 0 --frames -1", 2, "--frames"},
        {"--level 0 --seconds 1e15", 2, "--seconds"},
        {"--level 0 --seconds 500000 --fps 1000", 2, "--seconds"},
        {"--level 0 --frames 1 --seed -1", 2, "--seed"},
        {"--level 0 --frames 1 --seed 99999999999999999999", 2, "--seed"},
        {"--level 0 --frames 1 --seed ' 5'", 2, "--seed"},
        // An empty folder would mean the player's own saves, an empty report the current one.
        {"--level 0 --frames 1 --data-dir ''", 2, "--data-dir"},
        {"--level 0 --frames 1 --report ''", 2, "--report"},
        {"--level 0 --frames 1 --input '" + dir.string() + "'", 2, "folder"},
        {"--level 0 --frames 1 --input '" + fifo.string() + "'", 2, "not a regular file"},
        {"--level 0 --frames 1 --input '" + (dir / "huge.txt").string() + "'", 2, "larger"},
        {"--level 0 --frames 1 --input '" + (dir / "far.txt").string() + "'", 2, "line 1"},
        // A report that cannot be written, as the README says.
        {"--level 0 --frames 1 --report /dev/full", 1, "/dev/full"},
        {"--level 0 --frames 1 --report '" + dir.string() + "'", 1, "--report"},
        // Values past their type or their meaning, through --set.
        {food + "4294967296\"", 3, "32-bit"},
        {food + "-1\"", 3, "at least 0"},
        {food + "2.5\"", 3, "integer"},
        {damping + "1e39\"", 3, "linearDamping"}, // infinite, it stopped the physics
        {damping + "-1\"", 3, "at least 0"},
        {"--level 0 --frames 1 --set "
         "\"SurvivorGroup/Survivor_1:ProfessionAppearance._Profession=99\"",
         3, "no enumeration value 99"},
        {"--level 0 --frames 1 --set "
         "\"SurvivorGroup/Survivor_1/Shadow:SpriteRenderer.sprite=role/nope\"",
         3, "no sprite named \"role/nope\""},
    };
    for (const auto& c : cases) {
        Outcome r = run(c.args, false);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.named), std::string::npos) << c.args << "\n" << r.output;
    }
}

// Level 0 walked to its exit: the level rises, both files are written, the story page leads
// into level 1 with the group. A later --continue against the same data folder plays level 1
// with that group; a new run forgets it.
TEST_F(Runner, ExitSavesTheRunAndContinueResumesIt) {
    // Level 0's exit, from its report's landmarks; no wild survivor joins on the way.
    writeFile(dir / "walk.txt", "1 hold 57.5 92\n");
    Outcome a = run("--level 0 --seconds 60 --seed 1 --input '" + (dir / "walk.txt").string() +
                    "' --set \"SurvivorGroup/Survivor_1:SurvivorAttributes.Exp=150\" --set "
                    "\"SurvivorGroup/Survivor_2:ProfessionAppearance._Profession=Police\" --set "
                    "\"WildSurvivorCreator:WildSurvivorCreator.SurvivorCount_Max=0\"");
    ASSERT_EQ(a.status, 0) << a.output;
    EXPECT_EQ(a.report["level"], 1);
    EXPECT_EQ(a.report["scene"], "Level_1");
    const nlohmann::json saved = a.report["saved"];
    EXPECT_EQ(saved["GameControl"]["Level"], 1);
    const nlohmann::json& group = saved["SurvivorGroup"]["SurvivorGroup"];
    ASSERT_EQ(group.size(), 3u);
    nlohmann::json professions = nlohmann::json::array(), levels = nlohmann::json::array();
    for (const auto& m : group) {
        professions.push_back(m["Profession"] == 4 ? "Police" : "Normal");
        levels.push_back(m["Level"]);
    }
    EXPECT_EQ(professions, nlohmann::json::parse(R"(["Normal","Police","Normal"])"));
    EXPECT_EQ(levels, nlohmann::json::parse("[2,1,1]"));

    Outcome b = run("--continue --seconds 2 --seed 4");
    ASSERT_EQ(b.status, 0) << b.output;
    EXPECT_EQ(b.report["scene"], "Level_1");
    EXPECT_EQ(b.report["professions"], professions);
    EXPECT_EQ(b.report["survivor_levels"], levels);
    EXPECT_EQ(b.report["food"], saved["SurvivorGroup"]["Food"]);
    EXPECT_EQ(b.report["ammo"], saved["SurvivorGroup"]["Ammo"]);
    EXPECT_EQ(b.report["saved"], saved);

    Outcome c = run("--level 0 --frames 1");
    EXPECT_EQ(c.report["saved"],
              nlohmann::json::parse(R"({"GameControl":null,"SurvivorGroup":null})"));
}

// --help and the README's table list the same options: an option added to one and not the other
// fails here.
TEST_F(Runner, HelpAndTheReadmeTableListTheSameOptions) {
    Outcome h = run("--help", false);
    ASSERT_EQ(h.status, 0) << h.output;
    std::set<std::string> inHelp, inReadme;
    std::istringstream help(h.output);
    for (std::string line; std::getline(help, line);)
        if (line.rfind("  --", 0) == 0) inHelp.insert(line.substr(2, line.find(' ', 2) - 2));
    std::ifstream readme(std::string(SG_SOURCE_DIR) + "/README.md");
    for (std::string line; std::getline(readme, line);) {
        if (line.rfind("| `--", 0) != 0) continue;
        // "| `--frames N`, `--seconds S` | ..." names one or more options.
        for (size_t at = line.find("`--"); at != std::string::npos && at < line.find(" | ");
             at = line.find("`--", at + 1))
            inReadme.insert(line.substr(at + 1, line.find_first_of(" `", at + 1) - at - 1));
    }
    EXPECT_GT(inHelp.size(), 10u) << "the help's option table was not found";
    EXPECT_EQ(inHelp, inReadme);
}

// As a player starts the game: the splash, the menu at 3 s, Start, the opening story (Escape
// skips it), level 0.
TEST_F(Runner, TheSplashLeadsThroughTheMenuAndTheStoryIntoLevelZero) {
    Outcome menu = run("--seconds 4 --seed 1");
    ASSERT_EQ(menu.status, 0) << menu.output;
    EXPECT_EQ(menu.report["scene"], "MainScene");
    EXPECT_TRUE(menu.report["is_peaceful"]);
    EXPECT_EQ(menu.report["panels"], nlohmann::json::parse(R"(["MenuPanel"])"));
    std::map<std::string, bool> forbidden;
    for (const auto& b : menu.report["buttons"])
        forbidden[b["type"].get<std::string>()] = b["forbidden"].get<bool>();
    EXPECT_TRUE(forbidden["Continue"]); // a fresh data folder holds no run
    EXPECT_FALSE(forbidden["Start"]);
    // No choice made: every text shows its Chinese wording, none is empty.
    EXPECT_EQ(menu.report["language"], "CN");
    std::vector<std::string> texts;
    for (const auto& t : menu.report["texts"])
        texts.push_back(t["text"]);
    EXPECT_EQ(texts,
              (std::vector<std::string>{"\u5f00\u59cb\u6e38\u620f", "\u7ee7\u7eed\u6e38\u620f",
                                        "\u5c38\u6f6e\u6a21\u5f0f", "\u8bbe\u7f6e", "\u5e2e\u52a9",
                                        "\u56de\u653e\u4e0a\u4e00\u5c40", "\u9000\u51fa"}));

    writeFile(dir / "start.txt", "3.5 press UI/MenuPanel/Start\n6 key Escape\n");
    Outcome game = run("--seconds 9 --seed 1 --input '" + (dir / "start.txt").string() + "'");
    ASSERT_EQ(game.status, 0) << game.output;
    EXPECT_EQ(game.report["scene"], "Level_0");
    EXPECT_FALSE(game.report["is_peaceful"]);
    EXPECT_EQ(game.report["scenes"],
              nlohmann::json::parse(R"(["Splash","MainScene","Story","Level_0"])"));
    EXPECT_EQ(game.report["adverts"], nlohmann::json::parse(R"(["ShowStartGame"])"));
}

TEST_F(Runner, MainMenuReadsTheSavedLevel) {
    writeFile(dir / "data" / "GameControl.json", "%%% not base64 %%%");
    Outcome a = run("--scene MainScene --frames 10");
    ASSERT_EQ(a.status, 0) << a.output;
    EXPECT_EQ(a.report["level"], 0);
    EXPECT_TRUE(a.report["is_peaceful"]);
    writeFile(dir / "data" / "GameControl.json", "eyJMZXZlbCI6M30="); // {"Level":3}
    Outcome b = run("--scene MainScene --frames 10");
    EXPECT_EQ(b.report["level"], 3);
}

TEST_F(Runner, InputScriptTogglesWeaponAndPausesWithEscape) {
    writeFile(dir / "in.txt", "1 rclick\n2 key Escape\n");
    Outcome r = run("--level 0 --seed 1 --seconds 3 --input '" + (dir / "in.txt").string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.report["is_remote"]);
    EXPECT_TRUE(r.report["is_pause"]);
    EXPECT_LT(r.report["game_time"].get<double>(), 2.1); // frozen from the Escape on
}

// A profession's skill reaches the group and the report: a cook's food, a nurse's healing.
TEST_F(Runner, SkilledSurvivorsProduceForTheGroup) {
    const std::string cook =
        "--set \"SurvivorGroup/Survivor_1:ProfessionAppearance._Profession=Cook\"";
    Outcome a = run("--level 0 --seconds 40 --seed 1 " + cook);
    ASSERT_EQ(a.status, 0) << a.output;
    EXPECT_EQ(a.report["professions"][0], "Cook");
    EXPECT_GE(a.report["skills"]["CreatFood_Cooked"], 1);
    EXPECT_EQ(a.report["skills"]["Cure"], 0);
    Outcome b = run("--level 0 --seconds 40 --seed 1 --set "
                    "\"SurvivorGroup/Survivor_1:ProfessionAppearance._Profession=Nurse\" --set "
                    "\"SurvivorGroup/Survivor_2:Health.Value=5\"");
    ASSERT_EQ(b.status, 0) << b.output;
    EXPECT_GE(b.report["skills"]["Cure"], 1);
    EXPECT_GT(b.report["healed"], 0);
    EXPECT_EQ(b.report["skills"]["CreatFood_Cooked"], 0);
}

// The end of a run: the end page goes on at a click, and once the statistics page shows, the run
// is over: nothing is left to continue.
TEST_F(Runner, AClickLeavesTheEndPageAndTheStatisticsPageEndsTheRun) {
    writeFile(dir / "data" / "GameControl.json", "eyJMZXZlbCI6NX0="); // {"Level":5}
    writeFile(dir / "click.txt", "1.5 click 0 0\n");
    Outcome end =
        run("--continue --seconds 3 --seed 1 --input '" + (dir / "click.txt").string() + "'");
    ASSERT_EQ(end.status, 0) << end.output;
    EXPECT_EQ(end.report["scenes"], nlohmann::json::parse(R"(["Story","Statistics"])"));
    EXPECT_EQ(end.report["saved"]["GameControl"], nullptr);
    Outcome menu = run("--scene MainScene --frames 10");
    ASSERT_EQ(menu.status, 0) << menu.output;
    bool continueGrey = false;
    for (const auto& b : menu.report["buttons"])
        if (b["type"] == "Continue") continueGrey = b["forbidden"];
    EXPECT_TRUE(continueGrey);
}

// The game-over panel sums the run up under its title, in the language shown.
TEST_F(Runner, TheGameOverPanelSumsUpTheRun) {
    Outcome r = run("--level 0 --seconds 3 --seed 1 --set \"SurvivorGroup:SurvivorGroup.Food=0\"");
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_TRUE(r.report["is_game_over"]);
    std::string summary;
    for (const auto& t : r.report["texts"])
        if (t["name"] == "UI/GameOver/Summary") summary = t["text"];
    EXPECT_EQ(summary, "\u5929\u6570 1   \u51fb\u6740 0   \u5230\u8fbe\u7b2c 1 \u5ea7\u5c0f\u9547");
}

// The first lessons: holding the button takes the group along and ends the first lesson, which a
// later run in the same data folder does not show again; once every lesson is done none shows.
TEST_F(Runner, FirstLessonsShowUntilDoneAndStayDoneInTheDataFolder) {
    auto lesson = [](const Outcome& o) {
        for (const auto& t : o.report["texts"])
            if (t["name"] == "UI/Hints/Words") return t["text"].get<std::string>();
        return std::string();
    };
    const std::string lead = "\u6309\u4f4f\u5de6\u952e\uff0c\u5e26\u9886\u961f\u4f0d\u524d\u8fdb";
    Outcome fresh = run("--level 0 --seconds 1 --seed 1");
    ASSERT_EQ(fresh.status, 0) << fresh.output;
    EXPECT_EQ(lesson(fresh), lead);

    writeFile(dir / "walk.txt", "0.5 hold 0 20\n");
    Outcome led =
        run("--level 0 --seconds 3 --seed 1 --input '" + (dir / "walk.txt").string() + "'");
    ASSERT_EQ(led.status, 0) << led.output;
    EXPECT_NE(lesson(led), lead);
    EXPECT_FALSE(lesson(led).empty()); // the next lesson takes its place
    Outcome again = run("--level 0 --seconds 1 --seed 1");
    EXPECT_NE(lesson(again), lead);

    // {"Done":["Lead","Door","Recruit","Weapons","ToExit"]}
    writeFile(dir / "data" / "Hints.json",
              "eyJEb25lIjpbIkxlYWQiLCJEb29yIiwiUmVjcnVpdCIsIldlYXBvbnMiLCJUb0V4aXQiXX0=");
    Outcome learnt = run("--level 0 --seconds 6 --seed 1");
    EXPECT_EQ(lesson(learnt), "");
}

// The main menu's backdrop opens over the plaza and keeps near it wherever the pointer goes.
TEST_F(Runner, TheMenuBackdropStaysOverThePlaza) {
    writeFile(dir / "look.txt", "0.5 move 10 5\n3 move -10 -5\n");
    for (const char* at : {"--frames 2", "--seconds 6"}) {
        Outcome m = run(std::string("--scene MainScene --seed 1 ") + at + " --input '" +
                        (dir / "look.txt").string() + "'");
        ASSERT_EQ(m.status, 0) << m.output;
        const auto& marks = m.report["landmarks"];
        const float dx = marks["Main Camera"][0].get<float>() - marks["Plaza"][0].get<float>();
        const float dy = marks["Main Camera"][1].get<float>() - marks["Plaza"][1].get<float>();
        EXPECT_LT(std::hypot(dx, dy), 2.0f) << at;
    }
}

} // namespace

namespace {

bool ascii(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

// The options as a player uses them: a knob dragged past the track's left end and let go off
// it (the pointer then wanders back over the track), English chosen and applied. The panel
// closes, every text of the menu is English at once, and the report says so.
TEST_F(Runner, TheOptionsRoundTripSwitchesTheMenuAtApply) {
    writeFile(dir / "options.txt", "1 press UI/MenuPanel/Option\n"
                                   "1.5 hold UI/Options/Track/Knob\n"
                                   "1.6 move UI/Options/VolumeLabel\n"
                                   "1.7 release\n"
                                   "1.8 move UI/Options/Right\n"
                                   "2.0 press UI/Options/LanguageChoice\n"
                                   "2.5 press UI/Options/Apply\n");
    Outcome r =
        run("--scene MainScene --seconds 3 --input '" + (dir / "options.txt").string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.report["panels"], nlohmann::json::parse(R"(["MenuPanel"])"));
    const auto& saved = r.report["settings"]["saved"];
    EXPECT_EQ(saved["Volume"], 0.0);
    EXPECT_EQ(saved["IsWindow"], true); // the window as it is
    EXPECT_EQ(saved["_LanguageType"], 1);
    EXPECT_EQ(r.report["language"], "EN");
    ASSERT_FALSE(r.report["texts"].empty());
    for (const auto& t : r.report["texts"])
        EXPECT_TRUE(ascii(t["text"].get<std::string>())) << t["name"] << ": " << t["text"];
    // The next start shows the choice too.
    Outcome again = run("--scene MainScene --frames 5");
    EXPECT_EQ(again.report["language"], "EN");
    EXPECT_EQ(again.report["texts"][0]["text"], "Start");
}

// The options panel from a level's game menu, and the ways to close it: its close control,
// Escape (the game menu beneath stays; a second Escape closes it).
TEST_F(Runner, TheGameMenuOpensTheOptionsAndEscapeOrTheCloseControlShutsThem) {
    struct Case {
        const char* what;
        const char* script;
        const char* panels;
        bool paused;
    };
    const Case cases[] = {
        {"opened", "1 key Escape\n1.5 press UI/GameMenu/Buttons/Option\n",
         R"(["CounterPanel","Options","Dim"])", true}, // the game menu hidden beneath
        {"close control",
         "1 key Escape\n1.5 press UI/GameMenu/Buttons/Option\n"
         "2 press UI/Options/Close\n",
         R"(["CounterPanel","GameMenu","Dim"])", true},
        {"Escape", "1 key Escape\n1.5 press UI/GameMenu/Buttons/Option\n2 key Escape\n",
         R"(["CounterPanel","GameMenu","Dim"])", true},
        {"Escape twice",
         "1 key Escape\n1.5 press UI/GameMenu/Buttons/Option\n2 key Escape\n"
         "2.5 key Escape\n",
         R"(["CounterPanel"])", false},
        {"close control, then Return",
         "1 key Escape\n1.5 press UI/GameMenu/Buttons/Option\n2 press UI/Options/Close\n"
         "2.5 press UI/GameMenu/Buttons/Return\n",
         R"(["CounterPanel"])", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(dir / "menu.txt", c.script);
        Outcome r =
            run("--level 0 --seed 2 --seconds 3 --input '" + (dir / "menu.txt").string() + "'");
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.report["panels"], nlohmann::json::parse(c.panels));
        EXPECT_EQ(r.report["is_pause"], c.paused);
    }
    // In the main menu Escape closes the panel alone.
    writeFile(dir / "menu.txt", "1 press UI/MenuPanel/Option\n2 key Escape\n");
    Outcome m = run("--scene MainScene --seconds 3 --input '" + (dir / "menu.txt").string() + "'");
    EXPECT_EQ(m.report["panels"], nlohmann::json::parse(R"(["MenuPanel"])"));
}

// Options that do nothing in the mode given, outputs that cannot be written or would replace
// an input of the run: each ends with its exit status and a message naming the culprit, and
// the input is still there afterwards.
TEST_F(Runner, UselessOptionsAndUnwritableOrClashingOutputsFailByName) {
    struct Case {
        std::string args;
        int status;
        std::string named;
    };
    writeFile(dir / "script.txt", "1 rclick\n");
    fs::create_hard_link(dir / "script.txt", dir / "link.txt");
    writeFile(dir / "hex.txt", "0x10 rclick\n");
    writeFile(dir / "inf.txt", "1 hold inf 2\n");
    const std::string script = "--input '" + (dir / "script.txt").string() + "' ";
    const std::string level = "--level 0 --frames 2 ";
    const Case cases[] = {
        // Nothing to do in this mode.
        {level + "--bot-record '" + (dir / "b.txt").string() + "'", 2, "--bot-record needs --bot"},
        {level + "--watch 'Ghost:SurvivorGroup.Food'", 2, "no entity \"Ghost\""},
        {level + "--watch 'SurvivorGroup:Health.Value'", 2, "no component \"Health\""},
        {level + "--watch 'SurvivorGroup:SurvivorGroup.Fodo'", 2, "no field \"Fodo\""},
        {level + "--watch SurvivorGroup", 2, "--watch \"SurvivorGroup\""},
        {level + "--screenshot x.png", 0, "warning: --screenshot does nothing with --headless"},
        {level + "--window 800x600", 0, "warning: --window does nothing with --headless"},
        // Seconds are plain decimals.
        {level + "--input '" + (dir / "hex.txt").string() + "'", 2, "line 1"},
        {level + "--input '" + (dir / "inf.txt").string() + "'", 2, "line 1"},
        // Outputs that cannot be written fail the run as the report does.
        {level + "--trace /dev/full", 1, "--trace /dev/full"},
        {level + "--trace '" + dir.string() + "'", 1, "--trace"},
        {level + "--bot --bot-record /dev/full", 1, "--bot-record /dev/full"},
        // An output never replaces an input, whatever name it goes by, nor another output.
        {level + script + "--report '" + (dir / "script.txt").string() + "'", 2, "--input"},
        {level + script + "--report '" + (dir / "link.txt").string() + "'", 2, "--input"},
        {level + script + "--trace '" + (dir / "." / "script.txt").string() + "'", 2, "--input"},
        {level + script + "--bot --bot-record '" + (dir / "link.txt").string() + "'", 2, "--input"},
        {level + "--report '" + (dir / "data" / "GameSetting.json").string() + "'", 2,
         "\"GameSetting\""},
        {level + "--report '" + (dir / "r.json").string() + "' --trace '" +
             (dir / "r.json").string() + "'",
         2, "the same file as --report"},
        {level + "--report '" + std::string(SG_SOURCE_DIR) + "/content/report.json'", 2,
         "content folder"},
    };
    for (const auto& c : cases) {
        Outcome r = run(c.args, false);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.named), std::string::npos) << c.args << "\n" << r.output;
    }
    std::ifstream in(dir / "script.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "1 rclick\n");
    EXPECT_FALSE(fs::exists(std::string(SG_SOURCE_DIR) + "/content/report.json"));
}

// A save holding more members than a group can have: Continue keeps the first ones and says
// so, and plays at the pace of a group of that size. A scene with too many is a content error.
TEST_F(Runner, AGroupNeverGrowsPastItsMaximum) {
    nlohmann::json member = {{"Gender", 1},
                             {"Profession", 0},
                             {"Level", 1},
                             {"Health", 100},
                             {"HealthValue", 100},
                             {"AI_RemoteIndex", -1},
                             {"SkinList", nlohmann::json::array()}};
    nlohmann::json many = nlohmann::json::array();
    for (int i = 0; i < 1000; ++i) {
        member["Exp"] = i; // tells the members apart
        many.push_back(member);
    }
    many[0]["SkinList"] =
        nlohmann::json(std::vector<nlohmann::json>(500, {{"_Index", 0}, {"_Name", "Head"}}));
    auto base64 = [](const std::string& s) {
        static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out;
        for (size_t i = 0; i < s.size(); i += 3) {
            unsigned v = unsigned(uint8_t(s[i])) << 16;
            if (i + 1 < s.size()) v |= unsigned(uint8_t(s[i + 1])) << 8;
            if (i + 2 < s.size()) v |= unsigned(uint8_t(s[i + 2]));
            out += k[v >> 18 & 63];
            out += k[v >> 12 & 63];
            out += i + 1 < s.size() ? k[v >> 6 & 63] : '=';
            out += i + 2 < s.size() ? k[v & 63] : '=';
        }
        return out;
    };
    writeFile(dir / "data" / "GameControl.json", base64(R"({"Level":1})"));
    writeFile(dir / "data" / "SurvivorGroup.json",
              base64(nlohmann::json{{"Food", 1000}, {"SurvivorGroup", many}}.dump()));
    Outcome r = run("--continue --seconds 5 --seed 1");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.report["scene"], "Level_1");
    EXPECT_EQ(r.report["survivors"], 200);
    EXPECT_NE(r.output.find("1000 members, more than a group's 200; the first 200 are kept"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("member 0: 500 body parts"), std::string::npos) << r.output;

    // Nor can the street's recruits take it past that.
    Outcome recruits = run("--level 0 --frames 1 --set "
                           "\"WildSurvivorCreator:WildSurvivorCreator.SurvivorCount_Max=201\"",
                           false);
    EXPECT_EQ(recruits.status, 3) << recruits.output;
    EXPECT_NE(recruits.output.find("from 0 to 200"), std::string::npos) << recruits.output;

    // A scene whose group has 201 members, in a content folder that is otherwise the shipped one.
    const fs::path content = dir / "content";
    fs::create_directories(content / "scenes");
    for (const auto& e : fs::directory_iterator(std::string(SG_SOURCE_DIR) + "/content"))
        if (e.path().filename() != "scenes")
            fs::create_directory_symlink(e.path(), content / e.path().filename());
    std::ifstream in(std::string(SG_SOURCE_DIR) + "/content/scenes/Level_0.json");
    nlohmann::json scene = nlohmann::json::parse(in);
    for (auto& e : scene["entities"])
        if (e.value("name", "") == "SurvivorGroup") {
            const nlohmann::json first = e["children"][0];
            e["children"] = nlohmann::json::array();
            for (int i = 0; i < 201; ++i) {
                e["children"].push_back(first);
                e["children"].back()["name"] = "Survivor_" + std::to_string(i + 1);
            }
        }
    writeFile(content / "scenes" / "Level_0.json", scene.dump());
    Outcome big = run("--level 0 --frames 2 --content '" + content.string() + "'", false);
    EXPECT_EQ(big.status, 3) << big.output;
    EXPECT_NE(big.output.find("201 members, more than a group's 200"), std::string::npos)
        << big.output;
}

// A level exit on a disk with no room: the files keep the last whole pair (here none, as a new
// run cleared them), and the run goes on into the next level with its group all the same.
TEST_F(Runner, ALevelExitOnAFullDiskKeepsAWholePairAndTheGroup) {
    const fs::path data = dir / "data";
    if (::geteuid() != 0 ||
        std::system(
            ("mount -t tmpfs -o size=256k tmpfs '" + data.string() + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    struct Unmount {
        fs::path at;
        ~Unmount() { std::system(("umount -l '" + at.string() + "'").c_str()); }
    } unmount{data};
    {
        std::ofstream fill(data / "fill", std::ios::binary);
        const std::string block(4096, 'x');
        while (fill.write(block.data(), std::streamsize(block.size())) && fill.flush()) {
        }
    }
    writeFile(dir / "walk.txt", "1 hold 57.5 92\n"); // level 0's exit, as above
    Outcome a = run("--level 0 --seconds 60 --seed 1 --input '" + (dir / "walk.txt").string() +
                    "' --set \"SurvivorGroup/Survivor_2:ProfessionAppearance._Profession=Police\" "
                    "--set \"WildSurvivorCreator:WildSurvivorCreator.SurvivorCount_Max=0\"");
    ASSERT_EQ(a.status, 0) << a.output;
    EXPECT_EQ(a.report["scene"], "Level_1");
    EXPECT_EQ(a.report["level"], 1);
    EXPECT_EQ(a.report["survivors"], 3);
    EXPECT_EQ(a.report["professions"], nlohmann::json::parse(R"(["Normal","Police","Normal"])"));
    EXPECT_EQ(a.report["saved"],
              nlohmann::json::parse(R"({"GameControl":null,"SurvivorGroup":null})"));
    EXPECT_NE(a.output.find("were not saved together"), std::string::npos) << a.output;
    for (const auto& e : fs::directory_iterator(data)) {
        const std::string name = e.path().filename().string();
        EXPECT_TRUE(name[0] != '.') << "left in the save folder: " << name;
    }
}

} // namespace
