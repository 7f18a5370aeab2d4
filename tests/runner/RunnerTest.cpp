// The headless runner as a player or a script uses it: the real binary on the real content.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string output;
    nlohmann::json report;
};

class Runner : public ::testing::Test {
  protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("sg_runner_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    Outcome run(const std::string& args, bool wantReport = true) {
        fs::path report = dir / "report.json";
        fs::remove(report);
        std::string cmd = std::string(SG_BINARY_DIR) + "/stragglers --headless --data-dir '" +
                          (dir / "data").string() + "' " + args;
        if (wantReport) cmd += " --report '" + report.string() + "'";
        cmd += " 2>&1";
        Outcome r;
        FILE* p = ::popen(cmd.c_str(), "r");
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            r.output.append(buf, n);
        int st = ::pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        if (wantReport && fs::exists(report)) {
            std::ifstream in(report);
            r.report = nlohmann::json::parse(in);
        }
        return r;
    }
    void writeFile(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
};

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

// --help explains every option of the README's table, one line each.
TEST_F(Runner, HelpExplainsEveryOptionTheReadmeLists) {
    Outcome h = run("--help", false);
    ASSERT_EQ(h.status, 0) << h.output;
    std::ifstream readme(std::string(SG_SOURCE_DIR) + "/README.md");
    int options = 0;
    for (std::string line; std::getline(readme, line);) {
        if (line.rfind("| `--", 0) != 0) continue;
        // "| `--frames N`, `--seconds S` | ..." names one or more options.
        for (size_t at = line.find("`--"); at != std::string::npos && at < line.find(" | ");
             at = line.find("`--", at + 1)) {
            const std::string opt = line.substr(at + 1, line.find_first_of(" `", at + 1) - at - 1);
            ++options;
            EXPECT_NE(h.output.find("\n  " + opt + " "), std::string::npos) << opt;
        }
    }
    EXPECT_GT(options, 10);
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
                                        "\u8bbe\u7f6e", "\u5e2e\u52a9", "\u9000\u51fa"}));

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

} // namespace
