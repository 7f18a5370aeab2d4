#include "MovementFixture.h"

#include "platform/navigation/AgentService.h"
#include "presentation/DateFromGame.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace sg::test {
namespace {

using Agent = MovementTest;

TEST_F(Agent, SetDestinationAnswersByCase) {
    struct Case {
        const char* what;
        std::string fields;
        bool withMap;
        Vec2 goal;
        bool returns;
        int requests;
        std::optional<bool> callback; // what the callback heard inside the call
    };
    const Case cases[] = {
        {"goal on the ground", "", true, {5, 0}, true, 1, std::nullopt},
        {"goal within the stopping distance", "", true, {-5.25f, 0.1f}, true, 0, true},
        {"goal off the ground", "", true, {15, 0}, false, 0, std::nullopt},
        {"goal off the ground, nearest edge instead",
         R"(,"closerPointOnInvalid":true)",
         true,
         {15, 0},
         true,
         1,
         std::nullopt},
        {"no navigation map", "", false, {5, 0}, false, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        errors.clear();
        load(scene((c.withMap ? navSurface() + "," : "") + agent("A", -5, 0, c.fields)));
        frames(1);
        std::optional<bool> heard;
        EXPECT_EQ(navAgent("A")->SetDestination(c.goal, [&](bool ok) { heard = ok; }), c.returns);
        EXPECT_EQ(navAgent("A")->getRequests(), c.requests);
        EXPECT_EQ(heard, c.callback);
        EXPECT_EQ(errors.size(), c.withMap ? 0u : 1u);
    }
}

TEST_F(Agent, AGoalOffTheGroundWithoutEdgeFallbackKeepsTheCurrentPath) {
    load(scene(navSurface() + "," + agent("A", -5, 0)));
    frames(1);
    NavAgent* a = navAgent("A");
    a->SetDestination({5, 0});
    frames(2);
    ASSERT_TRUE(a->hasPath());
    bool invalid = false;
    a->OnDestinationInvalid = [&] { invalid = true; };
    EXPECT_FALSE(a->SetDestination({50, 0}));
    EXPECT_TRUE(a->hasPath());
    EXPECT_FALSE(invalid);
}

TEST_F(Agent, OneRequestAtATimeAndTheEarlierAnswerIsFollowed) {
    load(scene(navSurface() + "," + agent("A", -5, 0)));
    frames(1);
    NavAgent* a = navAgent("A");
    EXPECT_TRUE(a->SetDestination({5, 0}));
    EXPECT_TRUE(a->SetDestination({5, 0}));
    EXPECT_EQ(map().stats().requests, 1u);
    EXPECT_TRUE(a->SetDestination({5, 5})); // stored, but no second search
    EXPECT_EQ(map().stats().requests, 1u);
    EXPECT_EQ(a->getPrimeGoal(), Vec2(5, 5));
    frames(2);
    ASSERT_TRUE(a->hasPath());
    EXPECT_NEAR(a->getActivePath().back().x, 5, 0.05f);
    EXPECT_NEAR(a->getActivePath().back().y, 0, 0.05f);
    EXPECT_TRUE(a->SetDestination({5, 5})); // the same goal as the stored one
    EXPECT_EQ(map().stats().requests, 1u);
}

// Behind a wall the path has a corner: a repathing agent asks again there and so ends at the
// goal that came in while its first request was out; a plain one ends at the first goal.
TEST_F(Agent, ARepathingAgentTakesUpTheGoalStoredWhileARequestWasOut) {
    const std::string ground = R"([{"points":[[-10,-10],[10,-10],[10,10],[-10,10]]}])";
    struct Case {
        bool repath;
        Vec2 end;
    };
    for (Case c : {Case{false, {6, 0}}, Case{true, {6, 4}}}) {
        SCOPED_TRACE(c.repath);
        load(scene(navSurface(ground) + "," +
                   agent("A", -6, 0, c.repath ? R"(,"repath":true)" : "")));
        map().addObstacle(navBox({0, 0}, {1, 6}));
        frames(1);
        NavAgent* a = navAgent("A");
        bool arrived = false;
        a->SetDestination({6, 0}, [&](bool ok) { arrived = ok; });
        a->SetDestination({6, 4}, [&](bool ok) { arrived = ok; });
        ASSERT_TRUE(runUntil([&] { return arrived; }, Time::time() + 20));
        EXPECT_LT(Vec2::distance(pos("A"), c.end), 0.6f);
    }
}

TEST_F(Agent, AGoalCloserThanTheStoppingDistanceArrivesInsideTheCall) {
    load(scene(navSurface() + "," + agent("A", -5, 0)));
    frames(1);
    NavAgent* a = navAgent("A");
    int reached = 0, callbacks = 0;
    a->OnDestinationReached = [&] { ++reached; };
    a->SetDestination({-5.2f, -0.2f}, [&](bool ok) { callbacks += ok ? 1 : 100; });
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(map().stats().requests, 0u);
    // 0.35 away is beyond the root of 0.1: a search.
    a->SetDestination({-5.35f, 0});
    EXPECT_EQ(map().stats().requests, 1u);
}

TEST_F(Agent, AStartOnlyPathLeavesNothingToFollowAndNoArrival) {
    load(scene(navSurface() + "," + agent("A", -5, 0)));
    frames(1);
    NavAgent* a = navAgent("A");
    bool called = false, started = false;
    a->OnNavigationStarted = [&] { started = true; };
    a->SetDestination({5, 0}, [&](bool) { called = true; });
    a->SetPath({{-5, 0}}, true);
    EXPECT_TRUE(started);
    frames(30); // the real answer comes too, but nothing waits for it any more
    EXPECT_FALSE(a->hasPath());
    EXPECT_FALSE(called);
    EXPECT_EQ(pos("A"), Vec2(-5, 0));
}

TEST_F(Agent, AFailedSearchStopsAndTellsTheCallback) {
    // Two islands: no way across.
    const std::string islands = R"([{"points":[[-10,-3],[-2,-3],[-2,3],[-10,3]]},)"
                                R"({"points":[[2,-3],[10,-3],[10,3],[2,3]]}])";
    load(scene(navSurface(islands) + "," + agent("A", -5, 0)));
    frames(1);
    NavAgent* a = navAgent("A");
    std::optional<bool> heard;
    bool invalid = false;
    a->OnDestinationInvalid = [&] { invalid = true; };
    EXPECT_TRUE(a->SetDestination({5, 0}, [&](bool ok) { heard = ok; }));
    frames(2);
    EXPECT_EQ(heard, false);
    EXPECT_TRUE(invalid);
    EXPECT_FALSE(a->hasPath());
    EXPECT_FALSE(a->pathPending());
}

TEST_F(Agent, AnAnswerAfterStopIsIgnored) {
    load(scene(navSurface() + "," + agent("A", -5, 0)));
    frames(1);
    NavAgent* a = navAgent("A");
    bool started = false;
    a->OnNavigationStarted = [&] { started = true; };
    a->SetDestination({5, 0});
    a->Stop();
    frames(3);
    EXPECT_FALSE(started);
    EXPECT_FALSE(a->hasPath());
    EXPECT_EQ(map().stats().answered, 1u);
}

TEST_F(Agent, IsStopKeepsSteeringButHoldsTheBody) {
    load(scene(navSurface() + "," + agent("A", -8, 0)));
    frames(1);
    NavAgent* a = navAgent("A");
    a->SetDestination({8, 0});
    frames(20);
    ASSERT_GT(pos("A").x, -8);
    a->IsStop = true;
    frames(2); // the last target position taken before the stop
    const Vec2 held = pos("A");
    const Vec2 v = a->getVelocity();
    frames(20);
    EXPECT_EQ(pos("A"), held);
    EXPECT_NE(a->getVelocity(), v);
    a->IsStop = false;
    frames(10);
    EXPECT_GT(pos("A").x, held.x + 0.2f);
}

TEST_F(Agent, StopKeepsTheVelocityForTheNextPath) {
    load(scene(navSurface() + "," + agent("A", -8, 0) + "," + agent("B", -8, 4)));
    frames(1);
    NavAgent* a = navAgent("A");
    a->SetDestination({8, 0});
    frames(40);
    const Vec2 v = a->getVelocity();
    ASSERT_GT(v.magnitude(), 1);
    a->Stop();
    EXPECT_EQ(a->getVelocity(), v);
    frames(5);
    EXPECT_EQ(a->getVelocity(), v);
    // Both set off again: the stopped one carries its speed, the fresh one starts from rest.
    NavAgent* b = navAgent("B");
    a->SetDestination({8, -4});
    b->SetDestination({8, 8});
    runUntil([&] { return a->hasPath() && b->hasPath(); }, Time::time() + 1);
    frames(1);
    EXPECT_GT(a->currentSpeed(), 1);
    EXPECT_LT(b->currentSpeed(), 0.1f);
}

TEST_F(Agent, NeverMovesItsBodyToTheOrigin) {
    // Held from the start, the agent never took a target position: (0, 0) means none.
    load(scene(navSurface() + "," + agent("A", 2, 1, R"(,"IsStop":true)")));
    frames(1);
    NavAgent* a = navAgent("A");
    a->SetDestination({6, 1});
    frames(30);
    EXPECT_EQ(a->getTagPostion(), Vec2(0, 0));
    EXPECT_EQ(pos("A"), Vec2(2, 1));
    EXPECT_GT(a->currentSpeed(), 0);
}

TEST_F(Agent, TopSpeedFollowsNightAndDay) {
    load(scene(navSurface() + "," + agent("A", 0, 0, R"(,"maxSpeed":2,"maxSpeedInNight":5)")));
    frames(1);
    NavAgent* a = navAgent("A");
    struct Step {
        bool night;
        float speed;
    };
    for (Step s : {Step{false, 2}, Step{true, 5}, Step{false, 2}, Step{true, 5}}) {
        DateFromGame::IsNight = s.night;
        frames(1);
        EXPECT_EQ(a->maxSpeed, s.speed) << s.night;
    }
    // A walking agent stays within its night speed.
    a->SetDestination({9, 9});
    frames(90);
    EXPECT_LE(a->currentSpeed(), 5 + 1e-4f);
    EXPECT_GT(a->currentSpeed(), 2.5f);
}

TEST_F(Agent, ReachesAGoalBehindABoxWithoutEnteringIt) {
    struct Case {
        const char* what;
        bool boxFirst; // the box is on the map before the path is asked for
        std::string fields;
    };
    const Case cases[] = {
        {"box known when the path is planned", true, ""},
        {"box appears after the path was planned", false, R"(,"repath":true)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(scene(navSurface() + "," + agent("A", -6, 0.3f, c.fields)));
        if (c.boxFirst) map().addObstacle(navBox({0, 0}, {2, 3}));
        frames(1);
        NavAgent* a = navAgent("A");
        std::optional<bool> heard;
        a->SetDestination({6, 0}, [&](bool ok) { heard = ok; });
        frames(2);
        ASSERT_TRUE(a->hasPath());
        if (!c.boxFirst) map().addObstacle(navBox({0, 0}, {2, 3}));
        bool entered = false;
        runUntil(
            [&] {
                const Vec2 p = pos("A");
                entered = entered || (std::fabs(p.x) < 2 && std::fabs(p.y) < 3);
                return heard.has_value();
            },
            20);
        EXPECT_EQ(heard, true);
        EXPECT_FALSE(entered);
        EXPECT_LT(Vec2::distance(pos("A"), {6, 0}), 0.45f);
    }
}

// Arrive steering (acceleration dropped to 0) starts once the whole rest of the path, from the
// agent through every corner, is shorter than the slowing distance.
TEST_F(Agent, SlowsDownOnceTheRestOfThePathIsShorterThanTheSlowingDistance) {
    struct Case {
        const char* what;
        std::vector<Vec2> corners; // as the path finder answers: the start first
        int frames;
        bool slowing;
    };
    const Case cases[] = {
        {"one short leg", {{0, 0}, {0.5f, 0}}, 1, true},
        {"one long leg", {{0, 0}, {3, 0}}, 1, false},
        {"the legs after the first are long enough", {{0, 0}, {0.2f, 0}, {0.2f, 2}}, 1, false},
        {"the first leg makes it long enough", {{0, 0}, {0.9f, 0}, {0.9f, 0.3f}}, 1, false},
        {"every leg short", {{0, 0}, {0.3f, 0}, {0.3f, 0.3f}}, 1, true},
        // Standing on the first corner, the agent drops it and cuts the next: one straight leg
        // of 0.8 is left where the corners made 2.15.
        {"after dropping corners", {{0, 0}, {0, 0}, {0.4f, 1}, {0.8f, 0}}, 1, false},
        {"after dropping corners, next frame", {{0, 0}, {0, 0}, {0.4f, 1}, {0.8f, 0}}, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(scene(navSurface() + "," + bareAgent("A", 0, 0, R"(,"slowingDistance":1)")));
        frames(1);
        NavAgent* a = navAgent("A");
        a->SetDestination({5, 5});
        a->SetPath(c.corners, true); // in place of the search's answer
        frames(c.frames);
        ASSERT_TRUE(a->hasPath());
        EXPECT_EQ(a->getAccelerationValue() == 0, c.slowing);
    }
}

// Avoidance sums over the agent list, so its order is part of the result: leaving agents must
// not reorder the others, however many leave at once.
TEST_F(Agent, TheAgentListKeepsTheOrderOfEnablingWhileAgentsLeave) {
    constexpr int kAgents = 100;
    std::string es = navSurface();
    for (int i = 0; i < kAgents; ++i)
        es += "," + bareAgent("A" + std::to_string(i), float(i % 10), float(i / 10) - 5);
    load(scene(es));
    frames(1);
    auto agentAt = [&](int i) { return navAgent("A" + std::to_string(i)); };
    std::vector<NavAgent*> want;
    for (int i = 0; i < kAgents; ++i)
        if (i % 3 == 0)
            want.push_back(agentAt(i));
        else
            agentAt(i)->setEnabled(false); // a horde losing two thirds in a frame
    EXPECT_EQ(NavAgent::allAgents(), want);

    agentAt(2)->setEnabled(true);
    agentAt(1)->setEnabled(true);
    agentAt(3)->setEnabled(false);
    Scene::current().destroy(find("A6"));
    frames(1);
    want.erase(want.begin() + 1, want.begin() + 3); // A3 and A6
    want.push_back(agentAt(2));
    want.push_back(agentAt(1));
    EXPECT_EQ(NavAgent::allAgents(), want);
    // Leaving after the list closed its holes takes out the right agent.
    agentAt(9)->setEnabled(false);
    want.erase(want.begin() + 1);
    EXPECT_EQ(NavAgent::allAgents(), want);
}

// An agent that left and kept its id names nobody, not even the agent that took its slot.
TEST(AgentServiceTest, AnIdKeptAfterLeavingNamesNobody) {
    AgentService crowd;
    const NavAgentId gone = crowd.join(ComponentId{1, 1}, EntityId{1, 1}, 0.2f);
    crowd.leave(gone);
    const NavAgentId next = crowd.join(ComponentId{2, 1}, EntityId{2, 1}, 0.2f);
    ASSERT_EQ(next.index, gone.index);
    EXPECT_FALSE(crowd.joined(gone));
    EXPECT_TRUE(crowd.joined(next));
    crowd.leave(gone);
    EXPECT_EQ(crowd.members(), (std::vector<ComponentId>{{2, 1}}));
}

// The spatial index must find every agent within reach: the push an agent gets is the sum over
// all other avoiding agents, up to the rounding of the order in which it is added up.
TEST_F(Agent, AvoidancePushIsTheSumOverEveryAgentWithinReach) {
    constexpr int kAgents = 30; // one frame of path answers
    std::vector<Vec2> at, goal;
    Random::seed(7);
    // On a grid of 1/64, which the scene text gives exactly, so the agents stand on `at`.
    auto onGrid = [](float v) { return std::round(v * 64.0f) / 64.0f; };
    for (int i = 0; i < kAgents; ++i) {
        at.push_back({onGrid(Random::range(-2.0f, 2.0f)), onGrid(Random::range(-2.0f, 2.0f))});
        goal.push_back({Random::range(-9.0f, 9.0f), Random::range(-9.0f, 9.0f)});
    }
    auto radius = [](int i) { return i % 3 == 0 ? 0.45f : i % 3 == 1 ? 0.2f : 0.0f; };
    // One steering frame from rest; returns every agent's velocity. The agents have no bodies,
    // so nothing moves them while the paths come in.
    auto firstSteer = [&](bool avoid) {
        std::string es = navSurface();
        for (int i = 0; i < kAgents; ++i)
            es += "," + bareAgent("A" + std::to_string(i), at[size_t(i)].x, at[size_t(i)].y,
                                  R"(,"avoidRadius":)" + std::to_string(avoid ? radius(i) : 0.0f));
        load(scene(es));
        frames(1);
        for (int i = 0; i < kAgents; ++i)
            navAgent("A" + std::to_string(i))->SetDestination(goal[size_t(i)]);
        // The answers come after a frame's steering; the next frame is the first to use them.
        auto allHavePaths = [&] {
            for (int i = 0; i < kAgents; ++i)
                if (!navAgent("A" + std::to_string(i))->hasPath()) return false;
            return true;
        };
        EXPECT_TRUE(runUntil(allHavePaths, 1));
        frames(1);
        std::vector<Vec2> v;
        for (int i = 0; i < kAgents; ++i)
            v.push_back(navAgent("A" + std::to_string(i))->getVelocity());
        return v;
    };
    const std::vector<Vec2> plain = firstSteer(false);
    const std::vector<Vec2> avoided = firstSteer(true);
    int pushed = 0;
    for (int i = 0; i < kAgents; ++i) {
        SCOPED_TRACE(i);
        Vec2 want = plain[size_t(i)];
        if (radius(i) > 0) {
            const float ratio = clampf(want.magnitude() / 3.2f, 0, 1);
            const Vec2 probe = at[size_t(i)] + want.normalized() * (0.41f * ratio);
            for (int j = 0; j < kAgents; ++j) {
                if (j == i || radius(j) <= 0) continue;
                const float sum = radius(i) + radius(j);
                const Vec2 off = probe - at[size_t(j)];
                want += off.normalized() * sum * clampf(1 - off.magnitude() / sum, 0, 1);
            }
        }
        if (want != plain[size_t(i)]) ++pushed;
        // A few roundings of a handful of terms: far below a missing or doubled neighbour.
        EXPECT_NEAR(avoided[size_t(i)].x, want.x, 1e-5f);
        EXPECT_NEAR(avoided[size_t(i)].y, want.y, 1e-5f);
    }
    EXPECT_GT(pushed, 10); // the layout really makes agents push each other
}

// The late pass may read agents' positions from the avoidance grid, built at the first push of
// the frame; an entity moved after that (here by an earlier agent's callback) must steer from
// where it now stands.
TEST_F(Agent, AnAgentMovedDuringTheLatePassSteersFromItsNewPlace) {
    const std::string avoid = R"(,"avoidRadius":0.2)";
    load(scene(navSurface() + "," + agent("A", -5, 2, avoid) + "," + agent("B", -5, -2, avoid)));
    frames(1);
    NavAgent* a = navAgent("A");
    NavAgent* b = navAgent("B");
    const Vec2 jump{-4, -3};
    bool moved = false;
    a->OnDestinationReached = [&] {
        b->entity().setPosition({jump.x, jump.y, 0});
        moved = true;
    };
    a->SetDestination({-4, 2});
    b->SetDestination({5, -2});
    ASSERT_TRUE(runUntil([&] { return moved; }, 300));
    // A arrived in its late step, after the first push of the frame; B came after it and
    // steered from the new place, one frame's step from it, not from near (-5, -2).
    EXPECT_LT((b->getTagPostion() - jump).magnitude(), 0.2f);
}

} // namespace
} // namespace sg::test
