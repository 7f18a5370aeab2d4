#pragma once
// The command line, the shared frame loop and the headless runner.
#include "app/Report.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sg {

struct RunOptions {
    bool headless = false;
    std::optional<int> level;
    bool continueRun = false; // --continue: the saved run from the data folder
    std::string scene;
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::optional<double> fps; // headless frame rate; 60 by default
    std::optional<unsigned long long> seed;
    std::string dataDir;
    std::string inputFile;
    bool bot = false;              // --bot: the bot plays
    std::string botStyle = "play"; // --bot-style: how it plays (Bot::styleNamed)
    std::string botRecord;         // --bot-record: where the bot's input is written as a script
    std::string traceFile;         // --trace: the group and counters, one line a frame
    std::string replayFile;        // --replay: play a recorded run back
    bool thenMenu = false;         // --then-menu: after the replay, the game at its main menu
    std::vector<std::string> sets;
    std::vector<std::string> watches;
    std::string reportFile;
    std::string screenshot;
    double screenshotEvery = 0; // with screenshot: also one every this many seconds of play
    std::string contentDir;
    int windowWidth = 1280, windowHeight = 720;
    bool windowGiven = false; // --window: that window, not the stored resolution
    bool help = false;
    // Options given that do nothing in the mode chosen (the window's, headless): one line each.
    std::vector<std::string> warnings;
};

// Exit codes of the program. ExitFailure covers a report that cannot be written.
enum ExitCode { ExitOk = 0, ExitFailure = 1, ExitBadArguments = 2, ExitContentError = 3 };

// What a run can mean: about a week of play, at most a hundred million frames; seeds fit a
// signed 64-bit integer so every JSON reader of the report takes them; an input script is text.
inline constexpr unsigned long long kMaxFrames = 100'000'000;
inline constexpr double kMaxSeconds = 604'800;
inline constexpr unsigned long long kMaxSeed = 9'223'372'036'854'775'807ull;
inline constexpr size_t kMaxInputBytes = size_t(16) << 20;

// Parses the arguments; on failure fills error with a message naming the argument. Both come
// from the one table of options in CommandLine.cpp.
std::optional<RunOptions> parseArguments(const std::vector<std::string>& args, std::string& error);
std::string usage();

// Where the content and the generated art are: beside the executable in a build tree, else in
// the installed layout relative to it (../share/games/stragglers).
std::string contentDir();
std::string assetDir();

// One frame as the driver of a run hands it to the loop.
struct FrameStep {
    float dt = 0;           // unscaled frame time
    double inputTime = 0;   // the time the input script sees for this frame
    bool focusLost = false; // the window lost the keyboard focus since the last frame
};

// What differs between a headless and a windowed run; the loop around it is shared.
struct FrameDriver {
    // Before each frame, after Input::beginFrame: the frame to run, or none to stop.
    std::function<std::optional<FrameStep>(long long index)> next;
    // After each engine frame (presenting, screenshots). May be empty.
    std::function<void(long long index)> after;
    // Once the frames are done, before the report: extra figures and report keys. May be empty.
    std::function<void(RunTiming& timing, nlohmann::ordered_json& extraKeys)> finish;
    size_t expectedFrames = 0; // reserve hint for the timing list
    void (*draw)() = nullptr;  // the display's drawing, inside the engine frame; none headless
};

// Sets the run up from the options (content, sounds, data folder, seed, input script,
// overrides), loads the first scene, runs the driver's frames and writes the report.
int runFrames(const RunOptions& o, const FrameDriver& driver);

// Connects the game's screen-mode requests to the window layer (DisplayBackend.cpp).
void connectDisplayModes();

// Runs without a window or sound at a fixed frame time (1/60 s unless --fps says otherwise).
int runHeadless(const RunOptions& o);

} // namespace sg
