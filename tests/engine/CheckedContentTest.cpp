// Values entering from content files are checked once, where they are declared: their JSON
// type, what their C++ type holds and the range the field means; animation and physics layer
// files name only what exists.
#include "EngineFixture.h"

#include "platform/Animator.h"
#include "platform/Physics2D.h"
#include "platform/Rendering.h"
#include "platform/base/Log.h"

#include <cstdint>
#include <sys/stat.h>

namespace sg {
// The gap at 1 matters: 1 fits an int32_t but belongs to no enumerator, so a mood of 1 can only be
// refused by looking it up among the declared values.
enum class Mood : int32_t { Calm = 0, Angry = 2 };
template <> struct EnumNames<Mood> {
    static const std::vector<std::pair<const char*, Mood>>* table() {
        // Names and numbers are both judged against this table: "Angry" and 2 are taken, "Sleepy"
        // and 1 are refused. It is static because the caller gets a pointer to it, which has to
        // stay valid after the call.
        static const std::vector<std::pair<const char*, Mood>> t = {{"Calm", Mood::Calm},
                                                                    {"Angry", Mood::Angry}};
        return &t;
    }
};
} // namespace sg

namespace sg::test {
namespace {

// A component with one field of each checked kind.
class Gauge final : public Component {
  public:
    float radius = 1;
    int32_t count = 0;
    int32_t level = 0;
    // Declared without a range, so only the type limits it: 4294967296, which is 2^32, is taken
    // here and refused in count, while 1e300 is too large for either.
    int64_t wide = 0;
    Vec2 size{1, 1};
    std::vector<float> speeds;
    Mood mood = Mood::Calm;
    // Also without a range: -3.4e38 is taken, and 1e39 is refused because it lies past the largest
    // float, about 3.4028e38.
    float anything = 0;
    std::string layer = "Default";
    static void describe(TypeBuilder<Gauge>& t) {
        // The third argument adds a check of meaning to the check of type. By the cases below,
        // kNonNegative takes 0 and up and also holds for the members of a Vec2 and the elements of
        // a list, kMakeCount takes 0 to 100000, and kLevels takes 0 to 5.
        t.field("radius", &Gauge::radius, kNonNegative)
            .field("count", &Gauge::count, kMakeCount)
            .field("level", &Gauge::level, kLevels)
            .field("wide", &Gauge::wide)
            .field("size", &Gauge::size, kNonNegative)
            .field("speeds", &Gauge::speeds, kNonNegative)
            .field("mood", &Gauge::mood)
            .field("anything", &Gauge::anything)
            .field("layer", &Gauge::layer, Names{sortingLayerNames});
    }
};

// Both load helpers turn a ContentError into its text, so a table of cases can carry on after a
// refused load. Another kind of exception is not caught and fails the test.
class CheckedContent : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // SetUp runs before each test but the registry is one object for the whole process, so the
        // type is added only when an earlier test has not done so.
        if (!TypeRegistry::instance().find("Gauge")) TypeRegistry::instance().add<Gauge>("Gauge");
    }
    // Loads a scene with one Gauge; the content error's text, or "" when it loaded.
    std::string loadGauge(const std::string& fields) {
        // The fields are pasted in after the type, with a comma only when there are some, so an
        // empty argument still gives valid JSON. Dial sits inside Box so that errors have a path
        // of two names to report, "Box/Dial".
        write("scenes/G.json", R"({"entities":[{"name":"Box","children":[{"name":"Dial",
            "components":[{"type":"Gauge")" +
                                   (fields.empty() ? "" : "," + fields) + "}]}]}]}");
        try {
            Scene::current().loadSceneNow("G");
        } catch (const ContentError& e) {
            return e.what();
        }
        return "";
    }
    // For scenes the test has written itself. As in loadGauge, an empty result means that the load
    // threw no ContentError.
    std::string loadScene(const std::string& name) {
        try {
            Scene::current().loadSceneNow(name);
        } catch (const ContentError& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(CheckedContent, ValuesOutsideTheirTypeOrMeaningAreContentErrors) {
    struct Case {
        const char* fields;
        const char* why; // "" when the value is taken
    };
    // The limits are approached from both sides. 18446744073709551615 is 2^64 - 1 and would turn
    // into -1 if it were first squeezed into a signed integer, so the error must speak of 32 bits.
    // A count of -1 does fit the type, and so it must fail on the range instead. 1.5 is no
    // integer, while 3.0 is taken as 3.
    const Case cases[] = {
        {R"("radius":0)", ""},
        {R"("radius":2.5,"count":100000,"level":5,"size":[0,3],"speeds":[0,1e30])", ""},
        {R"("wide":4294967296,"anything":-3.4e38)", ""},
        {R"("level":3.0)", ""}, // a whole number another writer printed with a point
        {R"("mood":2)", ""},
        {R"("mood":"Angry")", ""},
        {R"("layer":"Role")", ""},
        // The JSON type.
        {R"("radius":"big")", "expected a number"},
        {R"("count":true)", "expected an integer"},
        {R"("speeds":4)", "expected a list"},
        {R"("size":{"w":1})", "unknown member"},
        // What the C++ type holds.
        {R"("count":4294967296)", "32-bit"},
        {R"("count":-2147483649)", "32-bit"},
        {R"("count":18446744073709551615)", "32-bit"},
        {R"("count":1.5)", "expected an integer"},
        {R"("count":1e300)", "32-bit"},
        {R"("wide":1e300)", "64-bit"},
        {R"("anything":1e39)", "finite float"},
        {R"("size":[1,3.5e38])", "finite float"},
        // What the field means.
        {R"("radius":-0.5)", "at least 0"},
        {R"("size":[-1,1])", "at least 0"},
        {R"("speeds":[1,-2])", "at least 0"},
        {R"("count":-1)", "from 0 to 100000"},
        {R"("count":100001)", "from 0 to 100000"},
        {R"("level":6)", "from 0 to 5"},
        {R"("level":-1)", "from 0 to 5"},
        {R"("mood":1)", "no enumeration value 1"},
        {R"("mood":"Sleepy")", "unknown value"},
        {R"("layer":"Rol")", "unknown name \"Rol\""},
        {R"("layer":4)", "expected a string"},
    };
    // Each pass writes over G.json and loads the same scene name again, so the cases hold only if
    // a load sees the file's new text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        const std::string err = loadGauge(c.fields);
        if (!*c.why) {
            EXPECT_EQ(err, "");
            continue;
        }
        EXPECT_NE(err.find(c.why), std::string::npos) << err;
        // Named as the README promises: file, entity path, component and field.
        EXPECT_NE(err.find("G.json"), std::string::npos) << err;
        // The quotes are part of the search, so the path has to stand whole in the message; "Dial"
        // alone would not match.
        EXPECT_NE(err.find("\"Box/Dial\""), std::string::npos) << err;
        EXPECT_NE(err.find("\"Gauge\""), std::string::npos) << err;
    }
    // A refused value leaves nothing half read: the list element is named too.
    EXPECT_NE(loadGauge(R"("speeds":[1,-2])").find("speeds[1]"), std::string::npos);
}

TEST_F(CheckedContent, OverridesAndTransformsGoThroughTheSameChecks) {
    // The Gauge here sets no fields and its defaults are valid, so an error in the loop can only
    // come from the override.
    write("scenes/G.json", R"({"entities":[{"name":"Dial","components":[{"type":"Gauge"}]}]})");
    const struct {
        const char* value;
        const char* why;
    } sets[] = {{"-1", "at least 0"}, {"1e39", "finite float"}, {"\"x\"", "expected a number"}};
    for (const auto& c : sets) {
        SCOPED_TRACE(c.value);
        std::string why;
        // Parsing must succeed even for the value "x", because parse does not judge the value
        // against the field. The mismatch shows up when the scene is loaded and the override meets
        // radius.
        auto o = FieldOverride::parse(std::string("Dial:Gauge.radius=") + c.value, why);
        ASSERT_TRUE(o) << why;
        Scene::current().setOverrides({*o});
        const std::string err = loadScene("G");
        // Taken back before the checks, since the overrides are kept in the current scene and
        // would otherwise still be set for the next load. loadScene catches the ContentError, so
        // this line is reached after a refused load too.
        Scene::current().setOverrides({});
        EXPECT_NE(err.find(c.why), std::string::npos) << err;
        EXPECT_NE(err.find("--set"), std::string::npos) << err;
    }
    // 1e39 breaks two rules, as it is no finite float and is also far outside the world. The
    // message must be the one about the float, so the type is checked before the range.
    write("scenes/P.json", R"({"entities":[{"name":"Far","position":[1e39,0]}]})");
    EXPECT_NE(loadScene("P").find("finite float"), std::string::npos);
}

// A pipe where a scene belongs: reading it would wait for a writer for ever.
TEST_F(CheckedContent, ContentFilesAreReadOnlyWhenRegular) {
    ASSERT_EQ(::mkfifo((dir / "scenes" / "Pipe.json").c_str(), 0600), 0);
    EXPECT_NE(loadScene("Pipe").find("not a regular file"), std::string::npos);
    std::filesystem::create_directory(dir / "scenes" / "Dir.json");
    // Only the file's name is asked for here, not the wording of the reason.
    EXPECT_NE(loadScene("Dir").find("Dir.json"), std::string::npos);
}

TEST_F(CheckedContent, AnimationFilesNameOnlyWhatTheyCanHave) {
    // A small valid controller; each case swaps one part of it.
    const std::string track = R"({"path":"Arm","property":"rotation","keys":[[0,0],[1,90]]})";
    // Each argument fills one place: clipExtra goes into the clip after its length, trackText is
    // the clip's only track, and top follows the clips at the outer level. The first and last must
    // bring their own leading comma, and an empty string leaves the valid controller as it is.
    auto controller = [&](const std::string& clipExtra, const std::string& trackText,
                          const std::string& top) {
        return R"({"parameters":{"Go":"trigger"},"states":{"Idle":{"clip":"Wave"}},)"
               R"("clips":{"Wave":{"length":1)" +
               clipExtra + R"(,"tracks":[)" + trackText + "]}}" + top + "}";
    };
    struct Case {
        std::string text;
        const char* why;
    };
    // A key is a time followed by a value. [-1,0] therefore fails on its time and [0,1e39] on its
    // value, and what counts as a value depends on the property: a name for sprite, a list of 2 to
    // 3 numbers for position.
    const Case cases[] = {
        {controller("", track, ""), ""},
        {controller("", track, R"(,"transitions":[{"to":"Idle","when":{"Go":true}}])"), ""},
        {controller("", track, R"(,"sttes":{})"), "unknown key"},
        {controller(R"(,"lenght":2)", track, ""), "unknown key"},
        {controller("", R"({"path":"Arm","property":"rotation","kyes":[[0,0]]})", ""),
         "unknown key"},
        {controller("", R"({"path":"Arm","property":"rotation","keys":[[0,1e39]]})", ""),
         "finite float"},
        {controller("", R"({"path":"Arm","property":"rotation","keys":[[-1,0]]})", ""),
         "at least 0"},
        {controller("", R"({"path":"Arm","property":"sprite","keys":[[0,3]]})", ""), "sprite name"},
        {controller("", R"({"path":"Arm","property":"position","keys":[[0,[1]]]})", ""),
         "2 to 3 numbers"},
        {controller(R"(,"events":[{"time":0,"cal":"Ping"}])", track, ""), "unknown key"},
        {controller("", track, R"(,"transitions":[{"from":"Idle"}])"), "needs \"to\""},
        {controller("", track, R"(,"transitions":[{"to":"Idle","when":{"Go":1},"x":1}])"),
         "unknown key"},
    };
    // Controllers are kept once read, so each case has a name of its own.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string name = "Wave" + std::to_string(n++);
        write("animations/" + name + ".json", c.text);
        // The child named Arm is there for the track's path to find. Without it the cases that
        // should load could fail for a reason that has nothing to do with the controller's text.
        write("scenes/A.json", R"({"entities":[{"name":"R","components":[{"type":"Animator",
            "controller":")" + name +
                                   R"("}],"children":[{"name":"Arm"}]}]})");
        const std::string err = loadScene("A");
        if (!*c.why) {
            EXPECT_EQ(err, "");
            continue;
        }
        EXPECT_NE(err.find(c.why), std::string::npos) << err;
        // The scene being loaded is A, but the error has to name the controller's file, where the
        // mistake is.
        EXPECT_NE(err.find(name + ".json"), std::string::npos) << err;
    }
}

