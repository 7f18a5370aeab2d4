#pragma once
// Items, markers and survivors in a temporary content folder that shares the game's templates,
// animations and physics layers: a test writes its own scene and item templates beside them.
#include "game/GameTypes.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/storage/Storage.h"
#include "zombies/ZombieCreator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace sg::test {

// The run controller with the loot library, the group with the given members, a sensor that
// lists every group survivor, and whatever else the test puts down.
inline std::string propsScene(const std::string& members, const std::string& extra = "") {
    return R"({"entities":[
      {"name":"GameControl","components":[{"type":"GameControl","GameMenu":"UI/GameMenu","UI_Book":"UI/UI_Book"},
        {"type":"PropsLibrary","Medicine":"Prop_Medicine_Ground","Food":"Prop_Food_Ground",
         "Ammo":"Prop_Ammo_Ground","Melee":"Prop_Melee_Ground","Remote":"Prop_Remote_Ground"}]},
      {"name":"Cam","tag":"MainCamera","components":[{"type":"Camera"}]},
      {"name":"SurvivorGroup","components":[{"type":"SurvivorGroup","Food":30,"Ammo":10}],
       "children":[)" +
           members + R"(]},
      {"name":"Sensors","layer":"SurvivorSensor","components":[{"type":"Range_GetSurvivors"},
        {"type":"Rigidbody2D","bodyType":"Kinematic"},{"type":"BoxCollider2D","isTrigger":true,"size":[60,60]}]},
      {"name":"UI","children":[
        {"name":"PopulationText","components":[{"type":"TextMesh"}]},
        {"name":"AmmoText","components":[{"type":"TextMesh"}]},
        {"name":"FoodText","components":[{"type":"TextMesh"}]},
        {"name":"FoodReduce","components":[{"type":"TextMesh"},{"type":"FoodReduce","TransparentSpeed":0.1}]},
        {"name":"SwitchWeaponRemote"},{"name":"SwitchWeaponMelee"},
        {"name":"GameMenu","active":false},{"name":"UI_Book"}]})" +
           (extra.empty() ? "" : "," + extra) + "]}";
}

// A group survivor of the given profession at (x, 0), with extra "set" entries.
inline std::string survivor(const std::string& name, float x,
                            const std::string& profession = "Normal", const std::string& set = "") {
    return R"({"template":"Survivor_Normal","name":")" + name + R"(","position":[)" +
           std::to_string(x) + R"(,0],"set":{"ProfessionAppearance._Profession":")" + profession +
           "\"" + (set.empty() ? "" : "," + set) + "}}";
}

class PropsTest : public ::testing::Test {
  protected:
    std::filesystem::path dir;
    // A fresh process: scene, clock, run state and generator (for tables of scenes).
    void restart(uint64_t seed = 7) {
        Engine::reset();
        resetRunState();
        Random::seed(seed);
        ZombieCreator::DestroyDistance = 1000;
    }
    void SetUp() override {
        registerGameTypes();
        restart();
        dir = std::filesystem::temp_directory_path() /
              ("sg_props_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "save");
        const std::filesystem::path real = SG_CONTENT_DIR;
        for (const char* shared : {"animations", "physics.json"})
            std::filesystem::create_symlink(real / shared, dir / shared);
        std::filesystem::create_directories(dir / "templates");
        for (const auto& f : std::filesystem::directory_iterator(real / "templates"))
            std::filesystem::create_symlink(f.path(), dir / "templates" / f.path().filename());
        Content::setRoot(dir);
        Content::clearCache();
        storage::setDataDir(dir / "save");
    }
    void TearDown() override {
        Engine::reset();
        storage::resetDataDir();
        std::filesystem::remove_all(dir);
    }
    void addTemplate(const std::string& name, const std::string& json) {
        std::ofstream(dir / "templates" / (name + ".json")) << json;
        Content::clearCache();
    }
    void load(const std::string& json) {
        std::ofstream(dir / "scenes" / "Loot.json") << json;
        Content::clearCache();
        Scene::current().loadSceneNow("Loot");
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            Input::beginFrame();
            Engine::frame(1.0f / 60.0f);
        }
    }
    // Runs until game time passes t.
    void until(float t) {
        while (Time::time() < t)
            frames(1);
    }
    Entity find(const std::string& name) { return Scene::current().find(name, true); }
};

} // namespace sg::test
