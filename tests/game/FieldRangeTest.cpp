// The game's fields declare what their values mean, and content, --set and saves all hold
// them to it: a count below zero, a minimum above its maximum, a name outside its list or a
// template of the wrong kind is a content error naming file, entity, component and field.
#include "GameFixture.h"

#include "platform/Content.h"

namespace sg::test {
namespace {

// Turns a load into a string so that a table can drive the checks: loadThing() writes the scene,
// loads it and hands back either the refusal's text or "".
class FieldRange : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // The base set-up comes first. The template cases below name shipped entries such as
        // Drop_Melee and Survivor_Normal, so the shipped content has to be linked before a scene
        // refers to them.
        linkShippedContent();
    }
    // The content error of a scene holding one entity "Thing" with these components, or "".
    std::string loadThing(const std::string& components,
                          const std::vector<FieldOverride>& sets = {}) {
        // The text is spliced inside the array, so a caller may pass several components separated
        // by commas. The stream is a temporary: it closes at the end of this statement, which puts
        // the whole file on disk before the load below.
        std::ofstream(dir / "scenes" / "F.json")
            << R"({"entities":[{"name":"Thing","components":[)" + components + "]}]}";
        // Each call rewrites the same F.json, so a cached copy from the previous case must not
        // answer for this one.
        Content::clearCache();
        // Set ahead of the load, because the values are checked while the scene loads.
        Scene::current().setOverrides(sets);
        std::string err;
        try {
            Scene::current().loadSceneNow("F");
        } catch (const ContentError& e) {
            // Only a ContentError becomes a result. Any other exception leaves the function and
            // fails the test.
            err = e.what();
        }
        // The catch does not rethrow, so a refused load gets here too and its overrides do not
        // leak into the next case.
        Scene::current().setOverrides({});
        return err;
    }
};

// Each row is loaded by itself and its message searched for four things: the reason, the file, the
// entity and the field. A value that is wrongly taken gives "", in which none of them is found.
TEST_F(FieldRange, ValuesOutsideWhatTheFieldMeansAreRefused) {
    struct Case {
        // The component's whole JSON object, not just its type. It also labels the row in a
        // failure.
        const char* component;
        // Matched after an opening quote only, so the message may carry more text behind the name.
        const char* field;
        // A fragment of the expected message, enough to tell which rule refused the value.
        const char* why;
    };
    // The rows sit at or just past an edge where they can. With four sprites the pictures are 0 to
    // 3, so Index 4 is refused as "picture 4 of 4"; with one loot row ResultIndex 1 is "variant 1
    // of 1". 3e38 still fits a float, so it is the world's bounds that must refuse it, not an
    // overflow.
    const Case cases[] = {
        // Counts and limits.
        {R"({"type":"ZombieCreator","ZombieCount_Show":-1})", "ZombieCount_Show", "from 0"},
        {R"({"type":"ZombieCreator","BossCount_Max":-3})", "BossCount_Max", "from 0"},
        {R"({"type":"WildSurvivorCreator","WildSurvivorCount_Show":-1})", "WildSurvivorCount_Show",
         "from 0"},
        {R"({"type":"SimulationDetail","FarInterval":0})", "FarInterval", "from 1 to 1000"},
        {R"({"type":"SimulationDetail","FarInterval":-4})", "FarInterval", "from 1 to 1000"},
        {R"({"type":"SimulationDetail","Margin":-6})", "Margin", "at least 0"},
        // Attack, hit points, levels and indices.
        {R"({"type":"SurvivorAI","ATK":-1})", "ATK", "at least 0"},
        {R"({"type":"ZombieAI","ATK":-1})", "ATK", "at least 0"},
        {R"({"type":"ATK","Value":-10})", "Value", "at least 0"},
        {R"({"type":"Health","Value":-1})", "Value", "at least 0"},
        {R"({"type":"SurvivorAttributes","Level":-1})", "Level", "from 1 to 3"},
        {R"({"type":"SurvivorAttributes","Level":4})", "Level", "from 1 to 3"},
        {R"({"type":"SurvivorAttributes","AtkGrowPre":-20})", "AtkGrowPre", "at least 0"},
        {R"({"type":"SurvivorAI","MeleeIndex":-100000})", "MeleeIndex", "at least -1"},
        {R"({"type":"RandomImage","Index":-2})", "Index", "at least 0"},
        {R"({"type":"RandomImage","ListCount":587,"SpriteList":["a","b","c","d"]})", "ListCount",
         "587 head styles for a list of 4"},
        {R"({"type":"RandomImage","A_IsLoad":true,"Index":4,"SpriteList":["a","b","c","d"]})",
         "Index", "picture 4 of 4"},
        // Places within the world.
        {R"({"type":"ZombieGroup","MovePoint":[3e38,0]})", "MovePoint", "from -1000000"},
        {R"({"type":"ClickToMove","Target":[0,-3e38]})", "Target", "from -1000000"},
        // A loot table's rows.
        {R"({"type":"GainProp","ItemList":["a","b"],"ValueList":[1],"ProbabilityList":[50,50]})",
         "ValueList", "1 rows for the 2 of ItemList"},
        {R"({"type":"GainProp","ItemList":["a"],"ValueList":[1],"ProbabilityList":[50,50]})",
         "ProbabilityList", "2 rows"},
        {R"({"type":"GainProp","ItemList":["a"],"ValueList":[1],"ProbabilityList":[9],
             "ResultIndex":1})",
         "ResultIndex", "variant 1 of 1"},
        // A minimum above its maximum.
        {R"({"type":"ZombieCreator","CreatTime":[50,40]})", "CreatTime", "minimum is above"},
        {R"({"type":"ZombieGroup","ZombieMaxCount":[8,3]})", "ZombieMaxCount", "minimum is above"},
        {R"({"type":"BulletEmitter","ShotRate":[2,1]})", "ShotRate", "minimum is above"},
        {R"({"type":"AudioControl","PitchRange":[1.2,0.8]})", "PitchRange", "minimum is above"},
        // Names from a fixed list.
        {R"({"type":"TextMesh","anchor":"Nowhere"})", "anchor", "unknown name \"Nowhere\""},
        {R"({"type":"TextMesh","alignment":"Justified"})", "alignment", "unknown name"},
        // Volumes.
        {R"({"type":"AudioSource","volume":9.2e18})", "volume", "from 0 to 1"},
        {R"({"type":"AudioSource","volume":1.5})", "volume", "from 0 to 1"},
        {R"({"type":"AudioControl","VolumeRange":[0,2]})", "VolumeRange", "from 0 to 1"},
        // {} is no vector, colour or range.
        {R"({"type":"ZombieCreator","CreatTime":{}})", "CreatTime", "member \"x\" is missing"},
        {R"({"type":"SpriteRenderer","color":{}})", "color", "member \"r\" is missing"},
        {R"({"type":"SpriteRenderer","color":{"r":1,"g":1}})", "color", "member \"b\""},
        // A template of the wrong kind.
        {R"({"type":"ZombieCreator","ZombieGroup":"Drop_Melee"})", "ZombieGroup", "wrong kind"},
        {R"({"type":"ZombieCreator","BossList":["Boss_Butcher","Survivor_Normal"]})", "BossList",
         "\"Survivor_Normal\" is of the wrong kind"},
        {R"({"type":"SL_Control","Survivor":"Zombie_Normal"})", "Survivor", "wrong kind"},
        {R"({"type":"WildSurvivorCreator","BigSurvivor":"ZombieGroup_Outdoor"})", "BigSurvivor",
         "wrong kind"},
        {R"({"type":"Health","DropMelee":"Survivor_Dog"})", "DropMelee", "wrong kind"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        const std::string err = loadThing(c.component);
        // EXPECT rather than ASSERT, so one bad row reports every missing part and the remaining
        // rows still run.
        EXPECT_NE(err.find(c.why), std::string::npos) << err;
        EXPECT_NE(err.find("F.json"), std::string::npos) << err;
        EXPECT_NE(err.find("entity \"Thing\""), std::string::npos) << err;
        EXPECT_NE(err.find(std::string("field \"") + c.field), std::string::npos) << err;
    }
    // The shipped kinds and edges are taken.
    const char* taken[] = {
        R"({"type":"ZombieCreator","ZombieGroup":"ZombieGroup_Level1","CreatTime":[40,40],
            "BossList":["Boss_Butcher"],"ZombieCount_Show":0})",
        R"({"type":"SL_Control","Survivor":"Survivor_Normal","BigSurvivor":"Survivor_Big",
            "Dog":"Survivor_Dog"})",
        R"({"type":"WildSurvivorCreator","BigSurvivor":"Survivor_Big_Wild"})",
        R"({"type":"TextMesh","anchor":"LowerRight","alignment":"Right"})",
        R"({"type":"AudioSource","volume":1})",
        R"({"type":"AudioSource"},{"type":"AudioControl","PitchRange":[1.2,0]})", // y 0: unused
        R"({"type":"RandomImage","ListCount":4,"SpriteList":["a","b","c","d"]})",
    };
    // Compared with "" exactly, so a content error about any field fails the row. The rows include
    // the edges: equal ends in CreatTime [40,40], a count of 0, volume 1, and ListCount 4 for four
    // sprites. PitchRange [1.2,0] passes although [1.2,0.8] is refused above.
    for (const char* c : taken) {
        SCOPED_TRACE(c);
        EXPECT_EQ(loadThing(c), "");
    }
}

