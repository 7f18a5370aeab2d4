// Replays as a player sends one: every run leaves one in the data folder, and `--replay` plays
// it back to the same report, or refuses it by name.
#include "HeadlessRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using sg::headless::Outcome;

class Replays : public sg::headless::HeadlessRun {
  protected:
    std::vector<fs::path> replays() {
        std::vector<fs::path> out;
        if (fs::is_directory(dir / "data" / "replays"))
            for (const auto& e : fs::directory_iterator(dir / "data" / "replays"))
                out.push_back(e.path());
        std::sort(out.begin(), out.end());
        return out;
    }
    // Every file of the data folder and its bytes.
    std::map<std::string, std::string> dataFolder() {
        std::map<std::string, std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(dir / "data"))
            if (e.is_regular_file()) {
                std::ifstream in(e.path(), std::ios::binary);
                std::stringstream s;
                s << in.rdbuf();
                out[fs::relative(e.path(), dir / "data").string()] = s.str();
            }
        return out;
    }
    static nlohmann::json withoutTiming(nlohmann::json r) {
        r.erase("timing");
        return r;
    }
    // Records a run, plays its replay back and holds the two reports equal apart from timing;
    // playing leaves the data folder exactly as the run left it. Gives the run's report.
    nlohmann::json recordAndReplay(const std::string& args) {
        Outcome made = run(args);
        EXPECT_EQ(made.status, 0) << made.output;
        const std::vector<fs::path> kept = replays();
        EXPECT_EQ(kept.size(), 1u);
        if (kept.size() != 1) return {};
        const auto before = dataFolder();
        Outcome played = run("--replay '" + kept[0].string() + "'");
        EXPECT_EQ(played.status, 0) << played.output;
        EXPECT_EQ(withoutTiming(played.report), withoutTiming(made.report));
        EXPECT_TRUE(dataFolder() == before) << "playing wrote into the player's data folder";
        return made.report;
    }
};

// Through a building and out of level 0 into level 1: the scene switches, the room's records and
// the saves at the level exit are played again in the replay's own scratch folder.
TEST_F(Replays, ARunThroughARoomAndOutOfALevelPlaysBackAsItWas) {
    const nlohmann::json r = recordAndReplay("--level 0 --seed 6 --bot --seconds 345");
    ASSERT_TRUE(r.is_object());
    EXPECT_GT(r["bot"]["completed"].value("enter", 0), 0) << "the bot went into a building";
    EXPECT_GE(r["level"].get<int>(), 1) << "the bot left level 0";
}

// An unseeded run records the seed it drew; the overrides, watches and a script's clicks,
// right clicks and Escape come back with it, and so do the menu's saved level and settings.
TEST_F(Replays, AnUnseededScriptedRunWithOverridesPlaysBackAsItWas) {
    // English at 40 % volume, as the save holds it (Base64 of the record's JSON).
    writeFile(dir / "data" / "GameSetting.json", "eyJWb2x1bWUiOjAuNCwiUmVzb2x1dGlvbkluZGV4IjotMSwiS"
                                                 "XNXaW5kb3ciOnRydWUsIl9MYW5ndWFnZVR5cGUiOjF9");
    writeFile(dir / "in.txt", "0.5 hold 3 2\n2 release\n2.5 rclick\n3 key Escape\n4 key Escape\n"
                              "4.5 click -2 1\n");
    const nlohmann::json r =
        recordAndReplay("--level 0 --seconds 8 --input '" + (dir / "in.txt").string() +
                        "' --set \"SurvivorGroup:SurvivorGroup.Food=7\" --watch "
                        "\"SurvivorGroup:SurvivorGroup.Food\"");
    ASSERT_TRUE(r.is_object());
    EXPECT_TRUE(r["watch"].contains("SurvivorGroup:SurvivorGroup.Food"));
    EXPECT_EQ(r["language"], "EN") << r["settings"].dump();
}

// The keys and the pad, played back: steering, the weapon key, the game menu worked with the
// arrows and Enter, and the stick come back through the same pointer as the mouse.
TEST_F(Replays, AKeyboardAndPadRunPlaysBackAsItWas) {
    writeFile(dir / "in.txt", "0.5 keydown D\n2 keyup D\n2.2 key Tab\n2.5 keydown W\n3.5 keyup W\n"
                              "4 key Escape\n4.5 key Down\n5 key Enter\n5.5 pad B\n6 pad B\n"
                              "6.5 stick -1 0\n8 stick 0 0\n");
    const nlohmann::json r = recordAndReplay("--level 0 --seed 5 --seconds 9 --input '" +
                                             (dir / "in.txt").string() + "'");
    ASSERT_TRUE(r.is_object());
}

// The last ten are kept, the newest; a replay that cannot be written costs the run nothing.
TEST_F(Replays, TheLastTenAreKeptAndAFailedWriteIsOnlyLogged) {
    for (int i = 0; i < 12; ++i) {
        ASSERT_EQ(run("--level 0 --frames 2 --seed " + std::to_string(100 + i)).status, 0);
        ASSERT_EQ(replays().size(), size_t(std::min(i + 1, 10)));
    }
    // The newest sorts last; the two oldest are gone.
    Outcome last = run("--replay '" + replays().back().string() + "'");
    EXPECT_EQ(last.report["seed"], 111) << last.output;
    Outcome first = run("--replay '" + replays().front().string() + "'");
    EXPECT_EQ(first.report["seed"], 102) << first.output;

    // A run killed while it wrote its replay left half a file; the next one removes it.
    const fs::path half = dir / "data" / "replays" / ".run-1.replay.tmp-999999999-0";
    writeFile(half, "half");
    ASSERT_EQ(run("--level 0 --frames 2 --seed 1").status, 0);
    EXPECT_FALSE(fs::exists(half));

    fs::remove_all(dir / "data" / "replays");
    writeFile(dir / "data" / "replays", "a file where the folder goes");
    Outcome r = run("--level 0 --frames 2 --seed 1");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.report["frames"], 2);
    EXPECT_NE(r.output.find("replay"), std::string::npos) << r.output;
}

