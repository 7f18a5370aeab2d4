// A run in the window, at the display's own frame times, played back headless from its replay.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

nlohmann::json readJson(const fs::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in, nullptr, false);
}

// Two minutes of the bot in a virtual 1280x720 display, through buildings: the headless replay
// ends with the same report apart from timing (the renderer is the recording run's), and a
// replay played in the window does too.
TEST(DesktopReplay, ABotRunInTheWindowPlaysBackHeadlessToTheSameReport) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed (packages xvfb and xauth)";
    const fs::path dir =
        fs::temp_directory_path() / ("sg_replay_window_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    const std::string game = std::string(SG_BINARY_DIR) + "/stragglers";
    const std::string xvfb = "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy xvfb-run -a -s "
                             "\"-screen 0 1280x720x24\" ";
    const std::string data = " --data-dir '" + (dir / "data").string() + "'";
    std::string cmd = xvfb + "'" + game + "' --level 0 --seed 3 --bot --seconds 120" + data +
                      " --report '" + (dir / "window.json").string() + "' >'" +
                      (dir / "out.txt").string() + "' 2>&1";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::vector<fs::path> kept;
    for (const auto& e : fs::directory_iterator(dir / "data" / "replays"))
        kept.push_back(e.path());
    ASSERT_EQ(kept.size(), 1u);
    const std::string replay = " --replay '" + kept[0].string() + "'";

    cmd = "'" + game + "' --headless" + data + replay + " --report '" +
          (dir / "headless.json").string() + "' >'" + (dir / "out2.txt").string() + "' 2>&1";
    status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    cmd = xvfb + "'" + game + "'" + data + replay + " --report '" +
          (dir / "replayed-window.json").string() + "' >'" + (dir / "out3.txt").string() + "' 2>&1";
    status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    nlohmann::json made = readJson(dir / "window.json");
    ASSERT_TRUE(made.is_object());
    EXPECT_GT(made["bot"]["completed"].value("enter", 0), 0) << "the bot went into a building";
    EXPECT_TRUE(made.contains("renderer"));
    made.erase("timing");
    for (const char* name : {"headless.json", "replayed-window.json"}) {
        nlohmann::json played = readJson(dir / name);
        ASSERT_TRUE(played.is_object()) << name;
        played.erase("timing");
        EXPECT_EQ(played, made) << name;
    }
    // Playing made no replay of its own.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "data" / "replays"), {}), 1);
    fs::remove_all(dir);
}

} // namespace
