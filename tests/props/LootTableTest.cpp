// Loot tables and markers: where a roll on the 1 to 99 scale lands, what a resolved table
// shows, and which item a marker leaves in its place.
#include "PropsFixture.h"

#include "platform/Rendering.h"
#include "props/GainProp.h"
#include "props/Props.h"

#include <map>

namespace sg::test {
namespace {

// Weights are laid end to end from 1 and a roll belongs to the first variant whose running sum
// reaches it. With {50, 30, 19} the sums are 50, 80 and 99, so 50 still gives variant 0 and 51
// gives variant 1. A roll above the last sum gives -1, and so does an empty table.
TEST(LootRoll, ARollLandsOnTheVariantWhoseShareOfTheScaleHoldsIt) {
    struct Case {
        std::vector<int32_t> weights;
        int32_t roll;
        int32_t variant;
    };
    const Case cases[] = {
        {{50, 30, 19}, 1, 0},
        {{50, 30, 19}, 50, 0},
        {{50, 30, 19}, 51, 1},
        {{50, 30, 19}, 80, 1},
        {{50, 30, 19}, 81, 2},
        {{50, 30, 19}, 99, 2},
        // A gap: the weights leave 81 to 99 uncovered, and nothing drops there.
        {{40, 40}, 40, 0},
        {{40, 40}, 41, 1},
        {{40, 40}, 80, 1},
        {{40, 40}, 81, -1},
        {{40, 40}, 99, -1},
        // Weights past 99: the part beyond the scale is never reached.
        {{60, 60}, 60, 0},
        {{60, 60}, 61, 1},
        {{60, 60}, 99, 1},
        // A zero weight never selects its variant, not even at its own threshold.
        {{0, 99}, 1, 1},
        {{30, 0, 69}, 30, 0},
        {{30, 0, 69}, 31, 2},
        {{}, 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GainProp::variantOf(c.weights, c.roll), c.variant)
            << "roll " << c.roll << " over " << c.weights.size() << " weights";
}

class LootTable : public PropsTest {
  protected:
    // An item of the kind with three variants and the given weights.
    std::string item(const std::string& kind, const std::string& weights,
                     const std::string& extra = "") {
        // The weights and the extra text are pasted in as raw JSON. Weights must therefore be a
        // whole array, and extra must start with a comma because it follows ProbabilityList inside
        // the GainProp component. The template's own picture differs from a, b and c, so a test
        // can tell an unresolved item from a resolved one.
        return R"({"name":"Item","layer":"Prop","components":[
            {"type":"SpriteRenderer","sprite":"item/food_0"},{"type":"GainProp","_PropType":")" +
               kind + R"(","ItemList":["a","b","c"],"ValueList":[10,20,30],"ProbabilityList":)" +
               weights + extra + "}]}";
    }
    // The comma goes before each object but the first, so the result fits straight between the
    // brackets of an entities list.
    std::string many(int n, const std::string& at = "") {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += std::string(i ? "," : "") + R"({"template":"Item"})" + at;
        return s;
    }
};

// With weights 1, 97, 1 each end variant has a chance of 1 in 99, so about 10 of the 1000 items
// should show it. That is enough to notice a scale that stops one short at either end.
TEST_F(LootTable, RollsCoverTheWholeScaleAndAGapDropsNothing) {
    struct Case {
        const char* weights;
        bool nothingAtAll; // weights cover 1..99
    };
    // 1 and 97 and 1: only a roll of 1 gives the first variant and only 99 the last.
    for (const Case c : {Case{"[1,97,1]", true}, Case{"[40,40,0]", false}}) {
        restart(11);
        addTemplate("Item", item("Food", c.weights));
        load(R"({"entities":[)" + many(1000) + "]}");
        until(0.3f);
        std::map<std::string, int> seen;
        // An item whose roll fell in the gap is no longer in the scene, so it can only be counted
        // by its absence.
        for (EntityId id : Scene::current().roots())
            if (Entity e(id); e.valid()) seen[e.get<SpriteRenderer>()->sprite] += 1;
        // Looking up a picture that did not occur yields 0. An item still showing its template
        // picture would also count as gone here.
        int gone = 1000 - (seen["a"] + seen["b"] + seen["c"]);
        if (c.nothingAtAll) {
            EXPECT_EQ(gone, 0);
            EXPECT_GT(seen["a"], 0) << "a roll of 1 never came";
            EXPECT_GT(seen["c"], 0) << "a roll of 99 never came";
        } else {
            // 19 of 99 rolls fall in the gap; the zero weight never wins.
            EXPECT_GT(gone, 140);
            // 19 of 99 over 1000 items is about 192, and the spread is about 12, so the bounds of
            // 140 and 250 leave room for chance but not for a wrong gap.
            EXPECT_LT(gone, 250);
            EXPECT_EQ(seen["c"], 0);
        }
    }
}

// The scene sets index 2, so the third entry of each list must come out whatever a roll would say:
// value 30, the rifle and picture c.
TEST_F(LootTable, AFixedVariantIsKeptAndShownOnlyOnceResolved) {
    addTemplate("Item", item("Remote", "[33,33,33]",
                             R"(,"PrefabList":["Weapon_Pistol","Weapon_Shotgun","Weapon_Rifle"])"));
    load(R"({"entities":[{"template":"Item","set":{"GainProp.ResultIndex":2}}]})");
    Entity e = find("Item");
    GainProp* gp = e.get<GainProp>();
    // Two frames are too few for the item to resolve. The picture must be blank by then, not the
    // template's item/food_0.
    frames(2);
    EXPECT_EQ(e.get<SpriteRenderer>()->sprite, "") << "shown before its variant is known";
    until(0.3f);
    EXPECT_EQ(gp->ResultIndex, 2);
    EXPECT_EQ(gp->ResultValue, 30);
    EXPECT_EQ(gp->ResultPrefab.name, "Weapon_Rifle");
    EXPECT_EQ(e.get<SpriteRenderer>()->sprite, "c");
}

// Three zero weights leave the whole scale uncovered, which would remove an item of another kind.
// A survivor stays, keeps its template picture, and its index remains at -1.
TEST_F(LootTable, AWildSurvivorsTableNeverHidesItNorRolls) {
    addTemplate("Item", item("Survivor", "[0,0,0]"));
    load(R"({"entities":[{"template":"Item"}]})");
    until(0.3f);
    Entity e = find("Item");
    ASSERT_TRUE(e.valid()) << "a survivor is not removed by a roll";
    EXPECT_EQ(e.get<SpriteRenderer>()->sprite, "item/food_0");
    EXPECT_EQ(e.get<GainProp>()->ResultIndex, -1);
}

// The first table has two items and two weights but only one value, and the load itself must
// throw. In the second the lists agree, but three variants allow only the indices 0 to 2, so 3 is
// the first one out of range.
TEST_F(LootTable, TablesOutOfStepAreContentErrors) {
    addTemplate("Short", R"({"name":"Short","components":[{"type":"GainProp","ItemList":["a","b"],
        "ValueList":[1],"ProbabilityList":[50,49]}]})");
    EXPECT_THROW(load(R"({"entities":[{"template":"Short"}]})"), ContentError);
    addTemplate("Item", item("Food", "[33,33,33]"));
    // A fixed variant beyond the table is refused as it is read, not when it is shown.
    EXPECT_THROW(load(R"({"entities":[{"template":"Item","set":{"GainProp.ResultIndex":3}}]})"),
                 ContentError);
}

