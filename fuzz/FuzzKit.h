#pragma once
// What the fuzz targets share: the game's types registered once, a private copy of the shipped
// content that an input may replace one file of, a scratch data folder, and a fresh engine for
// every input. Only a content error is an expected way out of a load; anything else escaping
// (another exception, a sanitizer report, a hang) is a finding.
#include "game/GameTypes.h"
#include "platform/Animator.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/base/Log.h"
#include "platform/storage/Storage.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

#ifndef SG_CONTENT_DIR
#define SG_CONTENT_DIR "content"
#endif

namespace sg::fuzz {

namespace fs = std::filesystem;

// Level 0 without its town (below).
constexpr const char* kLevel = "FuzzLevel";

struct Kit {
    fs::path dir;                               // this process's scratch folder
    fs::path content;                           // the copy of the shipped content
    fs::path data;                              // the save folder
    std::map<std::string, std::string> shipped; // relative path -> bytes, for restoring
};

inline std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void writeAll(const fs::path& p, std::string_view bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
}

inline Kit& kit() {
    static Kit k = [] {
        Kit n;
        n.dir = fs::temp_directory_path() / ("sg_fuzz_" + std::to_string(::getpid()));
        fs::remove_all(n.dir);
        n.content = n.dir / "content";
        n.data = n.dir / "data";
        fs::create_directories(n.data);
        fs::copy(SG_CONTENT_DIR, n.content, fs::copy_options::recursive);
        for (const auto& e : fs::recursive_directory_iterator(n.content))
            if (e.is_regular_file())
                n.shipped[fs::relative(e.path(), n.content).generic_string()] = readAll(e.path());
        // Level 0 without its town, which takes most of its loading time: the scene the
        // targets play their input in.
        auto level = nlohmann::json::parse(n.shipped.at("scenes/Level_0.json"));
        auto& list = level["entities"];
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->value("name", "") == "Town") {
                list.erase(it);
                break;
            }
        writeAll(n.content / "scenes" / (std::string(kLevel) + ".json"), level.dump());
        registerGameTypes();
        // Thousands of inputs a second each log their complaint; nobody reads them.
        log::setSink([](log::Level, const std::string&) {});
        storage::setDataDir(n.data);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(kit().dir, ec);
        });
        return n;
    }();
    return k;
}

// An empty engine with nothing cached, on the shipped content, seeded.
inline void fresh() {
    Kit& k = kit();
    Engine::reset();
    resetRunState();
    Content::setRoot(k.content);
    AnimController::forgetAll();
    Random::seed(1);
}

// Puts a content file back as shipped (or removes one the input added).
inline void restore(const std::string& rel) {
    Kit& k = kit();
    auto it = k.shipped.find(rel);
    if (it != k.shipped.end())
        writeAll(k.content / rel, it->second);
    else
        fs::remove(k.content / rel);
}

// Loads a scene and runs a few frames of it; false when the content was refused.
inline bool play(const std::string& scene, int frames) {
    try {
        Scene::current().loadSceneNow(scene);
        for (int i = 0; i < frames; ++i) {
            Input::beginFrame();
            Engine::frame(1.0f / 60.0f);
        }
    } catch (const ContentError&) {
        return false;
    }
    return true;
}

} // namespace sg::fuzz
