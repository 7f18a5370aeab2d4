#include "TownFixture.h"

#include "platform/Reflect.h"

namespace sg::test {
namespace {

// A street plan that would make placement loop forever or pick from an empty list fails the
// load with a message naming the area or library and the plot size.
struct BrokenCase {
    const char* name;
    std::string areas;
    std::string library; // BuildLibrary members
    std::vector<std::string> mentions;
};
void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}

class BrokenPlan : public TownTest, public ::testing::WithParamInterface<BrokenCase> {
  protected:
    void SetUp() override {
        TownTest::SetUp();
        writeBuilding("H_s", "Houses", "_2x3");
        writeBuilding("H_l", "Houses", "_4x6");
        writeBuilding("N_s", "NotEnter", "_2x3");
        writeBuilding("N_l", "NotEnter", "_4x6");
        writeBuilding("WrongKind_l", "Houses", "_4x6");
        write("templates/Plain.json", R"({"name":"Plain"})");
    }
    static std::string scene(const std::string& areas, const std::string& library) {
        return R"({"entities":[{"name":"Town","children":[)" + areas +
               R"(,{"name":"BuildLibrary","components":[{"type":"BuildLibrary",)" + library +
               "}]}]}]}";
    }
};

TEST_P(BrokenPlan, FailsWithAMessageNamingWhereAndWhichSize) {
    const BrokenCase& c = GetParam();
    std::string message;
    try {
        load(scene(c.areas, c.library));
        frames(1);
    } catch (const ContentError& e) {
        message = e.what();
    }
    ASSERT_FALSE(message.empty()) << "no content error";
    for (const auto& m : c.mentions)
        EXPECT_NE(message.find(m), std::string::npos) << message << "\n  lacks: " << m;
}

const std::string kLibraries = R"("HouseLibrary":["H_s","H_l"],"NotEnterLibrary":["N_s","N_l"])";

INSTANTIATE_TEST_SUITE_P(
    Town, BrokenPlan,
    ::testing::Values(
        BrokenCase{"MoreFunctionalPlotsThanEnterable",
                   area("A", 3, 0, "slSL"),
                   kLibraries,
                   {"Town/A", "BuildArea", "FunctionalBuildCount", "3", "2 enterable"}},
        BrokenCase{"NoHouseOfAPlotSize",
                   area("A", 0, 1, "sl"),
                   R"("HouseLibrary":["H_s"],"NotEnterLibrary":["N_s","N_l"])",
                   {"Town/A", "HouseLibrary", "_4x6", "Town/BuildLibrary"}},
        BrokenCase{"NoNotEnterBuildingForANotEnterPlot",
                   area("A", 0, 0, "lS"),
                   R"("HouseLibrary":["H_s","H_l"],"NotEnterLibrary":["N_l"])",
                   {"Town/A", "NotEnterLibrary", "_2x3"}},
        BrokenCase{"NoNotEnterBuildingForPlotsLeftByTheHouses",
                   area("A", 0, 1, "ll"),
                   R"("HouseLibrary":["H_s","H_l"],"NotEnterLibrary":["N_s"])",
                   {"Town/A", "NotEnterLibrary", "_4x6"}},
        BrokenCase{"NoNotEnterBuildingForFunctionalPlotsLeftOver",
                   area("A", 1, 0, "l"),
                   R"("HospitalCount":1,"HouseLibrary":["H_s","H_l"],"NotEnterLibrary":["N_s"])",
                   {"Town/BuildLibrary", "NotEnterLibrary", "_4x6", "Town/A/P0"}},
        // The last pass looks for kind NotEnter: a large house in that list does not count.
        BrokenCase{"NotEnterListHoldsAnotherKind",
                   area("A", 1, 0, "l"),
                   R"("HouseLibrary":["H_s","H_l"],"NotEnterLibrary":["N_s","WrongKind_l"])",
                   {"Town/BuildLibrary", "_4x6"}},
        BrokenCase{"LibraryTemplateIsNoBuilding",
                   area("A", 0, 0, "s"),
                   R"("HouseLibrary":["H_s","Plain"],"NotEnterLibrary":["N_s"])",
                   {"Town/BuildLibrary", "HouseLibrary[1]", "Plain"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BrokenPlan, AnAreaWithoutALibraryNamesTheArea) {
    try {
        load(R"({"entities":[)" + area("A", 0, 0, "s") + "]}");
        FAIL() << "no content error";
    } catch (const ContentError& e) {
        std::string m = e.what();
        EXPECT_NE(m.find("\"A\""), std::string::npos) << m;
        EXPECT_NE(m.find("BuildLibrary"), std::string::npos) << m;
    }
}

// The checks stop at what the counts can reach: sizes no pass can be left with need nothing.
TEST_F(BrokenPlan, SizesNoPassCanReachNeedNoTemplate) {
    // In A the houses take every plot, so A needs no large building that cannot be entered.
    EXPECT_NO_THROW({
        load(scene(area("A", 0, 2, "ll") + "," + area("B", 1, 1, "lS"),
                   R"("HospitalCount":1,"FunctionalLibrary":["H_l"],"HouseLibrary":["H_s","H_l"],
                      "NotEnterLibrary":["N_s"])"));
    });
    // Area B's large functional plot: no large hospital and no large NotEnter building, so
    // the library's last pass cannot fill it.
    EXPECT_THROW(frames(1), ContentError);
}

} // namespace
} // namespace sg::test
