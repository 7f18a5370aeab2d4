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
    // Reads one index file as an object. A missing file, broken JSON (parsed with exceptions off)
    // and a top level that is not an object all end as an empty object, so the code below needs no
    // error path.
    auto index = [&](const char* file) {
        std::optional<std::string> text =
            storage::readRegularFile(std::filesystem::path(dir) / file, storage::kMaxFileBytes);
        nlohmann::json j = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
        return j.is_object() ? j : nlohmann::json::object();
    };
    const nlohmann::json atlas = index("atlas.json");
    // Without a "names" array no sprite names are set, and aliases alone are not enough. Otherwise
    // the alias keys join the same set, so content may use either kind of name.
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
        // The clip names are the top-level keys of the index; the values are not looked at.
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
