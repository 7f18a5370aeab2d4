// What thousands of roles do every frame, kept cheap: the survivors' search for the nearest
// listed zombie and the draw order of a role's sprites. Both must answer as the plain walk
// over the list or the sprites would.
#include "CombatFixture.h"

#include "combat/Range_GetZombies.h"
#include "platform/Rendering.h"
#include "presentation/AutoLayering.h"
#include "presentation/Original.h"
#include "survivors/SurvivorGroup.h"

#include <cfloat>
#include <random>

namespace sg::test {
namespace {

class NearestZombie : public CombatTest {
  protected:
    std::vector<Entity> zombies;
    void SetUp() override {
        CombatTest::SetUp();
        load(R"({"entities":[]})");
    }
    void TearDown() override {
        Range_GetZombies::TargetList.clear();
        CombatTest::TearDown();
    }
    // Zombies at the points, listed in order (an index may be listed twice).
    void place(const std::vector<Vec2>& at) {
        for (Entity z : zombies)
            z.destroy();
        zombies.clear();
        frames(1); // a new frame: positions are read once a frame
        for (Vec2 p : at) {
            Entity z = Scene::current().createEntity("Z");
            z.setPosition(Vec3(p, 0));
            zombies.push_back(z);
        }
    }
    int nearest(Vec2 here, float within) const {
        float d = -1;
        Entity z = Range_GetZombies::nearest(here, within, d);
        for (size_t i = 0; i < Range_GetZombies::TargetList.size(); ++i)
            if (Range_GetZombies::TargetList[i] == z) return int(i);
        return -1;
    }
    // The list walk the search stands for: the first listed zombie strictly nearer than all
    // before it and than the limit.
    static int walk(Vec2 here, float within) {
        int found = -1;
        float best = within;
        const auto& list = Range_GetZombies::TargetList;
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i].valid()) continue;
            float d = Vec2::distance(here, list[i].position().xy());
            if (d < best) {
                best = d;
                found = int(i);
            }
        }
        return found;
    }
};

TEST_F(NearestZombie, PicksTheFirstListedOfTheNearestStrictlyWithinReach) {
    struct Case {
        const char* what;
        std::vector<Vec2> at;
        std::vector<int> listed; // indices into at
        Vec2 here;
        float within;
        int want; // position in the list, -1 for none
    };
    const Case cases[] = {
        {"nearest wins", {{3, 0}, {1, 0}, {2, 0}}, {0, 1, 2}, {0, 0}, 10, 1},
        {"a tie goes to the first listed", {{0, 2}, {2, 0}, {-2, 0}}, {1, 0, 2}, {0, 0}, 10, 0},
        {"a tie across cells", {{5.5f, 0}, {-5.5f, 0}}, {1, 0}, {0, 0}, 10, 0},
        {"exactly at the limit is out", {{3, 0}}, {0}, {0, 0}, 3, -1},
        {"beyond the limit", {{3, 4}}, {0}, {0, 0}, 4.9f, -1},
        {"listed twice", {{1, 1}, {0.5f, 0}}, {1, 0, 1}, {0, 0}, 10, 0},
        {"an unlimited reach over a far outlier",
         {{900, -700}, {40, 2}},
         {0, 1},
         {0, 0},
         FLT_MAX,
         1},
        {"only the listed count", {{0.1f, 0}, {2, 0}}, {1}, {0, 0}, 10, 0},
        {"from far outside the crowd", {{1, 1}, {2, 2}}, {1, 0}, {-50, -50}, FLT_MAX, 1},
        {"an empty list", {{1, 1}}, {}, {0, 0}, FLT_MAX, -1},
    };
    for (const Case& c : cases) {
        place(c.at);
        Range_GetZombies::TargetList.clear();
        for (int i : c.listed)
            Range_GetZombies::TargetList.push_back(zombies[size_t(i)]);
        EXPECT_EQ(nearest(c.here, c.within), c.want) << c.what;
        EXPECT_EQ(walk(c.here, c.within), c.want) << c.what; // the rule itself
    }
}

