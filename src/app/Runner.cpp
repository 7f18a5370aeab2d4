#include "app/Runner.h"

#include "app/Bot.h"
#include "app/InputScript.h"
#include "app/Replay.h"
#include "app/Report.h"
#include "flow/GameControl.h"
#include "flow/LevelStart.h"
#include "game/GameTypes.h"
#include "game/PointerDriver.h"
#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/base/Log.h"
#include "platform/storage/Storage.h"
#include "presentation/DateFromGame.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

namespace sg {

namespace {
// Set while statics are set up, before main(): the start of the process as near as it gets.
const std::chrono::steady_clock::time_point kProcessStart = std::chrono::steady_clock::now();
} // namespace

std::string usage() {
    return "usage: stragglers [--headless] [--level N | --continue | --scene NAME]\n"
           "                  [--frames N | --seconds S]\n"
           "                  [--fps N] [--seed N] [--data-dir DIR] [--input FILE] [--bot]\n"
           "                  [--bot-style STYLE] [--bot-record FILE] [--trace FILE]\n"
           "                  [--replay FILE [--then-menu]]\n"
           "                  [--set ENTITY/PATH:Component.Field=VALUE]... [--watch "
           "ENTITY/PATH:Component.Field]...\n"
           "                  [--report FILE] [--screenshot FILE [--screenshot-every S]] [--window "
           "WxH] [--content DIR] [--help]\n"
           "\n"
           "  --headless             no window, no sound, a fixed frame time of 1/60 s (see "
           "--fps)\n"
           "  --level N              enter level N (0 to 4) as a new run does; without --level, "
           "--continue or --scene the game opens with the splash and the main menu\n"
           "  --continue             continue the saved run from the data folder, as the menu's "
           "Continue does\n"
           "  --scene NAME           load a scene as it is (for example MainScene)\n"
           "  --frames N             how long to run, in frames (at most 100000000)\n"
           "  --seconds S            how long to run, in unscaled seconds (at most 604800); "
           "headless default 60\n"
           "  --fps N                (headless) run at N frames per second, 1 to 1000, instead "
           "of 60\n"
           "  --seed N               seed the game's random generator (0 to 2^63-1); unseeded "
           "runs differ\n"
           "  --data-dir DIR         where saves are read and written\n"
           "  --input FILE           player input on a timeline, one event a line (at most "
           "16 MiB)\n"
           "  --bot                  the bot plays, through the same input a player gives\n"
           "  --bot-style STYLE      how the bot plays: play, outdoors (never enters a room), or "
           "only runs for the exit: beeline (pointer on it) or rush (at the view's edge)\n"
           "  --bot-record FILE      (with --bot) write the bot's input as an input script when "
           "the run ends\n"
           "  --trace FILE           write the group's positions and counters, one line a "
           "frame\n"
           "  --replay FILE          play a recorded run back (the data folder's replays/ keeps "
           "the last ten runs), in the window or headless; its report is the run's own\n"
           "  --then-menu            (window) with --replay, go on to the main menu when it ends, "
           "as the menu's Replay does\n"
           "  --set PATH:C.F=VALUE   change an authoring value of the first scene before it "
           "starts; repeatable\n"
           "  --watch PATH:C.F       add that value to the report; repeatable\n"
           "  --report FILE          write a JSON summary of the run when it ends\n"
           "  --screenshot FILE      (window) write the last frame as a PNG and exit\n"
           "  --screenshot-every S   (window) with --screenshot FILE.png, also write "
           "FILE-SSSSS.png every S seconds of play\n"
           "  --window WxH           (window) open the window at W x H pixels, 640x480 to "
           "7680x4320; default 1280x720\n"
           "  --content DIR          read content from another folder\n"
           "  --help                 show this help\n"
           "\n"
           "Exit status: 0 the run completed, 1 an output could not be written (or another\n"
           "failure), 2 bad arguments, 3 a content error.\n";
}

namespace {
// A whole number written as plain digits (no sign, no spaces), at most max.
bool parseCount(const std::string& s, unsigned long long max, unsigned long long& out) {
    if (s.empty() || s.size() > 20) return false;
    unsigned long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        const unsigned d = unsigned(c - '0');
        if (v > max / 10 || v * 10 + d > max) return false; // max stays below 2^64 - 9
        v = v * 10 + d;
    }
    out = v;
    return true;
}
bool parseDouble(const std::string& s, double& out) {
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return false;
    try {
        size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}
} // namespace

std::optional<RunOptions> parseArguments(const std::vector<std::string>& args, std::string& error) {
    RunOptions o;
    std::vector<std::string> windowOnly; // the options given that only a window uses
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = fmt::format("option {} needs a value", a);
                return false;
            }
            out = args[++i];
            return true;
        };
        // A file or folder option with an empty value would silently mean "here".
        auto path = [&](std::string& out) {
            if (!value(out)) return false;
            if (out.empty()) {
                error = fmt::format("option {} needs a non-empty value", a);
                return false;
            }
            return true;
        };
        std::string v;
        unsigned long long n;
        double d;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--level") {
            if (!value(v)) return std::nullopt;
            if (!parseCount(v, 4, n)) {
                error = fmt::format("--level {}: expected a level number from 0 to 4", v);
                return std::nullopt;
            }
            o.level = int(n);
        } else if (a == "--continue") {
            o.continueRun = true;
        } else if (a == "--scene") {
            if (!value(o.scene)) return std::nullopt;
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            if (!parseCount(v, kMaxFrames, n)) {
                error = fmt::format("--frames {}: expected a whole number of frames from 0 to {}",
                                    v, kMaxFrames);
                return std::nullopt;
            }
            o.frames = (long long)n;
        } else if (a == "--seconds") {
            if (!value(v)) return std::nullopt;
            if (!parseDouble(v, d) || d < 0 || d > kMaxSeconds) {
                error = fmt::format("--seconds {}: expected a number of seconds from 0 to {}", v,
                                    kMaxSeconds);
                return std::nullopt;
            }
            o.seconds = d;
        } else if (a == "--fps") {
            if (!value(v)) return std::nullopt;
            if (!parseDouble(v, d) || d < 1 || d > 1000) {
                error = fmt::format("--fps {}: expected frames per second from 1 to 1000", v);
                return std::nullopt;
            }
            o.fps = d;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            if (!parseCount(v, kMaxSeed, n)) {
                error = fmt::format("--seed {}: expected a whole number from 0 to {}", v, kMaxSeed);
                return std::nullopt;
            }
            o.seed = n;
        } else if (a == "--data-dir") {
            if (!path(o.dataDir)) return std::nullopt;
        } else if (a == "--input") {
            if (!path(o.inputFile)) return std::nullopt;
        } else if (a == "--bot") {
            o.bot = true;
        } else if (a == "--bot-style") {
            if (!value(v)) return std::nullopt;
            if (!Bot::styleNamed(v)) {
                error = fmt::format("--bot-style {}: expected play, outdoors, beeline or rush", v);
                return std::nullopt;
            }
            o.botStyle = v;
            o.bot = true;
        } else if (a == "--bot-record") {
            if (!path(o.botRecord)) return std::nullopt;
        } else if (a == "--trace") {
            if (!path(o.traceFile)) return std::nullopt;
        } else if (a == "--replay") {
            if (!path(o.replayFile)) return std::nullopt;
        } else if (a == "--then-menu") {
            o.thenMenu = true;
            windowOnly.push_back(a);
        } else if (a == "--set") {
            if (!value(v)) return std::nullopt;
            std::string why;
            if (!FieldOverride::parse(v, why)) {
                error = fmt::format("--set \"{}\": {}", v, why);
                return std::nullopt;
            }
            o.sets.push_back(v);
        } else if (a == "--watch") {
            if (!value(v)) return std::nullopt;
            const size_t colon = v.find(':');
            const size_t dot = colon == std::string::npos ? colon : v.find('.', colon);
            if (colon == 0 || dot == std::string::npos || dot == colon + 1 || dot + 1 == v.size()) {
                error = fmt::format("--watch \"{}\": expected ENTITY/PATH:Component.Field", v);
                return std::nullopt;
            }
            o.watches.push_back(v);
        } else if (a == "--report") {
            if (!path(o.reportFile)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!path(o.screenshot)) return std::nullopt;
            windowOnly.push_back(a);
        } else if (a == "--screenshot-every") {
            if (!value(v)) return std::nullopt;
            if (!parseDouble(v, d) || d < 1 || d > kMaxSeconds) {
                error = fmt::format("--screenshot-every {}: expected seconds from 1 to {}", v,
                                    kMaxSeconds);
                return std::nullopt;
            }
            o.screenshotEvery = d;
            windowOnly.push_back(a);
        } else if (a == "--window") {
            if (!value(v)) return std::nullopt;
            const size_t x = v.find('x');
            unsigned long long w = 0, h = 0;
            if (x == std::string::npos || !parseCount(v.substr(0, x), 7680, w) ||
                !parseCount(v.substr(x + 1), 4320, h) || w < 640 || h < 480) {
                error =
                    fmt::format("--window {}: expected WIDTHxHEIGHT, from 640x480 to 7680x4320", v);
                return std::nullopt;
            }
            o.windowWidth = int(w);
            o.windowHeight = int(h);
            o.windowGiven = true;
            windowOnly.push_back(a);
        } else if (a == "--content") {
            if (!path(o.contentDir)) return std::nullopt;
        } else {
            error = fmt::format("unknown option \"{}\"", a);
            return std::nullopt;
        }
    }
    if (!o.botRecord.empty() && !o.bot) {
        error = "--bot-record needs --bot: without the bot there is nothing to record";
        return std::nullopt;
    }
    if (o.thenMenu && o.replayFile.empty()) {
        error = "--then-menu needs --replay FILE";
        return std::nullopt;
    }
    if (!o.replayFile.empty()) {
        // The replay says how the run was played; only outputs may be added.
        // The data folder stays the player's: the run plays in a scratch copy of its records.
        const std::pair<bool, const char*> played[] = {{o.level.has_value(), "--level"},
                                                       {o.continueRun, "--continue"},
                                                       {!o.scene.empty(), "--scene"},
                                                       {o.frames.has_value(), "--frames"},
                                                       {o.seconds.has_value(), "--seconds"},
                                                       {o.fps.has_value(), "--fps"},
                                                       {o.seed.has_value(), "--seed"},
                                                       {!o.inputFile.empty(), "--input"},
                                                       {o.bot, "--bot"},
                                                       {!o.sets.empty(), "--set"},
                                                       {!o.watches.empty(), "--watch"}};
        for (const auto& [given, name] : played)
            if (given) {
                error = fmt::format("{} cannot be used with --replay: the replay plays the run as "
                                    "it was made",
                                    name);
                return std::nullopt;
            }
    }
    if (o.headless) {
        for (const std::string& opt : windowOnly)
            o.warnings.push_back(
                fmt::format("{} does nothing with --headless: there is no window", opt));
    }
    if (o.screenshotEvery > 0 && o.screenshot.empty()) {
        error = "--screenshot-every needs --screenshot FILE";
        return std::nullopt;
    }
    if (o.level && !o.scene.empty()) {
        error = "--level and --scene cannot be used together";
        return std::nullopt;
    }
    if (o.continueRun && (o.level || !o.scene.empty())) {
        error = "--continue cannot be used with --level or --scene";
        return std::nullopt;
    }
    if (o.frames && o.seconds) {
        error = "--frames and --seconds cannot be used together";
        return std::nullopt;
    }
    if (o.seconds && *o.seconds * o.fps.value_or(60.0) > double(kMaxFrames)) {
        error = fmt::format("--seconds {}: more than {} frames at {} frames per second", *o.seconds,
                            kMaxFrames, o.fps.value_or(60.0));
        return std::nullopt;
    }
    if (o.fps && !o.headless) {
        error = "--fps needs --headless: a window runs at the display's pace";
        return std::nullopt;
    }
    if (!o.scene.empty()) {
        for (char c : o.scene)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) {
                error = fmt::format("--scene \"{}\": not a scene name", o.scene);
                return std::nullopt;
            }
    }
    return o;
}