TEST_F(CheckedContent, PicturesAndSoundsNamedMustBeGenerated) {
    // These lists are what the names in content are compared with, so they have to be in place
    // before the first load below.
    Content::setAssetNames("sprite", {"lamp/on", "lamp/off"});
    Content::setAssetNames("clip", {"sfx/click"});
    struct Case {
        const char* components;
        const char* why;
    };
    // In the Animator case the scene itself names no sprite. The missing one, lamp/dim, is in the
    // second key of Flicker's track, behind a first key that is valid, so all the keys have to be
    // looked at.
    const Case cases[] = {
        {R"({"type":"SpriteRenderer","sprite":"lamp/on"},{"type":"AudioSource","clip":"sfx/click"})",
         ""},
        {R"({"type":"SpriteRenderer","sprite":""})", ""}, // draws nothing
        {R"({"type":"SpriteRenderer","sprite":"lamp/of"})", "no sprite named \"lamp/of\""},
        {R"({"type":"AudioSource","clip":"sfx/clik"})", "no clip named \"sfx/clik\""},
        {R"({"type":"Animator","controller":"Flicker"})", "no sprite named \"lamp/dim\""},
    };
    write("animations/Flicker.json",
          R"({"states":{"On":{"clip":"On"}},"clips":{"On":{"length":1,"tracks":[
          {"property":"sprite","keys":[[0,"lamp/on"],[0.5,"lamp/dim"]]}]}}})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.components);
        write("scenes/L.json",
              std::string(R"({"entities":[{"name":"Lamp","components":[)") + c.components + "]}]}");
        const std::string err = loadScene("L");
        // An empty reason needs the exact comparison: searching for "" succeeds in whatever text
        // there is, so the find below would pass even when a good case was refused.
        if (!*c.why)
            EXPECT_EQ(err, "");
        else
            EXPECT_NE(err.find(c.why), std::string::npos) << err;
    }
    // The lists are static state of Content and would otherwise still apply to the tests that run
    // later in this process.
    Content::clearAssetNames();
}

