// The windowed game as a player sees it, and the rules that decide what is drawn over what.
#include "../common/Scratch.h"
#include "platform/sdl/SortingLayers.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The game in a virtual display, on a scratch folder with a data folder in it.
class DesktopWindow : public sg::test::ScratchTest {
  protected:
    void SetUp() override {
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "xvfb-run is not installed (packages xvfb and xauth)";
        ScratchTest::SetUp();
        fs::create_directories(dir / "data");
    }
};

// Level 0 after two seconds in a virtual 1280x720 display: a real picture, not a blank or a
// single-colour screen.
TEST_F(DesktopWindow, LevelZeroScreenshotShowsAPicture) {
    fs::path png = dir / "shot.png", report = dir / "report.json";
    // The dummy audio device runs the mixer without a sound card. Under the sanitizers the
    // window's system libraries (D-Bus, the GL driver) keep allocations to the end of the
    // process, which the leak checker would report as ours.
    std::string cmd = "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy xvfb-run -a -s \"-screen "
                      "0 1280x720x24\" '" +
                      std::string(SG_BINARY_DIR) +
                      "/stragglers' --level 0 --seed 3 --frames 120 --screenshot '" + png.string() +
                      "' --report '" + report.string() + "' --data-dir '" +
                      (dir / "data").string() + "' >'" + (dir / "out.txt").string() + "' 2>&1";
    int status = std::system(cmd.c_str());
    std::ifstream outFile(dir / "out.txt");
    std::string output((std::istreambuf_iterator<char>(outFile)), {});
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;

    std::ifstream rin(report);
    nlohmann::json r = nlohmann::json::parse(rin, nullptr, false);
    ASSERT_TRUE(r.is_object()) << output;
    EXPECT_EQ(r["frames"], 120);
    EXPECT_TRUE(r["renderer"].is_string());
    EXPECT_GT(r["timing"].value("fps_mean", 0.0), 0.0);

    SDL_Surface* raw = IMG_Load(png.string().c_str());
    ASSERT_NE(raw, nullptr) << IMG_GetError() << "\n" << output;
    SDL_Surface* img = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    ASSERT_NE(img, nullptr);
    EXPECT_GE(img->w, 640);
    EXPECT_GE(img->h, 360);
    std::map<Uint32, long> colours;
    for (int y = 0; y < img->h; ++y) {
        auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(img->pixels) +
                                                    y * img->pitch);
        for (int x = 0; x < img->w; ++x)
            ++colours[row[x]];
    }
    long pixels = long(img->w) * img->h, most = 0;
    for (auto& [c, n] : colours)
        most = std::max(most, n);
    SDL_FreeSurface(img);
    EXPECT_GE(colours.size(), 64u);
    EXPECT_LT(double(most), 0.6 * double(pixels))
        << "one colour covers " << 100.0 * double(most) / double(pixels) << " % of the screen";
}

// A screenshot that cannot be written fails the run as a report does, and one naming the
// input script is refused before anything is written.
TEST_F(DesktopWindow, AScreenshotThatCannotBeWrittenFailsTheRun) {
    const fs::path script = dir / "script.txt";
    std::ofstream(script) << "1 rclick\n";
    struct Case {
        std::string shot;
        int status;
        std::string named;
    };
    const Case cases[] = {
        {"/dev/full", 1, "--screenshot /dev/full"},
        {(dir / "no" / "shot.png").string(), 1, "--screenshot"},
        {script.string(), 2, "--input"},
    };
    for (const Case& c : cases) {
        // Its own display numbers, away from those other virtual displays start from. The
        // game's status goes to a file: xvfb-run gives its own when its clean-up trips over a
        // run that ends at once.
        const fs::path statusFile = dir / "status";
        fs::remove(statusFile);
        std::string cmd = "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy xvfb-run -a -n " +
                          std::to_string(200 + ::getpid() % 700) +
                          " -s \"-screen 0 1280x720x24\" sh -c \"'" + std::string(SG_BINARY_DIR) +
                          "/stragglers' --level 0 --frames 5 --input '" + script.string() +
                          "' --screenshot '" + c.shot + "' --data-dir '" + (dir / "data").string() +
                          "'; echo \\$? >'" + statusFile.string() + "'\" >'" +
                          (dir / "out.txt").string() + "' 2>&1";
        std::system(cmd.c_str());
        std::ifstream outFile(dir / "out.txt");
        std::string output((std::istreambuf_iterator<char>(outFile)), {});
        int status = -1;
        std::ifstream(statusFile) >> status;
        EXPECT_EQ(status, c.status) << c.shot << "\n" << output;
        EXPECT_NE(output.find(c.named), std::string::npos) << c.shot << "\n" << output;
    }
    std::ifstream in(script);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "1 rclick\n");
}