TEST_F(NearestZombie, AgreesWithWalkingTheListOverACrowd) {
    // Clustered on a grid of half units, so that ties and cell borders come up often.
    std::mt19937 gen(5);
    std::uniform_int_distribution<int> coord(-80, 80);
    std::vector<Vec2> at;
    for (int i = 0; i < 2000; ++i)
        at.push_back({float(coord(gen)) * 0.5f, float(coord(gen)) * 0.25f});
    at.push_back({300, 300}); // stretches the grid
    place(at);
    Range_GetZombies::TargetList = zombies;
    // Some listed twice, some gone since the list was made.
    for (int i = 0; i < 100; ++i)
        Range_GetZombies::TargetList.push_back(zombies[size_t(i * 7)]);
    for (int i = 0; i < 50; ++i)
        zombies[size_t(i * 13 + 1)].destroy();
    const float reaches[] = {0.5f, 1, 2.5f, 3, 7.25f, FLT_MAX};
    for (int q = 0; q < 400; ++q) {
        Vec2 here{float(coord(gen)) * 0.5f + 0.25f * float(q % 3), float(coord(gen)) * 0.25f};
        float within = reaches[q % 6];
        EXPECT_EQ(nearest(here, within), walk(here, within)) << here.x << "," << here.y;
    }
}

TEST_F(NearestZombie, AZombieGoneAfterTheFirstSearchOfAFrameIsPassedOver) {
    place({{1, 0}, {2, 0}});
    Range_GetZombies::TargetList = zombies;
    EXPECT_EQ(nearest({0, 0}, 10), 0);
    zombies[0].destroy(); // in the same frame, before the next survivor's search
    EXPECT_EQ(nearest({0, 0}, 10), 1);
}

class DrawLayers : public CombatTest {
  protected:
    void TearDown() override {
        SurvivorGroup::AverageY = 0;
        CombatTest::TearDown();
    }
    static std::string part(const std::string& name, int order, bool active = true) {
        return R"({"name":")" + name + R"(","active":)" + (active ? "true" : "false") +
               R"(,"components":[{"type":"SpriteRenderer","sortingOrder":)" +
               std::to_string(order) + "}]}";
    }
    int order(const std::string& path) { return find(path).get<SpriteRenderer>()->sortingOrder; }
};

TEST_F(DrawLayers, EverySpriteBelowFollowsTheHeightAndEveryChangeInTheRole) {
    load(R"({"entities":[{"name":"R","position":[0,-1],"components":[{"type":"AutoLayering"}],
        "children":[)" +
         part("A", 1) + "," + part("B", 2) + "," + part("Off", 3, false) + "]}]}");
    frames(1);
    EXPECT_EQ(order("R/A"), 1001);
    EXPECT_EQ(order("R/B"), 1002);
    EXPECT_EQ(order("R/Off"), 3); // an inactive sprite is left alone

    find("R").setPosition({0, -2, 0});
    frames(1);
    EXPECT_EQ(order("R/A"), 2001);

    // A sprite added below, one switched on, one gone: the next frame sees them all.
    Entity added = Scene::current().createEntity("New", find("R/B"));
    added.add<SpriteRenderer>()->sortingOrder = 7;
    find("R/Off").setActive(true);
    find("R/A").destroy();
    frames(1);
    EXPECT_EQ(added.get<SpriteRenderer>()->sortingOrder, 2007);
    EXPECT_EQ(order("R/Off"), 2003);
    EXPECT_EQ(order("R/B"), 2002);
    EXPECT_EQ(find("R/B").get<Original>()->SortingOrder, 2); // its own order, kept

    // The group's height moves the order as well as the role's.
    SurvivorGroup::AverageY = 1;
    frames(1);
    EXPECT_EQ(order("R/B"), 3002);
    EXPECT_EQ(added.get<SpriteRenderer>()->sortingOrder, 3007);
}

// Out of the main camera's view nothing is written; back in view the order is right at once.
TEST_F(DrawLayers, ARoleOutOfViewGetsItsOrderWhenItComesBack) {
    load(
        R"({"entities":[{"name":"Cam","tag":"MainCamera","components":[{"type":"Camera","orthographicSize":5}]},
        {"name":"R","position":[100,-1],"components":[{"type":"AutoLayering"}],"children":[)" +
        part("A", 1) + "]}]}");
    frames(1);
    EXPECT_EQ(order("R/A"), 1) << "out of view: left as authored";
    EXPECT_EQ(find("R/A").get<Original>()->SortingOrder, 1);
    find("R").setPosition({2, -2, 0});
    frames(1);
    EXPECT_EQ(order("R/A"), 2001);
    find("R").setPosition({100, -3, 0});
    frames(1);
    EXPECT_EQ(order("R/A"), 2001) << "out of view again: not rewritten";
    find("R").setPosition({2, -2, 0}); // the same order as when it left
    frames(1);
    EXPECT_EQ(order("R/A"), 2001);
    find("R").setPosition({100, -3, 0});
    frames(1);
    find("R").setPosition({2, -3, 0});
    frames(1);
    EXPECT_EQ(order("R/A"), 3001);
}

} // namespace
} // namespace sg::test
