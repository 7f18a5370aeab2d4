// Path searches are the costly part of moving: a goal repeated every frame, a pointer held on
// one spot or on a building, and answers that come after the goal was dropped must not
// multiply them or send a role the wrong way.
#include "MovementFixture.h"

#include "survivors/ClickToMove.h"

#include <string>

namespace sg::test {
namespace {

using Requests = MovementTest;

const char* kCamera = R"({"name":"Main Camera","tag":"MainCamera","position":[0,0,-10],)"
                      R"("components":[{"type":"Camera","orthographicSize":5}]})";

std::string survivor(const std::string& name, float x, float y) {
    return R"({"name":")" + name + R"(","tag":"Survivor","layer":"Survivor","position":[)" +
           std::to_string(x) + "," + std::to_string(y) +
           R"(],"components":[{"type":"Rigidbody2D"},{"type":"CircleCollider2D","radius":0.2},)"
           R"({"type":"NavAgent","stoppingDistance":0.3,"closerPointOnInvalid":true},)"
           R"({"type":"ClickToMove"}]})";
}

const char* const kSurvivors[] = {"S1", "S2", "S3"};

std::string threeSurvivors() {
    return R"({"name":"SurvivorGroup","children":[)" + survivor("S1", -6, 0.6f) + "," +
           survivor("S2", -6.6f, -0.3f) + "," + survivor("S3", -5.4f, -0.3f) + "]}";
}

// One frame with the button held and the pointer on a world point, while the camera follows
// the group: the point seen through the moved camera differs from frame to frame by rounding.
void holdOn(Vec2 world) {
    Vec2 mean{};
    for (const char* s : kSurvivors)
        mean += Scene::current().find(s).position().xy() / 3;
    Scene::current().find("Main Camera").setPosition({mean.x, mean.y, -10});
    Input::beginFrame();
    Input::press(Input::Primary);
    Input::setPointer(Camera::main()->worldToScreen(world));
    Engine::frame(1.0f / 60.0f);
}

TEST_F(Requests, HoldingThePointerOnOneSpotAsksOncePerSurvivor) {
    struct Case {
        const char* what;
        Vec2 point;
        bool building; // a box over the point: the survivors go to its nearest edge
    };
    const Case cases[] = {
        {"open ground", {5.3f, 2.7f}, false},
        {"a building", {5.3f, 0.1f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(scene(navSurface() + "," + kCamera + "," + threeSurvivors()));
        if (c.building) map().addObstacle(navBox({5, 0}, {1.5f, 1.5f}));
        frames(1);
        ASSERT_EQ(map().isValidPoint(c.point), !c.building);
        const int seconds = 10;
        for (int i = 0; i < 60 * seconds; ++i)
            holdOn(c.point);
        EXPECT_LE(map().stats().requests, 3u * 3u);
        RecordProperty(c.building ? "requests_building" : "requests_ground",
                       int(map().stats().requests));
        for (const char* s : kSurvivors) {
            SCOPED_TRACE(s);
            EXPECT_LT(Vec2::distance(pos(s), c.point), c.building ? 2.5f : 1.5f);
            EXPECT_FALSE(navAgent(s)->pathPending());
        }
    }
}

TEST_F(Requests, HoldingOnABuildingAfterArrivingAsksNothingMore) {
    load(scene(navSurface() + "," + kCamera + "," + threeSurvivors()));
    map().addObstacle(navBox({5, 0}, {1.5f, 1.5f}));
    frames(1);
    const Vec2 building{5.2f, 0.4f};
    // Long enough for the group to reach the edge point: those who got there have arrived,
    // the others stand jostling at it.
    for (int i = 0; i < 60 * 6; ++i)
        holdOn(building);
    int arrived = 0;
    for (const char* s : kSurvivors) {
        EXPECT_FALSE(navAgent(s)->pathPending());
        EXPECT_LT(Vec2::distance(pos(s), building), 2.5f);
        arrived += navAgent(s)->hasPath() ? 0 : 1;
    }
    ASSERT_GT(arrived, 0);
    const uint64_t asked = map().stats().requests;
    for (int i = 0; i < 60 * 3; ++i)
        holdOn(building);
    EXPECT_EQ(map().stats().requests, asked);
}

TEST_F(Requests, AnAnswerForAGoalDroppedByStopIsIgnoredWhileANewerOneIsOnItsWay) {
    load(scene(navSurface() + "," + agent("A", -5, 0)));
    frames(1);
    NavAgent* a = navAgent("A");
    a->SetDestination({5, 5});
    a->Stop();
    a->SetDestination({5, -5}); // asked for while the first answer is still to come
    EXPECT_EQ(map().stats().requests, 2u);
    EXPECT_TRUE(a->pathPending());
    ASSERT_TRUE(runUntil([&] { return map().stats().answered == 2; }, 1));
    ASSERT_TRUE(a->hasPath());
    EXPECT_NEAR(a->getActivePath().back().x, 5, 0.05f);
    EXPECT_NEAR(a->getActivePath().back().y, -5, 0.05f);
    EXPECT_FALSE(a->pathPending());
}

} // namespace
} // namespace sg::test