// Back to front: layer, then order within it, then depth (farther first), then the order in
// which the scene lists the renderers. An unknown layer counts as Default.
TEST(DesktopDrawOrder, LayerThenOrderThenDepthThenListing) {
    auto key = [](const std::string& layer, int order, float z, unsigned seq) {
        return sg::DrawKey{sg::SortingLayers::order(layer), order, z, seq};
    };
    struct Case {
        const char* what;
        sg::DrawKey back, front;
    };
    const Case cases[] = {
        {"ground under roles whatever the order", key("Ground", 30000, 0, 9),
         key("Role", -30000, 0, 1)},
        {"unlayered sprites above the ground", key("Ground", 0, 0, 2), key("Default", 0, 0, 1)},
        {"unlayered sprites below buildings", key("Default", 0, 0, 2), key("Building", 0, 0, 1)},
        {"shadows under roles", key("Shadow", 5, 0, 2), key("Role", 0, 0, 1)},
        {"interface over the top layer", key("Top", 32767, 0, 2), key("UI", -32768, 0, 1)},
        {"a higher order in front", key("Role", 499, 0, 2), key("Role", 500, 0, 1)},
        {"farther first at the same order", key("Role", 3, 1.0f, 1), key("Role", 3, -1.0f, 2)},
        {"listing order last", key("Role", 3, 0, 1), key("Role", 3, 0, 2)},
        {"an unknown layer is Default", key("Ground", 0, 0, 1), key("NoSuchLayer", 0, 0, 2)},
        {"an unknown layer is Default", key("NoSuchLayer", 0, 0, 1), key("Building", 0, 0, 2)},
        {"farther first among negative depths", key("Role", 3, -1.0f, 2), key("Role", 3, -2.5f, 1)},
        {"farther first across zero", key("Role", 3, 0.5f, 2), key("Role", 3, -0.5f, 1)},
        {"-0 and +0 are one depth", key("Role", 3, 0.0f, 1), key("Role", 3, -0.0f, 2)},
        {"+0 and -0 are one depth", key("Role", 3, -0.0f, 1), key("Role", 3, 0.0f, 2)},
        {"a large negative order far behind", key("Role", -70000, 0, 2), key("Role", -5, 0, 1)},
        {"listing order beyond 16 bits", key("Role", 3, 0, 65536), key("Role", 3, 0, 65537)},
    };
    // The draw's sort puts each pair as the key does, whichever comes first.
    for (const Case& c : cases) {
        EXPECT_TRUE(c.back < c.front) << c.what;
        EXPECT_FALSE(c.front < c.back) << c.what;
        std::vector<uint32_t> order;
        sg::sortDrawOrder({c.front, c.back}, order);
        EXPECT_EQ(order, (std::vector<uint32_t>{1, 0})) << c.what << " (sorted)";
        sg::sortDrawOrder({c.back, c.front}, order);
        EXPECT_EQ(order, (std::vector<uint32_t>{0, 1})) << c.what << " (sorted)";
    }
    // And a frame's worth of keys as the key does: few layers, wide orders, a few depths of
    // either sign, the listing shuffled.
    std::mt19937 rng(7);
    std::vector<sg::DrawKey> keys(5000);
    const float depths[] = {0.0f, -0.0f, 0.01f, -0.01f, 2.5f, -1e6f};
    for (size_t i = 0; i < keys.size(); ++i)
        keys[i] = {int(rng() % 4) - 1, int(rng() % 70001) - 35000, depths[rng() % 6],
                   unsigned(rng() % 100000)};
    std::vector<uint32_t> order, want(keys.size());
    for (size_t i = 0; i < want.size(); ++i)
        want[i] = uint32_t(i);
    std::stable_sort(want.begin(), want.end(),
                     [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
    sg::sortDrawOrder(keys, order);
    EXPECT_EQ(order, want);
}

} // namespace

namespace {

namespace fs = std::filesystem;

// The options in a real window whose size the display does not list (900 x 700 on a 1280 x 720
// screen): moving only the volume and applying keeps that window, in a window.
TEST_F(DesktopWindow, ApplyingTheVolumeKeepsAWindowTheDisplayDoesNotList) {
    std::ofstream(dir / "input.txt") << "1 press UI/MenuPanel/Option\n"
                                        "1.5 hold UI/Options/Track/Knob\n"
                                        "1.7 move UI/Options/VolumeLabel\n"
                                        "1.9 release\n"
                                        "2.2 press UI/Options/Apply\n";
    fs::path png = dir / "shot.png", report = dir / "report.json";
    std::string cmd = "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy xvfb-run -a -s \"-screen "
                      "0 1280x720x24\" '" +
                      std::string(SG_BINARY_DIR) +
                      "/stragglers' --scene MainScene --window 900x700 --seconds 3.5 --input '" +
                      (dir / "input.txt").string() + "' --screenshot '" + png.string() +
                      "' --report '" + report.string() + "' --data-dir '" +
                      (dir / "data").string() + "' >'" + (dir / "out.txt").string() + "' 2>&1";
    int status = std::system(cmd.c_str());
    std::ifstream outFile(dir / "out.txt");
    std::string output((std::istreambuf_iterator<char>(outFile)), {});
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    std::ifstream rin(report);
    nlohmann::json r = nlohmann::json::parse(rin, nullptr, false);
    ASSERT_TRUE(r.is_object()) << output;
    const auto& saved = r["settings"]["saved"];
    EXPECT_EQ(saved["Volume"], 0.0) << saved;
    EXPECT_EQ(saved["IsWindow"], true) << saved;
    EXPECT_EQ(r["panels"], nlohmann::json::parse(R"(["MenuPanel"])"));
    SDL_Surface* img = IMG_Load(png.string().c_str());
    ASSERT_NE(img, nullptr) << IMG_GetError();
    EXPECT_EQ(img->w, 900);
    EXPECT_EQ(img->h, 700);
    SDL_FreeSurface(img);
}

} // namespace

namespace {

namespace fs = std::filesystem;

// Keys a player presses at a real window (sent with xdotool when it is installed): F11 fills
// the screen, Alt+Enter gives the window back, and a level left for another window pauses
// behind its game menu.
TEST_F(DesktopWindow, FullScreenKeysAndAPauseWhenTheFocusGoes) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs xdotool";
    const std::string game = std::string(SG_BINARY_DIR) + "/stragglers";
    std::ofstream(dir / "keys.sh")
        << "'" << game << "' --level 0 --seed 3 --window 900x700 --seconds 9 --screenshot '"
        << (dir / "shot.png").string() << "' --screenshot-every 2 --data-dir '"
        << (dir / "data").string() << "' --report '" << (dir / "report.json").string()
        << "' &\npid=$!\n"
           // Each key follows the shot before it, not a fixed sleep: a loaded machine may
           // take seconds to load the level, and the shots come on the game's clock.
           "shot() { while [ ! -e '" << (dir / "shot-0000").string() << "'$1.png ]; do "
           "kill -0 $pid 2>/dev/null || exit 1; sleep 0.05; done; }\n"
           "shot 2; W=$(xdotool search --name Stragglers | head -1)\n"
           "xdotool windowfocus --sync $W; xdotool key --window $W F11\n"
           "shot 4; xdotool key --window $W alt+Return\n"
           "shot 6; xdotool windowfocus $(xdotool search --maxdepth 0 --name '' | head -1)\n"
           "wait $pid\n";
    std::string cmd = "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy xvfb-run -a -s \"-screen "
                      "0 1280x720x24\" bash '" +
                      (dir / "keys.sh").string() + "' >'" + (dir / "out.txt").string() + "' 2>&1";
    int status = std::system(cmd.c_str());
    std::ifstream outFile(dir / "out.txt");
    std::string output((std::istreambuf_iterator<char>(outFile)), {});
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    auto size = [&](const char* name) {
        SDL_Surface* img = IMG_Load((dir / name).string().c_str());
        std::pair<int, int> wh{img ? img->w : 0, img ? img->h : 0};
        if (img) SDL_FreeSurface(img);
        return wh;
    };
    EXPECT_EQ(size("shot-00002.png"), std::make_pair(900, 700));
    EXPECT_EQ(size("shot-00004.png"), std::make_pair(1280, 720)) << "F11: the screen's size";
    EXPECT_EQ(size("shot-00006.png"), std::make_pair(900, 700)) << "Alt+Enter: the window back";
    std::ifstream rin(dir / "report.json");
    nlohmann::json r = nlohmann::json::parse(rin, nullptr, false);
    ASSERT_TRUE(r.is_object()) << output;
    EXPECT_TRUE(r["is_pause"]);
    EXPECT_EQ(r["panels"], nlohmann::json::parse(R"(["CounterPanel","GameMenu","Dim"])"));
    // Its replay, headless, goes through the same screen changes and the same pause.
    std::vector<fs::path> kept;
    for (const auto& e : fs::directory_iterator(dir / "data" / "replays"))
        kept.push_back(e.path());
    ASSERT_EQ(kept.size(), 1u);
    const std::string replay = "'" + game + "' --headless --replay '" + kept[0].string() +
                               "' --report '" + (dir / "replayed.json").string() +
                               "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(replay.c_str()), 0);
    std::ifstream pin(dir / "replayed.json");
    nlohmann::json played = nlohmann::json::parse(pin, nullptr, false);
    ASSERT_TRUE(played.is_object());
    r.erase("timing");
    played.erase("timing");
    EXPECT_EQ(played, r);
}

} // namespace