TEST_F(CheckedContent, TemplateTracksMustFindTheirParts) {
    write("animations/Blink.json",
          R"({"states":{"On":{"clip":"On"}},"clips":{"On":{"length":1,"tracks":[
          {"path":"Lamp","property":"color","keys":[[0,[1,1,1]],[1,[0,0,0]]]}]}}})");
    struct Case {
        const char* children;
        const char* why;
    };
    // Blink stays the same and only the template's children change. The second case has no child
    // called Lamp, and the third has one without a SpriteRenderer, which leaves the color track
    // nothing to act on.
    const Case cases[] = {
        {R"([{"name":"Lamp","components":[{"type":"SpriteRenderer"}]}])", ""},
        {R"([{"name":"Lump","components":[{"type":"SpriteRenderer"}]}])", "finds no entity"},
        {R"([{"name":"Lamp"}])", "finds nothing to draw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.children);
        write("templates/Light.json",
              std::string(R"({"name":"Light","components":[{"type":"Animator",
              "controller":"Blink"}],"children":)") +
                  c.children + "}");
        write("scenes/T.json", R"({"entities":[{"template":"Light"}]})");
        const std::string err = loadScene("T");
        if (!*c.why) {
            EXPECT_EQ(err, "");
            continue;
        }
        EXPECT_NE(err.find(c.why), std::string::npos) << err;
        EXPECT_NE(err.find("Light.json"), std::string::npos) << err;
        // This is the path the track asks for, so it must be named even where the template's only
        // child is called Lump.
        EXPECT_NE(err.find("\"Lamp\""), std::string::npos) << err;
    }
}

