// Random pointer, button and Escape input (scripts/monkey_input.py) over level 0 as a new run
// enters it and over every shipped scene, a few seeds each: every run must end normally, with
// all its frames run. Under the sanitizer build (./test --sanitize) a memory or undefined
// behaviour fault fails the run too. SG_MONKEY_SEEDS and SG_MONKEY_SECONDS ask for more
// (scripts/monkey).
#include "../common/Command.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

struct Target {
    std::string label; // the test's name
    std::string args;  // how the game is told to enter it
    double seconds;    // game time a run lasts
};

void PrintTo(const Target& t, std::ostream* os) {
    *os << t.label;
}

long envNumber(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

// Level 0 through --level as a new run starts it, then every scene in the content folder.
std::vector<Target> targets() {
    const double seconds = double(envNumber("SG_MONKEY_SECONDS", 20));
    std::vector<Target> list{{"NewRunLevel0", "--level 0", seconds}};
    std::vector<std::string> scenes;
    for (const auto& e : fs::directory_iterator(fs::path(SG_CONTENT_DIR) / "scenes"))
        if (e.path().extension() == ".json") scenes.push_back(e.path().stem().string());
    std::sort(scenes.begin(), scenes.end());
    for (const auto& s : scenes) {
        // The horde benchmarks hold ten thousand zombies: a shorter run says as much.
        const bool horde = s.rfind("Bench_", 0) == 0;
        list.push_back({s, "--scene " + s, horde ? std::min(seconds, 5.0) : seconds});
    }
    return list;
}

std::string capture(const std::string& cmd, int& status) {
    sg::test::Captured run = sg::test::runCommand(cmd + " 2>&1");
    status = run.status;
    return std::move(run.output);
}

class Monkey : public ::testing::TestWithParam<Target> {
  protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("sg_monkey_" + std::to_string(::getpid()) + "_" + GetParam().label);
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_P(Monkey, RandomInputNeverBreaksARun) {
    const Target& t = GetParam();
    const long seeds = envNumber("SG_MONKEY_SEEDS", 2);
    const long first = envNumber("SG_MONKEY_FIRST_SEED", 1);
    for (long seed = first; seed < first + seeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const fs::path script = dir / "input.txt", report = dir / "report.json";
        fs::remove(report);
        int status = 0;
        const std::string made =
            capture("python3 '" + std::string(SG_SOURCE_DIR) + "/scripts/monkey_input.py' " +
                        std::to_string(seed) + " " + std::to_string(t.seconds) + " > '" +
                        script.string() + "'",
                    status);
        ASSERT_EQ(status, 0) << made;
        const std::string cmd = std::string(SG_BINARY_DIR) + "/stragglers --headless " + t.args +
                                " --seconds " + std::to_string(t.seconds) + " --seed " +
                                std::to_string(seed) + " --data-dir '" + (dir / "data").string() +
                                "' --input '" + script.string() + "' --report '" + report.string() +
                                "'";
        const std::string out = capture(cmd, status);
        ASSERT_EQ(status, 0) << cmd << "\n" << out;
        std::ifstream in(report);
        const auto r = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(r.is_discarded()) << "no report from " << cmd;
        // All the frames ran: nothing cut the run short.
        const float dt = float(1.0 / 60.0);
        EXPECT_EQ(r.value("frames", -1LL), std::llround(t.seconds / double(dt))) << cmd;
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, Monkey, ::testing::ValuesIn(targets()),
                         [](const auto& info) { return info.param.label; });

} // namespace