// Kinds that are switched off take up no position. With only Food and Ammo allowed, position 0 is
// Food, position 1 is Ammo and position 2 finds nothing.
TEST(LootMarkerWalk, PositionsCountOnlyTheAllowedKindsInTheirFixedOrder) {
    struct Case {
        bool food, medicine, ammo, melee, remote;
        std::vector<PropType> kinds;
    };
    using P = PropType;
    const Case cases[] = {
        {true, true, true, true, true, {P::Food, P::Medicine, P::Ammo, P::Melee, P::Remote}},
        {true, false, true, false, false, {P::Food, P::Ammo}},
        {false, true, false, false, true, {P::Medicine, P::Remote}},
        {false, false, false, false, true, {P::Remote}},
        {false, false, false, false, false, {}},
    };
    for (const Case& c : cases) {
        Props p;
        p.Food = c.food;
        p.Medicine = c.medicine;
        p.Ammo = c.ammo;
        p.Weapon_Melee = c.melee;
        p.Weapon_Remote = c.remote;
        // The loop runs one position past the last kind to check that the walk ends there. With no
        // kinds allowed, position 0 must already fail.
        for (size_t i = 0; i <= c.kinds.size(); ++i) {
            PropType k{};
            bool found = p.kindAt(int32_t(i), k);
            EXPECT_EQ(found, i < c.kinds.size()) << "position " << i;
            // A failed EXPECT does not stop the test, so the bound is checked again before the
            // vector is indexed.
            if (found && i < c.kinds.size()) {
                EXPECT_EQ(k, c.kinds[i]) << "position " << i;
            }
        }
    }
}

