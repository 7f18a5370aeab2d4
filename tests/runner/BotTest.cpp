// The bot as the command line runs it: the real binary on the real content.
#include "../common/Scratch.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class Bot : public sg::test::ScratchTest {
  protected:
    // Runs the game headless in a data folder of its own; returns the exit status.
    int run(const std::string& name, const std::string& args) {
        const fs::path data = dir / name;
        fs::remove_all(data);
        fs::create_directories(data);
        const std::string cmd = std::string(SG_BINARY_DIR) + "/stragglers --headless --data-dir '" +
                                data.string() + "' " + args + " > /dev/null 2>&1";
        return std::system(cmd.c_str());
    }
    std::string read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    nlohmann::json report(const fs::path& p) { return nlohmann::json::parse(read(p)); }
};

// The same seed plays the same game, goal for goal; the bot sends events and has a goal.
TEST_F(Bot, SameSeedSamePlay) {
    const std::string args = "--level 0 --seed 4 --seconds 90 --bot";
    ASSERT_EQ(run("a", args + " --report '" + (dir / "a.json").string() + "'"), 0);
    ASSERT_EQ(run("b", args + " --report '" + (dir / "b.json").string() + "'"), 0);
    nlohmann::json a = report(dir / "a.json"), b = report(dir / "b.json");
    a.erase("timing");
    b.erase("timing");
    EXPECT_EQ(a, b);
    ASSERT_TRUE(a.contains("bot"));
    EXPECT_GT(a["bot"]["completed"].value("loot", 0), 0) << a["bot"].dump();
    EXPECT_GT(a["bot"]["level_time"].value("Level_0", 0.0), 80.0);
}

// The bot only sends input: replaying its recorded input without it gives the same scene,
// frame by frame (the group's positions, the counters, every zombie), through a room and out.
TEST_F(Bot, ReplayOfItsInputMatchesEveryFrame) {
    const fs::path rec = dir / "input.txt", played = dir / "played.txt",
                   replayed = dir / "replayed.txt";
    ASSERT_EQ(run("bot", "--level 0 --seed 7 --seconds 140 --bot --bot-record '" + rec.string() +
                             "' --trace '" + played.string() + "'"),
              0);
    ASSERT_EQ(run("replay", "--level 0 --seed 7 --seconds 140 --input '" + rec.string() +
                                "' --trace '" + replayed.string() + "'"),
              0);
    const std::string input = read(rec);
    EXPECT_NE(input.find(" hold "), std::string::npos);
    EXPECT_NE(input.find(" press Door_"), std::string::npos); // it went into a building
    std::ifstream a(played), b(replayed);
    std::string la, lb;
    long frames = 0;
    while (std::getline(a, la)) {
        ASSERT_TRUE(std::getline(b, lb)) << "the replay stopped at frame " << frames;
        ASSERT_EQ(la, lb) << "frame " << frames;
        ++frames;
    }
    EXPECT_FALSE(std::getline(b, lb)) << "the replay ran longer";
    EXPECT_EQ(frames, 140 * 60);
}

// From the menu the bot starts a run, skips the opening story and reaches level 0.
TEST_F(Bot, WalksTheMenuIntoTheFirstLevel) {
    ASSERT_EQ(run("menu", "--scene MainScene --seed 2 --seconds 12 --bot --report '" +
                              (dir / "m.json").string() + "'"),
              0);
    const nlohmann::json r = report(dir / "m.json");
    EXPECT_EQ(r["scene"], "Level_0");
    EXPECT_EQ(r["bot"]["completed"].value("menu", 0), 1);
    EXPECT_EQ(r["bot"]["completed"].value("story", 0), 1);
}

} // namespace