TEST_F(CheckedContent, PhysicsLayersFileNamesOnlyKnownKeysAndLayers) {
    // The entity stands on Wall, so the valid case also shows that a layer listed in physics.json
    // can be used by a scene.
    write("scenes/E.json", R"({"entities":[{"name":"Thing","layer":"Wall"}]})");
    struct Case {
        const char* text;
        const char* why;
    };
    // The crowd case must fail on the layer Floor and not on its key, which shows that crowd is a
    // known key just as collide is.
    const Case cases[] = {
        {R"({"layers":["Default","Wall"],"collide":[["Wall","Default"]]})", ""},
        {R"({"layers":["Default","Wall"],"colide":[["Wall","Default"]]})", "unknown key"},
        {R"({"layers":["Default","Wall","Wall"]})", "listed twice"},
        {R"({"layers":["Default","Wall",3]})", "layer names"},
        {R"({"layers":["Default","Wall"],"crowd":[["Wall","Floor"]]})", "unknown layer \"Floor\""},
        {R"({"layers":["Default","Wall"],"collide":[["Wall"]]})", "two layer names"},
        {R"(["Default","Wall"])", "expected an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        write("physics.json", c.text);
        const std::string err = loadScene("E");
        if (!*c.why) {
            EXPECT_EQ(err, "");
            continue;
        }
        EXPECT_NE(err.find(c.why), std::string::npos) << err;
        EXPECT_NE(err.find("physics.json"), std::string::npos) << err;
    }

    // Without the file every entity is on Default, and the log says why.
    std::filesystem::remove(dir / "physics.json");
    // Comes after the file is removed, so that layerNames has to look for it again and cannot
    // answer from what the loads above have read.
    Content::clearCache();
    std::vector<std::string> said;
    log::setSink([&](log::Level, const std::string& m) { said.push_back(m); });
    EXPECT_EQ(Content::layerNames(), std::vector<std::string>{"Default"});
    // The sink holds a reference to the local list said, so it must be gone before the test
    // returns. That is why it is reset ahead of the ASSERT, which leaves the function when it
    // fails.
    log::setSink({});
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("no physics layers file"), std::string::npos) << said[0];
}

