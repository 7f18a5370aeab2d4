/*
 * Builds scene JSON as text for the game tests and gives them a fixture to load it with. member()
 * yields one survivor, levelScene() places such survivors under SurvivorGroup beside the
 * controller, camera and interface, and GameTest::load() passes the finished text on to
 * loadScene().
 */
#pragma once
// A small level with the group's counters, in a temporary content folder.
#include "../common/GameContent.h"

#include <string>

namespace sg::test {

// Returns one object without a trailing comma, so callers join several with ",". The name goes in
// unescaped and must not hold quotes or backslashes.
inline std::string member(const std::string& name, float y, bool animal = false, int level = 1) {
    return R"({"name":")" + name + R"(","tag":"Survivor","position":[0,)" + std::to_string(y) +
           R"(],"components":[{"type":"Health","Value":10,"MaxHealth":10},{"type":"SurvivorAttributes","Level":)" +
           std::to_string(level) + "}" + (animal ? R"(,{"type":"Animal"})" : "") + "]}";
}

// An empty members string gives a group without children. The extra text lands right after the UI
// entity, so it must start with its own comma.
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

// The game's scratch folder and frames; a test's scenes are loaded by name.
class GameTest : public GameContentTest {
  protected:
    void load(const std::string& name, const std::string& json) { loadScene(name, json); }
};

} // namespace sg::test