// A damaged file, one from other content or another build, and a replay with options that
// would change its play are refused with exit status 2 and a message that says why.
TEST_F(Replays, DamagedForeignAndMisusedReplaysAreRefused) {
    ASSERT_EQ(run("--level 0 --seed 9 --seconds 3").status, 0);
    const fs::path good = replays().at(0);
    std::ifstream in(good, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(bytes.size(), 200u);
    auto variant = [&](const std::string& name, const std::string& content) {
        const fs::path p = dir / name;
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    };
    std::string flipped = bytes;
    flipped[bytes.size() / 2] ^= 0x20;
    // The other build and the unknown input are written as a game would, packed again.
    const std::string rewrite = "zcat '" + good.string() + "' | sed '1s/\"build\":\"[0-9a-z-]*\"/" +
                                "\"build\":\"0123abcd\"/' | gzip > '" +
                                (dir / "other-build.replay").string() + "'";
    ASSERT_EQ(std::system(rewrite.c_str()), 0);
    const std::string unknown = "zcat '" + good.string() + "' | sed '3s/^/q=1 /' | gzip > '" +
                                (dir / "unknown.replay").string() + "'";
    ASSERT_EQ(std::system(unknown.c_str()), 0);
    // Content with one scene changed by a single space.
    const fs::path content = dir / "content";
    fs::copy(std::string(SG_SOURCE_DIR) + "/content", content, fs::copy_options::recursive);
    std::ofstream(content / "scenes" / "Level_0.json", std::ios::app) << " ";

    struct Case {
        std::string args, named;
    };
    const std::string r = "--replay '" + good.string() + "'";
    const Case cases[] = {
        {"--replay '" + variant("flipped.replay", flipped) + "'", "damaged"},
        {"--replay '" + variant("cut.replay", bytes.substr(0, bytes.size() - 9)) + "'", "damaged"},
        {"--replay '" + variant("text.replay", "0.5 hold 1 2\n") + "'", "damaged"},
        {"--replay '" + variant("empty.replay", "") + "'", "damaged"},
        {"--replay '" + (dir / "unknown.replay").string() + "'", "unknown input \"q\""},
        {"--replay '" + (dir / "other-build.replay").string() + "'", "another build"},
        {r + " --content '" + content.string() + "'", "scenes/Level_0.json has changed"},
        {"--replay '" + (dir / "missing.replay").string() + "'", "missing.replay"},
        {r + " --seed 4", "--seed"},
        {r + " --level 1", "--level"},
        {r + " --set \"SurvivorGroup:SurvivorGroup.Food=1\"", "--set"},
        {"--level 0 --frames 1 --then-menu", "--then-menu"},
    };
    for (const Case& c : cases) {
        Outcome o = run(c.args);
        EXPECT_EQ(o.status, 2) << c.args << "\n" << o.output;
        EXPECT_NE(o.output.find(c.named), std::string::npos) << c.args << "\n" << o.output;
        EXPECT_TRUE(o.report.is_null()) << c.args << ": nothing is played";
    }

    // A replay whose header was edited to another seed plays another game: it is not passed
    // off as the run.
    const fs::path reseeded = dir / "reseeded.replay";
    const std::string reseed = "zcat '" + good.string() +
                               "' | sed '1s/\"seed\":9,/\"seed\":10,/' | gzip > '" +
                               reseeded.string() + "'";
    ASSERT_EQ(std::system(reseed.c_str()), 0);
    Outcome o = run("--replay '" + reseeded.string() + "'");
    EXPECT_EQ(o.status, 1) << o.output;
    EXPECT_NE(o.output.find("did not end as its run did"), std::string::npos) << o.output;
}

// The main menu's Replay: greyed out while no run has left a replay, then a press ends this run
// (the window then plays the newest replay; headless the run just ends).
TEST_F(Replays, TheMenuOffersTheLastRunOnceThereIsOne) {
    auto replayButton = [](const nlohmann::json& report) {
        for (const auto& b : report["buttons"])
            if (b["name"].get<std::string>().ends_with("MenuPanel/Replay")) return b;
        return nlohmann::json();
    };
    writeFile(dir / "press.txt", "1 press UI/MenuPanel/Replay\n");
    const std::string press =
        "--scene MainScene --seconds 3 --input '" + (dir / "press.txt").string() + "'";
    Outcome none = run(press);
    ASSERT_EQ(none.status, 0) << none.output;
    EXPECT_EQ(replayButton(none.report)["forbidden"], true) << none.report["buttons"].dump();
    EXPECT_EQ(none.report["frames"], 180) << "a greyed button does nothing";

    Outcome some = run(press);
    ASSERT_EQ(some.status, 0) << some.output;
    EXPECT_EQ(replayButton(some.report)["forbidden"], false) << some.report["buttons"].dump();
    EXPECT_LT(some.report["frames"].get<int>(), 70) << "the press ends the run";
}

} // namespace
