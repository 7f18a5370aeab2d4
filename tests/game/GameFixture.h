/*
 * Gives game tests a clean engine, a private content folder and save folder, and helpers that
 * build scene JSON, load it and advance frames. A test usually composes a scene as text, passes it
 * to load(), which writes and opens it, and then steps time with frames() or until(). Engine,
 * content root, save location and random seed are global, so SetUp sets them for each test and
 * TearDown resets the engine and the save location before deleting the folder.
 */
#pragma once
// A small level with the group's counters, in a temporary content folder.
#include "game/GameTypes.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/storage/Storage.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace sg::test {

// Builds one entity without a trailing comma, so the caller joins several with commas. The name is
// inserted unescaped and must be valid inside a JSON string. With y = 1.5 the position becomes
// [0,1.500000].
inline std::string member(const std::string& name, float y, bool animal = false, int level = 1) {
    return R"({"name":")" + name + R"(","tag":"Survivor","position":[0,)" + std::to_string(y) +
           R"(],"components":[{"type":"Health","Value":10,"MaxHealth":10},{"type":"SurvivorAttributes","Level":)" +
           std::to_string(level) + "}" + (animal ? R"(,{"type":"Animal"})" : "") + "]}";
}

// An empty members string gives a group without children. The text in extra follows the UI entity
// directly, so unless empty it must start with a comma.
inline std::string levelScene(const std::string& members, int food, int ammo,
                              const std::string& extra = "") {
    return R"({"entities":[
      {"name":"GameControl","components":[{"type":"GameControl","GameMenu":"UI/GameMenu","UI_Book":"UI/UI_Book"}]},
      {"name":"Cam","tag":"MainCamera","components":[{"type":"Camera"},{"type":"DateFromGame"}]},
      {"name":"SurvivorGroup","components":[{"type":"SurvivorGroup","Food":)" +
           std::to_string(food) + R"(,"Ammo":)" + std::to_string(ammo) + R"(}],"children":[)" +
           members +
           R"(]},
      {"name":"UI","children":[
        {"name":"PopulationText","components":[{"type":"TextMesh"}]},
        {"name":"AmmoText","components":[{"type":"TextMesh"}]},
        {"name":"FoodText","components":[{"type":"TextMesh"}]},
        {"name":"FoodReduce","components":[{"type":"TextMesh"},{"type":"FoodReduce","TransparentSpeed":0.1}]},
        {"name":"SwitchWeaponRemote"},{"name":"SwitchWeaponMelee"},
        {"name":"DayText","components":[{"type":"TextMesh"}]},
        {"name":"GameMenu","active":false},{"name":"UI_Book"}]})" +
           extra + "]}";
}

class GameTest : public ::testing::Test {
  protected:
    std::filesystem::path dir;
    void SetUp() override {
        registerGameTypes();
        Engine::reset();
        resetRunState();
        // A fixed seed makes random choices repeat from run to run.
        Random::seed(1);
        // The process id keeps test programs running at the same time out of each other's folders,
        // and the test name separates tests within one process.
        dir = std::filesystem::temp_directory_path() /
              ("sg_game_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "templates");
        std::filesystem::create_directories(dir / "save");
        Content::setRoot(dir);
        storage::setDataDir(dir / "save");
    }
    void TearDown() override {
        Engine::reset();
        storage::resetDataDir();
        // Symbolic links are removed without being followed, so the shipped content linked in
        // below stays untouched.
        std::filesystem::remove_all(dir);
    }
    // The game's own templates, animations and physics layers beside the test's scenes.
    void linkShippedContent() {
        const std::filesystem::path real = SG_CONTENT_DIR;
        for (const char* shared : {"animations", "physics.json"})
            std::filesystem::create_symlink(real / shared, dir / shared);
        // Templates are linked one by one because dir/templates already exists as a real folder,
        // where a test can add its own. Creating a link over an existing name throws, so call this
        // once per test and before writing a template with a shipped name.
        for (const auto& f : std::filesystem::directory_iterator(real / "templates"))
            std::filesystem::create_symlink(f.path(), dir / "templates" / f.path().filename());
        Content::clearCache();
    }
    void load(const std::string& name, const std::string& json) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is read. Clearing the cache lets a test load the same name again with new text.
        std::ofstream(dir / "scenes" / (name + ".json")) << json;
        Content::clearCache();
        Scene::current().loadSceneNow(name);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            Input::beginFrame();
            Engine::frame(1.0f / 60.0f);
        }
    }
    // Runs until game time passes t.
    void until(float t) {
        // Runs no frame if t is already reached, and may overshoot by part of a frame. The loop
        // ends only when Time::time() advances, so game time must not be stopped.
        while (Time::time() < t)
            frames(1);
    }
};

} // namespace sg::test