// Entity keys go through the same conversion as component fields, at any depth and in
// templates as in scenes: the error names the file, the entity and the key.
TEST_F(CheckedContent, EveryEntityKeyIsCheckedWhereverItStands) {
    struct Case {
        const char* entity; // placed as the child "Arm" of "Box", in a scene and in a template
        const char* key;
        const char* why; // "" when taken
    };
    // Nothing is converted on the quiet: 1 is no bool, and null does not count as a key left out.
    // 3e38 is still a finite float, so it gets past the type check and is stopped by the world's
    // range.
    const Case cases[] = {
        {R"({"name":"Arm","tag":"T","layer":"Default","active":false,"dontDestroy":true,
             "position":[1,2],"rotation":90,"scale":[2,2],"comment":"a note"})",
         "", ""},
        {R"({"name":"Arm","position":{"x":1,"y":2}})", "", ""},
        {R"({"name":5})", "name", "expected a string"},
        {R"({"name":["Arm"]})", "name", "expected a string"},
        {R"({"name":"Arm","dontDestroy":1})", "dontDestroy", "expected a bool"},
        {R"({"name":"Arm","dontDestroy":"yes"})", "dontDestroy", "expected a bool"},
        {R"({"name":"Arm","active":null})", "active", "expected a bool"},
        {R"({"name":"Arm","tag":{}})", "tag", "expected a string"},
        {R"({"name":"Arm","layer":7})", "layer", "expected a string"},
        {R"({"name":"Arm","layer":"Nowhere"})", "layer", "unknown layer"},
        {R"({"name":"Arm","template":3})", "template", "expected a string"},
        {R"({"name":"Arm","rotation":"left"})", "rotation", "expected a number"},
        {R"({"name":"Arm","comment":4})", "comment", "expected a string"},
        {R"({"name":"Arm","children":{}})", "children", "expected a list"},
        {R"({"name":"Arm","components":{"type":"Gauge"}})", "components", "expected a list"},
        {R"({"name":"Arm","set":[]})", "set", "expected an object"},
        // A vector needs its members, whichever way it is written.
        {R"({"name":"Arm","position":{}})", "position", "member \"x\" is missing"},
        {R"({"name":"Arm","position":{"x":1}})", "position", "member \"y\" is missing"},
        {R"({"name":"Arm","scale":[]})", "scale", "2 to 3 numbers"},
        // Inside the world: far past it a float no longer tells points apart.
        {R"({"name":"Arm","position":[3e38,0]})", "position", "from -1000000 to 1000000"},
        {R"({"name":"Arm","scale":[1,-2e7]})", "scale", "from -1000000 to 1000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entity);
        const std::string box = std::string(R"({"name":"Box","children":[)") + c.entity + "]}";
        write("templates/Boxed.json", box);
        // Each entity is tried twice. First Box is written straight into the scene, and the error
        // must name S.json; then the scene only includes the template Boxed under Top, and the
        // error must name Boxed.json.
        for (const auto& [scene, file] :
             {std::pair{R"({"entities":[)" + box + "]}", std::string("S.json")},
              std::pair{
                  std::string(R"({"entities":[{"name":"Top","children":[{"template":"Boxed"}]}]})"),
                  std::string("Boxed.json")}}) {
            write("scenes/S.json", scene);
            const std::string err = loadScene("S");
            if (!*c.why) {
                EXPECT_EQ(err, "");
                continue;
            }
            EXPECT_NE(err.find(c.why), std::string::npos) << err;
            EXPECT_NE(err.find(file), std::string::npos) << err;
            // Only the opening quote is given, since the rest of the path varies when the name
            // itself is refused. It also means that a path inside a template starts at the
            // template's root: "Top/Box/Arm" would not match.
            EXPECT_NE(err.find("\"Box"), std::string::npos) << err;
            EXPECT_NE(err.find(std::string("field \"") + c.key + "\""), std::string::npos) << err;
        }
    }
}