namespace {
// The game's files are found from the executable, never from a path compiled in: a build tree
// has content/ and assets/ beside it; installed, they are in ../share/games/stragglers (the
// executable in /usr/games). With neither, the relative name, so the error names what is missing.
std::string besideExecutable(const char* sub) {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return sub;
    const std::filesystem::path bin = exe.parent_path();
    for (const auto& dir : {bin / sub, bin.parent_path() / "share" / "games" / "stragglers" / sub})
        if (std::filesystem::is_directory(dir, ec)) return dir.string();
    return sub;
}
} // namespace

std::string contentDir() {
    return besideExecutable("content");
}
std::string assetDir() {
    return besideExecutable("assets");
}

namespace {
// The names content may use for pictures and sounds: the generated atlas's regions and
// aliases, the sound index's clips. A missing index checks nothing (the game logs it anyway).
void loadAssetNames(const std::string& dir) {
    auto index = [&](const char* file) {
        std::optional<std::string> text =
            storage::readRegularFile(std::filesystem::path(dir) / file, storage::kMaxFileBytes);
        nlohmann::json j = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
        return j.is_object() ? j : nlohmann::json::object();
    };
    const nlohmann::json atlas = index("atlas.json");
    if (atlas.contains("names") && atlas["names"].is_array()) {
        std::set<std::string> names;
        for (const auto& n : atlas["names"])
            if (n.is_string()) names.insert(n.get<std::string>());
        if (atlas.contains("aliases") && atlas["aliases"].is_object())
            for (auto it = atlas["aliases"].begin(); it != atlas["aliases"].end(); ++it)
                names.insert(it.key());
        Content::setAssetNames("sprite", std::move(names));
    }
    const nlohmann::json sounds = index("sounds.json");
    if (!sounds.empty()) {
        std::set<std::string> names;
        for (auto it = sounds.begin(); it != sounds.end(); ++it)
            names.insert(it.key());
        Content::setAssetNames("clip", std::move(names));
    }
}

// Whether two paths name one file: the same file when both exist, else the same path once
// made absolute. A device (/dev/null) may take any number of outputs.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    namespace fs = std::filesystem;
    std::error_code ea, eb;
    const bool ha = fs::exists(a, ea), hb = fs::exists(b, eb);
    if (ha && hb) {
        std::error_code ec;
        if (!fs::equivalent(a, b, ec) || ec) return false;
        return fs::is_regular_file(a, ec) || fs::is_directory(a, ec);
    }
    if (ha != hb) return false;
    return fs::weakly_canonical(a, ea) == fs::weakly_canonical(b, eb);
}

