/*
 * Gives each test a reset engine, reset run state, a fixed random seed and a content folder of its
 * own, and removes them afterwards. A test writes JSON through templ() and load(), steps the
 * engine with frames() or until(), then looks entities up by name or tag.
 */
#pragma once
// A bare scene in a temporary content folder, with templates written by the test.
#include "game/GameTypes.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "zombies/ZombieCreator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace sg::test {

class ZombieTest : public ::testing::Test {
  protected:
    std::filesystem::path dir;
    void SetUp() override {
        registerGameTypes();
        Engine::reset();
        resetRunState();
        Random::seed(1);
        ZombieCreator::DestroyDistance = 1000; // no removal by distance unless a test asks
        // The process id and test name keep test processes running side by side out of each
        // other's files.
        dir = std::filesystem::temp_directory_path() /
              ("sg_zombies_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        for (const char* d : {"scenes", "templates", "animations"})
            std::filesystem::create_directories(dir / d);
        Content::setRoot(dir);
    }
    void TearDown() override {
        Engine::reset();
        resetRunState();
        std::filesystem::remove_all(dir);
    }
    // The stream is a temporary, so the file is closed before the cache is cleared. Clearing lets
    // a test rewrite a template or scene under the same name and have the new text read.
    void write(const std::string& relative, const std::string& json) {
        std::ofstream(dir / relative) << json;
        Content::clearCache();
    }
    void templ(const std::string& name, const std::string& json) {
        write("templates/" + name + ".json", json);
    }
    // Takes the inside of a JSON array: one or more objects separated by commas.
    void load(const std::string& entities) {
        write("scenes/S.json", R"({"entities":[)" + entities + "]}");
        Scene::current().loadSceneNow("S");
    }
    static void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) {
            Input::beginFrame();
            Engine::frame(dt);
        }
    }
    // Runs until game time reaches t.
    static void until(float t) {
        // The small tolerance keeps rounding in the summed 1/60 steps from costing an extra frame.
        // Nothing runs if t has already passed, and the loop ends only while game time advances.
        while (Time::time() < t - 1e-4f)
            frames(1);
    }
    static Entity find(const std::string& name) { return Scene::current().find(name, true); }
    static int countTagged(const std::string& tag) {
        return int(Scene::current().findAllWithTag(tag, true).size());
    }
};

// A plain zombie: tagged, with a body and a mind.
inline const char* kZombie =
    R"({"name":"Z","tag":"Zombie","components":[
         {"type":"Rigidbody2D"},{"type":"ZombieAI"}]})";

} // namespace sg::test
