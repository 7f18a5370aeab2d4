/*
 * Builds small towns from JSON made in the tests and checks which buildings end up on the plots.
 * The fixture writes building templates, scene() puts areas and one BuildLibrary into a level,
 * load() brings it up, and the first frame lets the library fill the plots set aside for it.
 * placed() and plotsLeft() read the outcome back from the current scene. Which plot gets which
 * building is left to chance, so expectations are counts by kind, and where the seed matters
 * Random is seeded before load().
 */
#include "TownFixture.h"

#include "flow/Const.h"
#include "flow/EnumNames.h"
#include "world/Blueprint.h"
#include "world/BuildPrefab.h"

#include <map>

namespace sg::test {
namespace {

class BuildPlacement : public TownTest {
  protected:
    void SetUp() override {
        TownTest::SetUp();
        writeBuilding("H_s", "Houses", "_2x3");
        writeBuilding("H_l", "Houses", "_4x6");
        writeBuilding("N_s", "NotEnter", "_2x3");
        writeBuilding("N_l", "NotEnter", "_4x6");
        // Both sizes exist for each functional kind, such as Shop_s and Shop_l, but a test town
        // can use only the names it lists in FunctionalLibrary.
        for (const char* k : {"GunShop", "Restaurant", "Shop", "Hospital", "Police", "School"}) {
            writeBuilding(std::string(k) + "_s", k, "_2x3");
            writeBuilding(std::string(k) + "_l", k, "_4x6");
        }
    }
    // The strings go in unescaped: areas are whole JSON objects, counts is a run of members
    // without outer braces, and functional must be a complete list.
    static std::string scene(const std::vector<std::string>& areas, const std::string& counts,
                             const std::string& functional) {
        std::string a;
        for (auto& x : areas)
            a += (a.empty() ? "" : ",") + x;
        // An empty counts has to drop its trailing comma as well, or the component would hold a
        // stray comma and no longer parse.
        return R"({"entities":[{"name":"Blocks","children":[)" + a + R"(]},
          {"name":"BuildLibrary","components":[{"type":"BuildLibrary",)" +
               (counts.empty() ? "" : counts + ",") + R"("FunctionalLibrary":)" + functional +
               R"(,"HouseLibrary":["H_s","H_l"],"NotEnterLibrary":["N_s","N_l"]}]}]})";
    }
    // Looks each building's tag up in the name table and counts by name. A kind with no building
    // has no entry at all, so expected maps must leave it out rather than give it 0.
    static std::map<std::string, int> placed() {
        std::map<std::string, int> out;
        for (BuildPrefab* b : Scene::current().findComponents<BuildPrefab>())
            for (auto& [name, tag] : *EnumNames<BuildTag>::table())
                if (tag == b->_BuildTag) ++out[name];
        return out;
    }
    static int plotsLeft() { return int(Scene::current().findComponents<Blueprint>().size()); }
};

struct PlacementCase {
    const char* name;
    std::vector<std::string> areas;
    // An empty string leaves the counts out of the level altogether.
    std::string counts;     // BuildLibrary counts as JSON members
    std::string functional; // FunctionalLibrary as a JSON list
    std::map<std::string, int> expected;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

class Placement : public BuildPlacement, public ::testing::WithParamInterface<PlacementCase> {};

// In HousesOnWhatIsNotSetAside the area has plots "sslS". The S plot takes a NotEnter building,
// two of the other three are set aside and become the two hospitals, and the one left takes a
// house although two were wanted.
TEST_P(Placement, EveryPlotGetsABuildingOfTheExpectedKinds) {
    const PlacementCase& c = GetParam();
    // The counts by kind must come out the same whatever the seed, even though the plots chosen
    // differ.
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Seeding comes before load(), because houses and NotEnter buildings are already placed
        // during the load.
        Random::seed(seed);
        load(scene(c.areas, c.counts, c.functional));
        frames(1);
        EXPECT_EQ(placed(), c.expected);
        EXPECT_EQ(plotsLeft(), 0);
    }
}

// Gun shops, restaurants and shops are offered in the small size only, so with this list they
// cannot take a large plot.
const std::string kAllFunctional =
    R"(["GunShop_s","Restaurant_s","Shop_s","Hospital_s","Hospital_l","Police_s","Police_l","School_s","School_l"])";

// Kinds are served in turn until the set-aside plots run out. In LaterKindsGoShort four small
// plots are set aside: two gun shops and one restaurant take three, one of the five shops gets the
// last, and no hospital is built. A set-aside plot that no kind can use becomes NotEnter, as in
// KindWithoutATemplateOfThePlotSize, where only a large school is offered for a small plot.
INSTANTIATE_TEST_SUITE_P(
    Town, Placement,
    ::testing::Values(
        PlacementCase{
            "NoHousesWanted", {area("A", 0, 0, "ssll")}, "", kAllFunctional, {{"NotEnter", 4}}},
        PlacementCase{"MoreHousesThanFreePlots",
                      {area("A", 1, 10, "sssS")},
                      "",
                      kAllFunctional,
                      {{"Houses", 2}, {"NotEnter", 2}}},
        PlacementCase{"OnlyNotEnterPlots",
                      {area("A", 0, 3, "SSLL")},
                      R"("HospitalCount":2)",
                      kAllFunctional,
                      {{"NotEnter", 4}}},
        // Gun shops stand on small plots only: the large plots stay for the hospital.
        PlacementCase{"SmallOnlyKindsLeaveLargePlots",
                      {area("A", 2, 0, "ll")},
                      R"("GunShopCount":2,"HospitalCount":1)",
                      R"(["GunShop_s","Hospital_l"])",
                      {{"Hospital", 1}, {"NotEnter", 1}}},
        PlacementCase{"KindWithoutATemplateOfThePlotSize",
                      {area("A", 1, 0, "s")},
                      R"("SchoolCount":3)",
                      R"(["School_l"])",
                      {{"NotEnter", 1}}},
        PlacementCase{"LaterKindsGoShort",
                      {area("A", 4, 0, "ssss")},
                      R"("GunShopCount":2,"RestaurantCount":1,"ShopCount":5,"HospitalCount":2)",
                      kAllFunctional,
                      {{"GunShop", 2}, {"Restaurant", 1}, {"Shop", 1}}},
        PlacementCase{"FunctionalPlotsOfEveryArea",
                      {area("A", 1, 0, "s"), area("B", 2, 0, "sl")},
                      R"("PoliceCount":3)",
                      R"(["Police_s","Police_l"])",
                      {{"Police", 3}}},
        PlacementCase{"HousesOnWhatIsNotSetAside",
                      {area("A", 2, 2, "sslS")},
                      R"("HospitalCount":2)",
                      kAllFunctional,
                      {{"Houses", 1}, {"Hospital", 2}, {"NotEnter", 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Splits the placement into its two stages. Of the plots "sssS", two are set aside, one becomes a
// house and the S plot a NotEnter building during the load; the two waiting plots become shops one
// frame later, although five shops were asked for.
TEST_F(BuildPlacement, AreasBuildWhenTheLevelLoadsAndTheLibraryWhenItStarts) {
    load(scene({area("A", 2, 1, "sssS")}, R"("ShopCount":5)", kAllFunctional));
    // Loaded: the set-aside plots wait, tagged, while houses and the rest already stand.
    auto waiting = Scene::current().findAllWithTag(_Const::BUILD_FUNCTIONAL);
    EXPECT_EQ(waiting.size(), 2u);
    for (Entity e : waiting)
        EXPECT_FALSE(e.get<Blueprint>()->NotEnter);
    EXPECT_EQ(placed(), (std::map<std::string, int>{{"Houses", 1}, {"NotEnter", 1}}));
    frames(1);
    EXPECT_TRUE(Scene::current().findAllWithTag(_Const::BUILD_FUNCTIONAL).empty());
    EXPECT_EQ(placed(), (std::map<std::string, int>{{"Houses", 1}, {"NotEnter", 1}, {"Shop", 2}}));
}

// A building takes its position from the plot, but rotation and scale from its template: the plots
// are turned by 45 and the templates by 30, so the two cannot be confused.
TEST_F(BuildPlacement, BuildingsStandWhereTheirPlotsStoodAndKeepTheirOwnTurnAndScale) {
    write(
        "templates/Tilted.json",
        R"({"name":"Tilted","rotation":30,"scale":[2,1],"components":[{"type":"BuildPrefab","_BuildTag":"Houses","_BuildSize":"_2x3"}]})");
    write(
        "templates/TiltedHospital.json",
        R"({"name":"TiltedHospital","rotation":30,"scale":[2,1],"components":[{"type":"BuildPrefab","_BuildTag":"Hospital","_BuildSize":"_2x3"}]})");
    // The area is itself moved to (100, 50) and turned by 90, so local positions differ from world
    // ones and a building placed in the wrong space shows up.
    load(R"({"entities":[
      {"name":"A","position":[100,50],"rotation":90,"components":[{"type":"BuildArea","FunctionalBuildCount":1,"HousesCount":1}],
       "children":[{"name":"P0","position":[0,0],"rotation":45,"components":[{"type":"Blueprint"}]},
                   {"name":"P1","position":[10,0],"rotation":45,"components":[{"type":"Blueprint"}]}]},
      {"name":"BuildLibrary","components":[{"type":"BuildLibrary","HospitalCount":1,
        "FunctionalLibrary":["TiltedHospital"],"HouseLibrary":["Tilted"],"NotEnterLibrary":["N_s"]}]}]})");
    frames(1);
    Entity a = Scene::current().find("A");
    // Two children means the buildings replaced the plots under the same parent, with none left
    // beside them.
    ASSERT_EQ(a.childCount(), 2);
    std::vector<float> xs;
    for (Entity b : a.children()) {
        ASSERT_TRUE(b.get<BuildPrefab>());
        xs.push_back(b.localPosition().x);
        EXPECT_EQ(b.localPosition().y, 0);
        EXPECT_FLOAT_EQ(b.localRotation(), 30);
        EXPECT_EQ(b.localScale(), (Vec3{2, 1, 1}));
    }
    // Chance decides which plot gets the hospital, so the positions are compared in sorted order.
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<float>{0, 10}));
    // Turned by 90, the local x offsets of 0 and 10 run along world y, so both buildings stand at
    // x 100 and the sum is 200. Without the turn it would be 210.
    EXPECT_NEAR(a.children()[0].position().x + a.children()[1].position().x, 200, 1e-3);
    EXPECT_EQ(plotsLeft(), 0);
}

TEST_F(BuildPlacement, TheSameSeedGivesTheSameTown) {
    auto town = [&](uint64_t seed) {
        Random::seed(seed);
        // The counter is static and outlives a level load. Placement numbers are part of the
        // result, so each town has to start counting from the same value.
        BuildPrefab::placedCount = 0;
        load(scene({area("A", 3, 4, "ssslllSL"), area("B", 2, 3, "sslSSl")},
                   R"("GunShopCount":1,"ShopCount":1,"HospitalCount":1,"SchoolCount":1)",
                   kAllFunctional));
        frames(1);
        // Each entry joins placement number, area, building name and local x. Sorting makes the
        // comparison independent of the order in which the scene returns its components.
        std::vector<std::pair<int64_t, std::string>> out;
        for (BuildPrefab* b : Scene::current().findComponents<BuildPrefab>())
            out.push_back({b->placement, b->entity().parent().name() + "/" + b->entity().name() +
                                             "@" + std::to_string(b->entity().localPosition().x)});
        std::sort(out.begin(), out.end());
        return out;
    };
    auto first = town(7);
    // Eight plots in A and six in B, each holding one building.
    EXPECT_EQ(first.size(), 14u);
    EXPECT_EQ(town(7), first);
    bool differs = false;
    // Two seeds may happen to give the same town, so one differing town among seeds 8 to 11 is
    // enough.
    for (uint64_t s = 8; s < 12 && !differs; ++s)
        differs = town(s) != first;
    EXPECT_TRUE(differs);
}

} // namespace
} // namespace sg::test