bool inside(const std::filesystem::path& file, const std::filesystem::path& dir) {
    std::error_code ef, ed;
    const auto f = std::filesystem::weakly_canonical(file, ef);
    const auto d = std::filesystem::weakly_canonical(dir, ed);
    if (ef || ed || d.empty()) return false;
    auto fi = f.begin();
    for (auto di = d.begin(); di != d.end(); ++di, ++fi) {
        if (di->empty()) continue; // a trailing separator
        if (fi == f.end() || *fi != *di) return false;
    }
    return true;
}

// An output of the run may not replace one of its inputs (the input script, a save, the
// content) nor another output. The message names both.
std::string outputClash(const RunOptions& o, const std::string& content) {
    std::vector<std::pair<std::string, std::string>> outputs;
    if (!o.reportFile.empty()) outputs.emplace_back("--report", o.reportFile);
    if (!o.traceFile.empty()) outputs.emplace_back("--trace", o.traceFile);
    if (!o.botRecord.empty()) outputs.emplace_back("--bot-record", o.botRecord);
    if (!o.screenshot.empty() && !o.headless) outputs.emplace_back("--screenshot", o.screenshot);
    std::vector<std::pair<std::string, std::filesystem::path>> inputs;
    if (!o.inputFile.empty()) inputs.emplace_back("the --input script", o.inputFile);
    for (const char* id : {"GameControl", "SurvivorGroup", "GameSetting"})
        inputs.emplace_back(fmt::format("the save \"{}\"", id),
                            storage::dataDir() / (std::string(id) + ".json"));
    for (size_t i = 0; i < outputs.size(); ++i) {
        const auto& [opt, file] = outputs[i];
        for (const auto& [what, in] : inputs)
            if (sameFile(file, in))
                return fmt::format("{} {}: names {}; an output may not replace an input of "
                                   "the run",
                                   opt, file, what);
        if (inside(file, content))
            return fmt::format("{} {}: inside the content folder {}", opt, file, content);
        for (size_t k = 0; k < i; ++k)
            if (sameFile(file, outputs[k].second))
                return fmt::format("{} {}: the same file as {}", opt, file, outputs[k].first);
    }
    return {};
}

