#pragma once
// A small fight in a temporary content folder that shares the game's templates, animations and
// physics layers, so that scenes written by a test use the real survivors and weapons.
#include "../common/GameContent.h"
#include "zombies/ZombieCreator.h"

#include <string>

namespace sg::test {

// A zombie that only stands and takes hits: hit points, its tag and layer, a body to be seen.
inline std::string dummyZombie(const std::string& name, float x, float y, int hp = 30,
                               int exp = 5) {
    return R"({"name":")" + name + R"(","tag":"Zombie","layer":"Zombie","position":[)" +
           std::to_string(x) + "," + std::to_string(y) +
           R"(],"components":[{"type":"Health","MaxHealth":)" + std::to_string(hp) + R"(,"Exp":)" +
           std::to_string(exp) +
           R"(,"ExpHint":"Hint_Exp"},{"type":"Rigidbody2D","bodyType":"Kinematic"},{"type":"CircleCollider2D","radius":0.2}]})";
}

// The group's counters, which SurvivorGroup needs, and the group with the given members.
inline std::string groupScene(const std::string& members, int food, int ammo,
                              const std::string& extra = "") {
    return R"({"entities":[
      {"name":"GameControl","components":[{"type":"GameControl","GameMenu":"UI/GameMenu","UI_Book":"UI/UI_Book"}]},
      {"name":"Cam","tag":"MainCamera","components":[{"type":"Camera"}]},
      {"name":"SurvivorGroup","components":[{"type":"SurvivorGroup","Food":)" +
           std::to_string(food) + R"(,"Ammo":)" + std::to_string(ammo) + R"(}],"children":[)" +
           members + R"(]},
      {"name":"Sensors","layer":"Sensor","components":[{"type":"Range_GetZombies"},{"type":"Range_GetSurvivors"},
        {"type":"BoxCollider2D","isTrigger":true,"size":[60,60]}]},
      {"name":"UI","children":[
        {"name":"PopulationText","components":[{"type":"TextMesh"}]},
        {"name":"AmmoText","components":[{"type":"TextMesh"}]},
        {"name":"FoodText","components":[{"type":"TextMesh"}]},
        {"name":"FoodReduce","components":[{"type":"TextMesh"},{"type":"FoodReduce","TransparentSpeed":0.1}]},
        {"name":"SwitchWeaponRemote"},{"name":"SwitchWeaponMelee"},
        {"name":"GameMenu","active":false},{"name":"UI_Book"}]})" +
           (extra.empty() ? "" : "," + extra) + "]}";
}

class CombatTest : public GameContentTest {
  protected:
    // A fresh process: scene, clock, run state and generator (for tables of scenes).
    void restart(uint64_t seed = 7) {
        Engine::reset();
        resetRunState();
        Random::seed(seed);
        ZombieCreator::DestroyDistance = 1000; // no spawner here: keep distant zombies
    }
    void SetUp() override {
        GameContentTest::SetUp();
        restart();
        linkShippedContent();
    }
    void addTemplate(const std::string& name, const std::string& json) {
        writeFile(dir / "templates" / (name + ".json"), json);
    }
    void load(const std::string& json) { loadScene("Fight", json); }
    Entity find(const std::string& path) { return Scene::current().findPath(path); }
};

} // namespace sg::test