// A --set value meets the same declaration, rules included: what a save may carry later was
// refused on the way in.
TEST_F(FieldRange, OverridesMeetTheSameRules) {
    // Valid as written, with ListCount 2 of 4 sprites and CreatTime 10 to 20, so an error can only
    // come from the override laid over it.
    const char* component =
        R"({"type":"RandomImage","ListCount":2,"SpriteList":["a","b","c","d"]},
           {"type":"ZombieCreator","CreatTime":[10,20]})";
    struct Case {
        const char* set;
        const char* why; // "" when taken
    };
    // The first row raises ListCount from 2 to 4, exactly the list's length, and is taken; 587
    // breaks the same rule. The others repeat refusals that the test above provokes from a scene
    // file.
    const Case cases[] = {
        {"Thing:RandomImage.ListCount=4", ""},
        {"Thing:RandomImage.ListCount=587", "587 head styles"},
        {"Thing:ZombieCreator.CreatTime=[50,40]", "minimum is above"},
        {"Thing:ZombieCreator.CreatTime={}", "member \"x\" is missing"},
        {"Thing:ZombieCreator.ZombieGroup=Survivor_Normal", "wrong kind"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        std::string why;
        auto o = FieldOverride::parse(c.set, why);
        // Parsing has to succeed even for the bad values, since their refusal is expected from the
        // load. ASSERT stops here because o is dereferenced next.
        ASSERT_TRUE(o) << why;
        const std::string err = loadThing(component, {*o});
        // An empty reason needs its own branch: searching for "" succeeds in any string, so the
        // check below would prove nothing.
        if (!*c.why) {
            EXPECT_EQ(err, "");
            continue;
        }
        EXPECT_NE(err.find(c.why), std::string::npos) << err;
        // The message must name --set as the source, so that the reader does not look for the bad
        // value in the scene file.
        EXPECT_NE(err.find("--set"), std::string::npos) << err;
    }
}

} // namespace
} // namespace sg::test
