// Authoring lists shared by the copies of a template, and sprite names kept as numbers.
#include "EngineFixture.h"

#include "platform/SpriteName.h"

namespace sg::test {

namespace {

class Looks final : public Component {
  public:
    Shared<std::vector<SpriteName>> pictures;
    Shared<std::vector<int>> weights;
    Shared<std::vector<Entity>> targets; // never valid: references are per copy
    static void describe(TypeBuilder<Looks>& t) {
        t.field("pictures", &Looks::pictures)
            .field("weights", &Looks::weights)
            .field("targets", &Looks::targets);
    }
};

class SharedFieldTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (!TypeRegistry::instance().find("Looks")) TypeRegistry::instance().add<Looks>("Looks");
        write("templates/Walker.json",
              R"({"name":"Walker","components":[{"type":"Looks","pictures":["walk/a","walk/b"],
                  "weights":[3,1]}]})");
    }
    Looks* copy(const char* name = "Walker") {
        return Scene::current().instantiate(name, {0, 0, 0}).get<Looks>();
    }
};

} // namespace

TEST_F(SharedFieldTest, CopiesOfATemplateShareOneListAndEachOverrideHasItsOwn) {
    Looks* a = copy();
    Looks* b = copy();
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->pictures.sameAs(b->pictures));
    EXPECT_TRUE(a->weights.sameAs(b->weights));
    ASSERT_EQ(a->pictures->size(), 2u);
    EXPECT_EQ((*a->pictures)[1], "walk/b");
    EXPECT_EQ(*a->weights, (std::vector<int>{3, 1}));

    // An override replaces the list of that copy only; an equal value from another file
    // shares the template's copy.
    LoadContext ctx;
    Content::applyOverride(b->entity(), "", "Looks", "weights", nlohmann::json::array({5}), ctx);
    EXPECT_EQ(*b->weights, (std::vector<int>{5}));
    EXPECT_EQ(*a->weights, (std::vector<int>{3, 1}));
    write("templates/Twin.json",
          R"({"name":"Twin","components":[{"type":"Looks","pictures":["walk/a","walk/b"]}]})");
    Looks* twin = copy("Twin");
    ASSERT_TRUE(twin);
    EXPECT_TRUE(twin->pictures.sameAs(a->pictures));
    EXPECT_TRUE(twin->weights->empty()) << "an unset field keeps the empty default";
    // What a report or --watch shows is the value itself.
    EXPECT_EQ(TypeRegistry::instance().find("Looks")->field("pictures")->write(a),
              nlohmann::json::array({"walk/a", "walk/b"}));
}

TEST_F(SharedFieldTest, ASharedValueRefusesReferencesAndWrongTypes) {
    struct Case {
        const char* what;
        const char* components;
        const char* message;
    };
    const Case cases[] = {
        {"an entity reference", R"([{"type":"Looks","targets":["."]}])", "cannot hold references"},
        {"a number among pictures", R"([{"type":"Looks","pictures":["a",3]}])",
         "field \"pictures[1]\": expected a string"},
        {"a list that is not one", R"([{"type":"Looks","weights":7}])", "expected a list"},
    };
    for (const Case& c : cases) {
        write("templates/Bad.json",
              std::string(R"({"name":"Bad","components":)") + c.components + "}");
        try {
            Content::templ("Bad");
            ADD_FAILURE() << c.what << " loaded";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.what << ": " << e.what();
        }
    }
    // A refused value is not remembered as read: the next load fails the same way.
    EXPECT_THROW(Content::templ("Bad"), ContentError);
}

TEST(SpriteName, EqualNamesShareANumberAndTheNameComesBack) {
    const std::string made = std::string("zombie/male/") + "head_day_0";
    SpriteName a(made), b("zombie/male/head_day_0"), other("zombie/male/head_day_1");
    EXPECT_EQ(a.id(), b.id());
    EXPECT_NE(a.id(), other.id());
    EXPECT_LT(other.id(), SpriteName::count());
    EXPECT_EQ(a.str(), made);
    EXPECT_TRUE(a == made);
    EXPECT_FALSE(a == other);
    // The empty name draws nothing, however it was made.
    SpriteName none, fromEmpty(""), cleared = a;
    cleared.clear();
    for (SpriteName n : {none, fromEmpty, cleared}) {
        EXPECT_TRUE(n.empty());
        EXPECT_EQ(n.id(), 0u);
        EXPECT_EQ(n.str(), "");
    }
    // Names made later leave earlier ones where they were.
    const std::string* kept = &a.str();
    for (int i = 0; i < 1000; ++i)
        SpriteName("filler/" + std::to_string(i));
    EXPECT_EQ(&a.str(), kept);
    EXPECT_EQ(*kept, made);
}

} // namespace sg::test