// Giving each marker its own parent lets a test tie an item to the marker that left it, even
// though all of them lie at the same point.
class LootMarker : public PropsTest {
  protected:
    // Markers, each under a spot of its own at (3, 2).
    std::string spots(int n, const std::string& kinds) {
        // Each spot starts with a comma, so the text must follow another entity. The kinds go
        // right after the component type and must be empty or start with a comma themselves.
        std::string s;
        for (int i = 0; i < n; ++i)
            s += R"(,{"name":"Spot)" + std::to_string(i) +
                 R"(","position":[3,2],"children":[{"name":"Marker","components":[
                   {"type":"SpriteRenderer","sprite":"ui/icon_help"},{"type":"Props")" +
                 kinds + "}]}]}";
        return s;
    }
    // The item names the markers left, and checks each left one item in its place.
    std::map<std::string, int> dropped(int n) {
        std::map<std::string, int> names;
        for (int i = 0; i < n; ++i) {
            Entity spot = find("Spot" + std::to_string(i));
            int live = 0;
            for (Entity c : spot.children()) {
                if (!c.valid()) continue;
                ++live;
                names[c.name()] += 1;
                EXPECT_NEAR(c.position().x, 3, 1e-4);
                EXPECT_NEAR(c.position().y, 2, 1e-4);
            }
            // None is accepted here because a marker with no allowed kind leaves nothing. The
            // caller checks the total.
            EXPECT_LE(live, 1) << "spot " << i;
        }
        return names;
    }
};

TEST_F(LootMarker, EachMarkerLeavesOneItemOfAnAllowedKindAndGoes) {
    struct Case {
        const char* kinds;
        std::vector<std::string> items; // every one comes, and nothing else
    };
    const Case cases[] = {
        {R"(,"Food":true,"Ammo":true)", {"Prop_Ammo", "Prop_Food"}},
        {R"(,"Food":true,"Medicine":true,"Ammo":true,"Weapon_Melee":true,"Weapon_Remote":true)",
         {"Prop_Ammo", "Prop_Food", "Prop_Medicine", "Prop_Melee", "Prop_Remote"}},
        {R"(,"Weapon_Remote":true)", {"Prop_Remote"}},
        {"", {}},
    };
    const int n = 60;
    for (const Case& c : cases) {
        restart(5);
        // The anchor stands before the spots because their text begins with a comma, and
        // propsScene already adds one of its own.
        load(propsScene("", "{\"name\":\"Anchor\"}" + spots(n, c.kinds)));
        until(0.3f);
        EXPECT_FALSE(find("Marker").valid()) << c.kinds;
        std::map<std::string, int> names = dropped(n);
        int total = 0;
        for (auto& [name, count] : names)
            total += count;
        // As dropped() allows at most one item for each spot, a total of 60 means that each of the
        // 60 spots left exactly one.
        EXPECT_EQ(total, c.items.empty() ? 0 : n) << c.kinds;
        // Equal sizes, with each expected name present, rule out any other item. The size has to
        // be compared first, since names[item] below adds an entry for a missing name.
        ASSERT_EQ(names.size(), c.items.size()) << c.kinds;
        for (const std::string& item : c.items)
            EXPECT_GT(names[item], 0) << item << " never came from " << c.kinds;
    }
}

// GameControl is there but carries no PropsLibrary. The load passes, and the error comes only once
// frames run and the marker looks for its item.
TEST_F(LootMarker, AMarkerWithoutALibraryIsAContentError) {
    load(
        R"({"entities":[{"name":"GameControl"},{"name":"Marker","components":[{"type":"Props","Food":true}]}]})");
    EXPECT_THROW(until(0.3f), ContentError);
}

} // namespace
} // namespace sg::test