// A level left for another window waits behind its game menu.
void pauseForFocus() {
    if (GameControl::IsPeaceful || GameControl::IsGameOver || Time::timeScale() == 0) return;
    for (GameControl* g : Scene::current().findComponents<GameControl>())
        if (g->GameMenu.data()) {
            g->GamePause();
            return;
        }
}

// What a new run does when it enters a level, without the story page: the menu's level start.
std::string startLevel(int n) {
    return LevelStart::Prepare(n, true, true);
}
} // namespace

int runFrames(const RunOptions& o, const FrameDriver& driver) {
    registerGameTypes();
    connectDisplayModes();
    Content::setRoot(o.contentDir.empty() ? contentDir() : o.contentDir);
    AudioClips::loadIndex(assetDir());
    loadAssetNames(assetDir());
    Replay* playing = Replay::playing;
    if (!o.dataDir.empty()) storage::setDataDir(o.dataDir);
    if (playing) {
        // The run's own records in a scratch folder: playing never touches the player's saves.
        std::string why;
        if (!playing->prepare(why)) {
            std::cerr << "error: --replay: " << why << "\n";
            playing->cleanup();
            return ExitFailure;
        }
    }
    struct Cleanup {
        Replay* r;
        ~Cleanup() {
            if (r) r->cleanup();
        }
    } cleanup{playing};
    if (std::string clash = outputClash(o, Content::root().string()); !clash.empty()) {
        std::cerr << "error: " << clash << "\n";
        return ExitBadArguments;
    }
    if (o.seed)
        Random::seed(*o.seed);
    else
        Random::seedFromEntropy();

    std::optional<InputScript> script;
    if (!o.inputFile.empty()) {
        std::string why;
        std::optional<std::string> text =
            storage::readRegularFile(o.inputFile, kMaxInputBytes, &why);
        if (!text) {
            std::cerr << "error: --input " << o.inputFile << ": " << why << "\n";
            return ExitBadArguments;
        }
        script = InputScript::parse(*text, why);
        if (!script) {
            std::cerr << "error: --input " << o.inputFile << ": " << why << "\n";
            return ExitBadArguments;
        }
    }
    // The bot sends its events through an input timeline like a script's.
    std::optional<Bot> bot;
    std::vector<InputEvent> botEvents;
    if (o.bot) {
        bot.emplace(*Bot::styleNamed(o.botStyle));
        Bot::active = &*bot;
        if (!script) script = InputScript();
    }
    // Every run but a replay's own records what it needs to be played again.
    std::optional<Replay> recording;
    if (!playing) {
        recording.emplace();
        recording->begin(o, driver.draw != nullptr, Content::root(), assetDir());
    }
    std::ofstream trace;
    if (!o.traceFile.empty()) {
        trace.open(o.traceFile);
        if (!trace) {
            std::cerr << "error: --trace " << o.traceFile << ": cannot write the file\n";
            Bot::active = nullptr;
            return ExitFailure;
        }
    }
    std::vector<FieldOverride> overrides;
    for (auto& s : o.sets) {
        std::string why;
        overrides.push_back(*FieldOverride::parse(s, why));
    }

    RunTiming timing;
    // A hint only: a long run grows the list as it goes.
    timing.frameMs.reserve(std::min<size_t>(driver.expectedFrames, size_t(1) << 20));
    long long done = 0;
    try {
        Scene& scene = Scene::current();
        scene.setOverrides(overrides);
        std::string first = o.scene;
        if (o.continueRun) {
            first = LevelStart::PrepareContinue(); // what the menu's Continue does
        } else if (o.level) {
            first = startLevel(*o.level);
        } else if (first.empty()) {
            first = "Splash"; // as a player starts the game: the splash, then the menu
        }
        scene.loadSceneNow(first);
        scene.setOverrides({}); // overrides are for the first scene only
        // Like --set, a watch names a value of the first scene.
        for (const std::string& w : o.watches)
            if (std::string why = watchProblem(w); !why.empty()) {
                std::cerr << "error: --watch \"" << w << "\": " << why << "\n";
                Bot::active = nullptr;
                return ExitBadArguments;
            }
        Engine::resetStageTimes(); // the frames only, not the loading
        for (;; ++done) {
            auto t0 = std::chrono::steady_clock::now();
            Input::beginFrame();
            std::optional<FrameStep> step = driver.next(done);
            if (!step || Application::quitRequested()) break; // the menu's Exit
            ReplayFrame seen{step->dt, step->focusLost};
            if (playing) {
                if (done >= playing->frames()) break;
                // What the run saw replaces what the window gives now.
                seen = playing->play(done);
                step->inputTime = playing->inputTime(done);
            }
            if (seen.focusLost) pauseForFocus();
            if (bot) {
                if (bot->finished()) break; // nothing is left to play
                botEvents.clear();
                // Replayed, the bot only looks on (for its report): its input is in the replay.
                bot->step(step->inputTime, botEvents);
                if (!playing)
                    for (InputEvent& e : botEvents)
                        script->push(std::move(e));
            }
            if (script && !playing) script->apply(step->inputTime);
            // Recorded before the keys and the pad move the pointer: played back, the same
            // input drives them again.
            if (recording) recording->record(seen);
            PointerDriver::frame(); // the keys and the pad move the pointer
            Engine::frame(seen.dt, driver.draw);
            if (trace) trace << stateTraceLine(done) << "\n";
            auto t1 = std::chrono::steady_clock::now();
            timing.frameMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            if (done == 0)
                timing.loadMs =
                    std::chrono::duration<double, std::milli>(t1 - kProcessStart).count();
            if (driver.after) driver.after(done);
        }
    } catch (const ContentError& e) {
        std::cerr << e.what() << "\n";
        Bot::active = nullptr;
        return ExitContentError;
    }
    // An output that could not be written fails the run, as the report does; the others are
    // still written.
    int status = ExitOk;
    if (trace.is_open()) {
        trace.close();
        if (!trace) {
            std::cerr << "error: --trace " << o.traceFile << ": cannot write the file\n";
            status = ExitFailure;
        }
    }
    if (bot && !o.botRecord.empty()) {
        std::ofstream rec(o.botRecord);
        rec << "# the bot's input\n" << bot->recorded();
        rec.close();
        if (!rec) {
            std::cerr << "error: --bot-record " << o.botRecord << ": cannot write the file\n";
            status = ExitFailure;
        }
    }
    for (int st = 0; st < Engine::kStages; ++st)
        timing.stageMs.emplace_back(Engine::stageName(st),
                                    done > 0 ? Engine::stageSeconds()[st] * 1e3 / double(done)
                                             : 0.0);
    nlohmann::ordered_json extra = nlohmann::ordered_json::object();
    if (driver.finish) driver.finish(timing, extra);
    nlohmann::ordered_json r = buildReport(done, timing, o.watches);
    if (recording) {
        recording->setReportExtras(extra);
        recording->setEnd(Replay::fingerprint(r));
        recording->save(); // a failure is logged: the run itself went well
    }
    if (playing) {
        // Played to its end, a replay ends where its run did; anything else is a fault of the
        // game or of the replay, never to be passed off as the run.
        if (done == playing->frames() && Replay::fingerprint(r) != playing->end()) {
            std::cerr << "error: --replay: the replay did not end as its run did; this report "
                         "is not the run's\n";
            status = ExitFailure;
        }
        // The report of a replay names the recording run's renderer, not this one's.
        extra.erase("renderer");
        for (auto it = playing->reportExtras().begin(); it != playing->reportExtras().end(); ++it)
            extra[it.key()] = it.value();
    }
    if (!o.reportFile.empty()) {
        for (auto it = extra.begin(); it != extra.end(); ++it)
            r[it.key()] = it.value();
        std::ofstream out(o.reportFile);
        out << r.dump(2) << "\n";
        out.close();
        if (!out) {
            std::cerr << "error: --report " << o.reportFile << ": cannot write the file\n";
            status = ExitFailure;
        }
    }
    Bot::active = nullptr;
    return status;
}

int runHeadless(const RunOptions& o) {
    for (const std::string& w : o.warnings)
        std::cerr << "warning: " << w << "\n";
    const float dt = float(1.0 / o.fps.value_or(60.0));
    long long frames = o.frames
                           ? *o.frames
                           : (long long)std::llround((o.seconds ? *o.seconds : 60.0) / double(dt));
    FrameDriver d;
    d.expectedFrames = size_t(frames);
    d.next = [&](long long i) -> std::optional<FrameStep> {
        if (i >= frames) return std::nullopt;
        return FrameStep{dt, double(i) * double(dt)};
    };
    return runFrames(o, d);
}

} // namespace sg
