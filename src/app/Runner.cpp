#include "app/Runner.h"

#include "app/InputScript.h"
#include "app/Report.h"
#include "flow/GameControl.h"
#include "flow/LevelStart.h"
#include "game/GameTypes.h"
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

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#ifndef SG_CONTENT_DIR
#define SG_CONTENT_DIR "content"
#endif
#ifndef SG_ASSET_DIR
#define SG_ASSET_DIR "assets"
#endif

namespace sg {

std::string usage() {
    return "usage: stragglers [--headless] [--level N | --continue | --scene NAME]\n"
           "                  [--frames N | --seconds S]\n"
           "                  [--fps N] [--seed N] [--data-dir DIR] [--input FILE]\n"
           "                  [--set ENTITY/PATH:Component.Field=VALUE]... [--watch "
           "ENTITY/PATH:Component.Field]...\n"
           "                  [--report FILE] [--screenshot FILE] [--content DIR] [--help]\n";
}

namespace {
bool parseInt(const std::string& s, long long& out) {
    try {
        size_t used = 0;
        out = std::stoll(s, &used);
        return used == s.size();
    } catch (...) {
        return false;
    }
}
bool parseDouble(const std::string& s, double& out) {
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
        std::string v;
        long long n;
        double d;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--level") {
            if (!value(v)) return std::nullopt;
            if (!parseInt(v, n) || n < 0 || n > 4) {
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
            if (!parseInt(v, n) || n < 0) {
                error = fmt::format("--frames {}: expected a whole number of frames", v);
                return std::nullopt;
            }
            o.frames = n;
        } else if (a == "--seconds") {
            if (!value(v)) return std::nullopt;
            if (!parseDouble(v, d) || d < 0) {
                error = fmt::format("--seconds {}: expected a number of seconds", v);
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
            if (!parseInt(v, n) || n < 0) {
                error = fmt::format("--seed {}: expected a non-negative whole number", v);
                return std::nullopt;
            }
            o.seed = (unsigned long long)n;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--input") {
            if (!value(o.inputFile)) return std::nullopt;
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
            o.watches.push_back(v);
        } else if (a == "--report") {
            if (!value(o.reportFile)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return std::nullopt;
        } else if (a == "--content") {
            if (!value(o.contentDir)) return std::nullopt;
        } else {
            error = fmt::format("unknown option \"{}\"", a);
            return std::nullopt;
        }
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
// Installed, the game's files sit in ../share/stragglers beside the folder of the executable;
// a build tree has no such folder and uses the paths it was built with.
std::string installedOr(const char* sub, const char* built) {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto dir = exe.parent_path().parent_path() / "share" / "stragglers" / sub;
        if (std::filesystem::is_directory(dir, ec)) return dir.string();
    }
    return built;
}
} // namespace

std::string contentDir() {
    return installedOr("content", SG_CONTENT_DIR);
}
std::string assetDir() {
    return installedOr("assets", SG_ASSET_DIR);
}

namespace {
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
    if (!o.dataDir.empty()) storage::setDataDir(o.dataDir);
    if (o.seed)
        Random::seed(*o.seed);
    else
        Random::seedFromEntropy();

    std::optional<InputScript> script;
    if (!o.inputFile.empty()) {
        std::ifstream in(o.inputFile);
        if (!in) {
            std::cerr << "error: --input " << o.inputFile << ": cannot read the file\n";
            return ExitBadArguments;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        std::string why;
        script = InputScript::parse(ss.str(), why);
        if (!script) {
            std::cerr << "error: --input " << o.inputFile << ": " << why << "\n";
            return ExitBadArguments;
        }
    }
    std::vector<FieldOverride> overrides;
    for (auto& s : o.sets) {
        std::string why;
        overrides.push_back(*FieldOverride::parse(s, why));
    }

    RunTiming timing;
    timing.frameMs.reserve(driver.expectedFrames);
    long long done = 0;
    try {
        Scene& scene = Scene::current();
        scene.setOverrides(overrides);
        std::string first = o.scene;
        if (o.continueRun) {
            first = LevelStart::PrepareContinue(); // what the menu's Continue does
        } else if (first.empty()) {
            first = startLevel(o.level ? *o.level : 0);
        }
        scene.loadSceneNow(first);
        scene.setOverrides({});    // overrides are for the first scene only
        Engine::resetStageTimes(); // the frames only, not the loading
        for (;; ++done) {
            auto t0 = std::chrono::steady_clock::now();
            Input::beginFrame();
            std::optional<FrameStep> step = driver.next(done);
            if (!step) break;
            if (script) script->apply(step->inputTime);
            Engine::frame(step->dt, driver.draw);
            auto t1 = std::chrono::steady_clock::now();
            timing.frameMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            if (driver.after) driver.after(done);
        }
    } catch (const ContentError& e) {
        std::cerr << e.what() << "\n";
        return ExitContentError;
    }
    for (int st = 0; st < Engine::kStages; ++st)
        timing.stageMs.emplace_back(Engine::stageName(st),
                                    done > 0 ? Engine::stageSeconds()[st] * 1e3 / double(done)
                                             : 0.0);
    nlohmann::ordered_json extra = nlohmann::ordered_json::object();
    if (driver.finish) driver.finish(timing, extra);
    if (!o.reportFile.empty()) {
        auto r = buildReport(done, timing, o.watches);
        for (auto it = extra.begin(); it != extra.end(); ++it)
            r[it.key()] = it.value();
        std::ofstream out(o.reportFile);
        if (!out) {
            std::cerr << "error: --report " << o.reportFile << ": cannot write the file\n";
            return ExitFailure;
        }
        out << r.dump(2) << "\n";
    }
    return ExitOk;
}

int runHeadless(const RunOptions& o) {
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