// Template inclusion keeps its chain: a template met again inside itself is an error that
// names the chain, and entities nest no deeper than the stated limit however they are made.
TEST_F(CheckedContent, TemplateCyclesAndDeepNestingAreContentErrors) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> templates;
        const char* why; // "" when taken
    };
    // Only a template that is still open further up counts as a cycle, so B twice side by side is
    // taken. The chain in the message ends with the name that was met again, as in A -> B -> A.
    const Case cases[] = {
        {"a template used twice side by side",
         {{"A", R"({"name":"A","children":[{"template":"B"},{"template":"B"}]})"},
          {"B", R"({"name":"B"})"}},
         ""},
        {"itself as a child",
         {{"A", R"({"name":"A","children":[{"name":"Hand","children":[{"template":"A"}]}]})"}},
         "template \"A\" includes itself: A -> A"},
        {"itself as its root", {{"A", R"({"template":"A","name":"A2"})"}}, "A -> A"},
        {"two that include each other",
         {{"A", R"({"name":"A","children":[{"template":"B"}]})"},
          {"B", R"({"name":"B","children":[{"template":"A"}]})"}},
         "A -> B -> A"},
        {"a longer loop",
         {{"A", R"({"name":"A","children":[{"template":"B"}]})"},
          {"B", R"({"template":"C"})"},
          {"C", R"({"name":"C","children":[{"template":"A"}]})"}},
         "A -> B -> C -> A"},
    };
    // Files from earlier cases stay in the folder, so each case must write every template that its
    // A can reach.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [name, text] : c.templates)
            write("templates/" + name + ".json", text);
        write("scenes/S.json", R"({"entities":[{"template":"A"}]})");
        const std::string err = loadScene("S");
        if (!*c.why) {
            EXPECT_EQ(err, "");
            continue;
        }
        EXPECT_NE(err.find(c.why), std::string::npos) << err;
        EXPECT_NE(err.find("field \"template\""), std::string::npos) << err;
        // Instancing it from code meets the same check.
        try {
            Scene::current().instantiate("A", {0, 0, 0});
            // Reached only if instantiate did not throw, which must count as a failure.
            ADD_FAILURE() << "instantiated";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
        }
    }

    // Nesting: children written in one file, or a chain of distinct templates.
    auto nested = [](int levels) {
        // The result is levels + 1 entities deep, because a last entity without children is put
        // inside the wrappers. nested(1) gives one L holding another L.
        std::string e = R"({"entities":[)";
        for (int i = 0; i < levels; ++i)
            e += R"({"name":"L","children":[)";
        e += R"({"name":"L"})";
        for (int i = 0; i < levels; ++i)
            e += "]}";
        return e + "]}";
    };
    write("scenes/Deep.json", nested(Content::kMaxEntityDepth - 1));
    EXPECT_EQ(loadScene("Deep"), "");
    // One entity past the limit. With the 64 of the message, the file opens 2 + 64 * 2 + 1 = 131
    // brackets inside each other, which stays under the 200 allowed for JSON, so it is the entity
    // limit that answers. The 100000 levels below meet the JSON limit instead.
    write("scenes/Deep.json", nested(Content::kMaxEntityDepth));
    EXPECT_NE(loadScene("Deep").find("deeper than 64 levels"), std::string::npos);
    write("scenes/Deep.json", nested(100000));
    EXPECT_NE(loadScene("Deep").find("nests deeper than 200"), std::string::npos);
    // T0 to T79 each hold the next one as a child, all under different names, so this is no cycle.
    // Starting at T0 gives 81 entities inside each other and is refused, while starting at T30
    // gives 51 and loads.
    for (int i = 0; i < 80; ++i)
        write("templates/T" + std::to_string(i) + ".json",
              R"({"name":"T","children":[{"template":"T)" + std::to_string(i + 1) + R"("}]})");
    write("templates/T80.json", R"({"name":"T"})");
    write("scenes/Chain.json", R"({"entities":[{"template":"T0"}]})");
    EXPECT_NE(loadScene("Chain").find("(templates included)"), std::string::npos);
    write("scenes/Chain.json", R"({"entities":[{"template":"T30"}]})");
    EXPECT_EQ(loadScene("Chain"), "");

    // A --set value is held to the same nesting as a file.
    std::string why;
    EXPECT_FALSE(FieldOverride::parse(
        "Dial:Gauge.speeds=" + std::string(10000, '[') + std::string(10000, ']'), why));
    EXPECT_NE(why.find("nests deeper"), std::string::npos) << why;
    // Three nested lists are no valid value for a list of floats, but parse only minds the depth.
    // The type would be checked when a scene is loaded.
    EXPECT_TRUE(FieldOverride::parse("Dial:Gauge.speeds=[[[1]]]", why)) << why;
}

} // namespace
} // namespace sg::test
