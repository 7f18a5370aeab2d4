#pragma once
// Items, markers and survivors in a temporary content folder that shares the game's templates,
// animations and physics layers: a test writes its own scene and item templates beside them.
#include "../combat/CombatFixture.h"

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

// The fight fixture's temporary content folder and frame helpers; items are found by name
// anywhere in the scene, and a template added after a load is read afresh.
class PropsTest : public CombatTest {
  protected:
    void addTemplate(const std::string& name, const std::string& json) {
        CombatTest::addTemplate(name, json);
        Content::clearCache();
    }
    Entity find(const std::string& name) { return Scene::current().find(name, true); }
};

} // namespace sg::test
