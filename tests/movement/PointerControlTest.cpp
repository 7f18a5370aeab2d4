/*
 * Runs the pointer, cursor and camera-target behaviour in whole scenes. Each test joins JSON
 * fragments into scene text, loads it, sets pointer and button state, steps frames, and then reads
 * agent goals, marker entities or positions. Part of the state lives in statics that outlast a
 * scene, namely the game-over flag, the cursor mode, the map flag and the indoor group. A value
 * has to be set after the load and before the frame that should see it, and the game-over flag,
 * map flag and indoor group are put back by the tests that change them.
 */
#include "MovementFixture.h"

#include "flow/GameControl.h"
#include "platform/Animator.h"
#include "survivors/CameraTarget.h"
#include "survivors/ClickToMove.h"
#include "survivors/Mouse.h"
#include "world/Map.h"

#include <fstream>

namespace sg::test {
namespace {

using Pointer = MovementTest;

const char* kCamera = R"({"name":"Main Camera","tag":"MainCamera","position":[0,0,-10],)"
                      R"("components":[{"type":"Camera","orthographicSize":5}]})";

// moveFields is pasted straight after the ClickToMove type, so it must be empty or start with a
// comma: `,"Target":[2,-2]` gives {"type":"ClickToMove","Target":[2,-2]}. Nothing is escaped, so
// names and tags must not contain quotes.
std::string survivor(const std::string& name, float x, float y, const std::string& tag = "Survivor",
                     const std::string& moveFields = "") {
    return R"({"name":")" + name + R"(","tag":")" + tag + R"(","layer":"Survivor","position":[)" +
           std::to_string(x) + "," + std::to_string(y) +
           R"(],"components":[{"type":"Rigidbody2D"},{"type":"CircleCollider2D","radius":0.2},)"
           R"({"type":"NavAgent","stoppingDistance":0.3},{"type":"ClickToMove")" +
           moveFields + "}]}";
}

std::string group(const std::string& members) {
    return R"({"name":"SurvivorGroup","children":[)" + members + "]}";
}

// The offsets cancel out (0 - 0.6 + 0.6 and 0.6 - 0.3 - 0.3), so the group's mean starts at the
// origin.
std::string threeSurvivors() {
    return group(survivor("S1", 0, 0.6f) + "," + survivor("S2", -0.6f, -0.3f) + "," +
                 survivor("S3", 0.6f, -0.3f));
}

// ------------------------------------------------------------------ click-to-move

TEST_F(Pointer, HoldingSendsTheWholeGroupAfterThePointerAndReleaseKeepsTheLastPoint) {
    load(scene(navSurface() + "," + kCamera + "," + threeSurvivors()));
    frames(1);
    // Pressed once and kept down for all three points, so the later goals must come from the held
    // state and not from a new press.
    Input::press(Input::Primary);
    // Each point is held long enough for its own search to go out.
    for (Vec2 p : {Vec2{4, 3}, Vec2{-4, 3}, Vec2{-3, -4}}) {
        pointAt(p);
        frames(3);
        for (const char* s : {"S1", "S2", "S3"}) {
            SCOPED_TRACE(s);
            const Vec2 goal = navAgent(s)->getPrimeGoal();
            EXPECT_NEAR(goal.x, p.x, 1e-3f);
            EXPECT_NEAR(goal.y, p.y, 1e-3f);
            // The agent must hold exactly the mover's own target; only the comparison with the
            // pointer needs a tolerance.
            EXPECT_EQ(goal, find(s).get<ClickToMove>()->getMoveTarget());
        }
    }
    Input::release(Input::Primary);
    pointAt({4, 4}); // moving the free pointer changes nothing
    frames(240);
    Vec2 mean{};
    for (const char* s : {"S1", "S2", "S3"}) {
        EXPECT_NEAR(navAgent(s)->getPrimeGoal().x, -3, 1e-3f);
        mean += pos(s) / 3;
    }
    // Bodies of radius 0.2 cannot all stand on one point, so the mean is checked, not each member.
    EXPECT_LT(Vec2::distance(mean, {-3, -4}), 1.0f);
}

TEST_F(Pointer, WhoAnswersAClick) {
    struct Case {
        const char* what;
        std::string tag;
        std::string fields;
        bool held;
        bool gameOver;
        Vec2 goal; // what the agent was sent to; (0, 0) for nothing
    };
    const Case cases[] = {
        {"a member follows the pointer", "Survivor", "", true, false, {4, 3}},
        {"the pointer beats a chase target",
         "Survivor",
         R"(,"Target":[2,-2])",
         true,
         false,
         {4, 3}},
        {"without the button the chase target",
         "Survivor",
         R"(,"Target":[2,-2])",
         false,
         false,
         {2, -2}},
        {"a wild survivor ignores clicks", "WildSurvivor", "", true, false, {0, 0}},
        {"a wild survivor still chases",
         "WildSurvivor",
         R"(,"Target":[2,-2])",
         true,
         false,
         {2, -2}},
        {"nobody moves once the game is over",
         "Survivor",
         R"(,"Target":[2,-2])",
         true,
         true,
         {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the button held by the previous case, which would otherwise leak into the cases
        // that expect no press.
        Input::reset();
        GameControl::IsGameOver = false;
        load(scene(navSurface() + "," + kCamera + "," +
                   group(survivor("S", -5, 0, c.tag, c.fields))));
        // Set before any frame runs: with the game still on, a frame could already send the agent
        // to its chase target, and the expected (0, 0) would fail.
        GameControl::IsGameOver = c.gameOver;
        frames(1);
        pointAt({4, 3});
        if (c.held) Input::press(Input::Primary);
        frames(1);
        // The survivor starts at (-5, 0), so an untouched goal of (0, 0) cannot be mistaken for
        // its own position.
        const Vec2 goal = navAgent("S")->getPrimeGoal();
        EXPECT_NEAR(goal.x, c.goal.x, 1e-3f);
        EXPECT_NEAR(goal.y, c.goal.y, 1e-3f);
    }
    GameControl::IsGameOver = false;
}

TEST_F(Pointer, AnAgentSwitchedOffComesBackAfterATenthOfASecond) {
    load(scene(navSurface() + "," + kCamera + "," + group(survivor("S", 0, 0))));
    frames(1);
    navAgent("S")->setEnabled(false);
    const float off = Time::time();
    ASSERT_TRUE(runUntil([] { return navAgent("S")->enabled(); }, off + 1));
    EXPECT_GE(Time::time() - off, 0.1f);
    // The return can only be noticed on a frame, so two and a half frames of 1/60 s are allowed on
    // top: about 0.142 s at most.
    EXPECT_LE(Time::time() - off, 0.1f + 2.5f / 60);
}

TEST_F(Pointer, AMoverWithoutAnAgentGetsOne) {
    // No frame is run: loading alone must have given the mover its agent.
    load(scene(navSurface() + R"(,{"name":"M","components":[{"type":"ClickToMove"}]})"));
    NavAgent* a = navAgent("M");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->maxSpeed, 3.2f);
    EXPECT_EQ(find("M").get<ClickToMove>()->agent(), a);
}

TEST_F(Pointer, ADelayedMoveGoesJustBelowThePointLater) {
    load(scene(navSurface() + "," + kCamera + "," + group(survivor("S", 0, 0))));
    frames(1);
    find("S").get<ClickToMove>()->SetMoveTargetDelay({3, 3}, 0.5f);
    frames(10);
    // Ten frames are about 0.17 s, well inside the 0.5 s delay, so the goal is still untouched.
    EXPECT_EQ(navAgent("S")->getPrimeGoal(), Vec2(0, 0));
    runUntil([] { return Time::time() > 0.6f; }, 1);
    // The goal lands 0.1 below the requested point: 3 - 0.1 = 2.9.
    EXPECT_NEAR(navAgent("S")->getPrimeGoal().y, 2.9f, 1e-5f);
}

// ------------------------------------------------------------------ cursor

std::string mouseScene(const std::string& fields = "") {
    // fields follows the same leading-comma rule as moveFields. ClickMarker starts inactive under
    // Mouse, while the markers left by clicks are scene roots, which is how markers() tells them
    // apart.
    return std::string(kCamera) +
           R"(,{"name":"Mouse","components":[{"type":"Mouse","PromptFrequency":0.25,"PromptRetainTime":0.6)" +
           fields +
           R"(}],"children":[)"
           R"({"name":"MouseFunction","components":[{"type":"SpriteRenderer","sprite":"ui/cursor_function"}]},)"
           R"({"name":"MouseGame","components":[{"type":"SpriteRenderer","sprite":"ui/cursor_game"},)"
           R"({"type":"Animator","controller":"Cursor"}]},)"
           R"({"name":"MouseNoClick","components":[{"type":"SpriteRenderer","sprite":"ui/cursor_stop"}]},)"
           R"({"name":"ClickMarker","active":false,"components":[{"type":"SpriteRenderer","sprite":"ui/click_marker","sortingLayer":"Ground"}]}]})";
}

class Cursor : public MovementTest {
  protected:
    void SetUp() override {
        // The base goes first because the lines below write into its dir.
        MovementTest::SetUp();
        std::filesystem::create_directories(dir / "animations");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a scene loads it. There are no transitions: MouseDown can be read back but never changes
        // the state.
        std::ofstream(dir / "animations" / "Cursor.json")
            << R"({"parameters":{"MouseDown":"bool"},"default":"Idle","states":{"Idle":{"clip":"Idle"}},)"
               R"("clips":{"Idle":{"length":1,"loop":true,"tracks":[]}},"transitions":[]})";
    }
    // Click markers left on the ground (the look inside the cursor does not count).
    static std::vector<Entity> markers() {
        std::vector<Entity> out;
        for (EntityId id : Scene::current().roots())
            if (Entity e(id); e.valid() && e.name() == "ClickMarker") out.push_back(e);
        return out;
    }
};

TEST_F(Cursor, TheLookFollowsTheMode) {
    load(scene(mouseScene()));
    struct Case {
        MouseType mode;
        const char* shown;
    };
    // Game comes first and last, so going back to an earlier look is covered too.
    for (Case c :
         {Case{MouseType::Game, "MouseGame"}, Case{MouseType::Stop, "MouseNoClick"},
          Case{MouseType::Function, "MouseFunction"}, Case{MouseType::Game, "MouseGame"}}) {
        SCOPED_TRACE(c.shown);
        Mouse::_MouseType = c.mode;
        frames(1);
        for (const char* look : {"MouseGame", "MouseNoClick", "MouseFunction"})
            EXPECT_EQ(find(look).activeSelf(), std::string(look) == c.shown) << look;
    }
}

TEST_F(Cursor, TheCursorStandsUnderThePointer) {
    load(scene(mouseScene()));
    for (Vec2 p : {Vec2{2, 1}, Vec2{-3.5f, 2}}) {
        pointAt(p);
        frames(1);
        EXPECT_NEAR(pos("Mouse").x, p.x, 1e-3f);
        EXPECT_NEAR(pos("Mouse").y, p.y, 1e-3f);
    }
}

TEST_F(Cursor, HoldingInGameModeLeavesMarkersThatFade) {
    load(scene(mouseScene()));
    frames(1);
    pointAt({2, 1});
    Input::press(Input::Primary);
    frames(1);
    // The first marker appears on the first held frame, without waiting for the 0.25 s interval.
    ASSERT_EQ(markers().size(), 1u);
    EXPECT_NEAR(markers()[0].position().x, 2, 1e-3f);
    EXPECT_EQ(markers()[0].get<SpriteRenderer>()->sprite, "ui/click_marker");
    Animator* anim = find("MouseGame").get<Animator>();
    EXPECT_TRUE(anim->getBool("MouseDown"));
    // One marker every 0.25 s, each gone 0.6 s after it was made: never more than three.
    size_t most = 0;
    // The condition never holds, so this runs to the time limit and serves only to sample the
    // count. Markers made at 0, 0.25 and 0.5 s coexist until the first goes at 0.6 s, before the
    // next at 0.75 s.
    runUntil(
        [&] {
            most = std::max(most, markers().size());
            return false;
        },
        2.0f);
    EXPECT_EQ(most, 3u);
    frameWith([] { Input::release(Input::Primary); });
    EXPECT_FALSE(anim->getBool("MouseDown"));
    // Sixty frames are about a second, longer than the 0.6 s a marker lasts.
    frames(60);
    EXPECT_TRUE(markers().empty());
}

TEST_F(Cursor, NoMarkersOutsideGameModeNorOverTheMap) {
    struct Case {
        MouseType mode;
        bool overMap;
    };
    for (Case c : {Case{MouseType::Function, false}, Case{MouseType::Stop, false},
                   Case{MouseType::Game, true}}) {
        SCOPED_TRACE(int(c.mode));
        load(scene(mouseScene()));
        Mouse::_MouseType = c.mode;
        // The last case uses the mode that does leave markers, so only this flag can hold them
        // back.
        Map::PointerOver = c.overMap;
        Input::press(Input::Primary);
        // Half a second spans two marker intervals yet is shorter than the 0.6 s lifetime, so a
        // marker made at any point would still be there to be counted.
        frames(30);
        EXPECT_TRUE(markers().empty());
        Input::release(Input::Primary);
        Map::PointerOver = false;
    }
}

// ------------------------------------------------------------------ camera target

TEST_F(Pointer, TheCameraTargetSitsAtTheMiddleOfTheGroup) {
    load(scene(R"({"name":"Holder","position":[7,7],"children":[)"
               R"({"name":"CameraTarget_Outdoor","components":[{"type":"CameraTarget"}]}]},)" +
               group(R"({"name":"A","position":[1,2]},{"name":"B","position":[3,-2]},)"
                     R"({"name":"C","position":[5,3]})")));
    frames(1);
    Entity t = find("CameraTarget_Outdoor");
    // The target must have left its Holder, whose (7, 7) offset must not show in the position.
    EXPECT_FALSE(t.parent().valid());
    EXPECT_EQ(t.position(), Vec3(3, 1, 0));
    find("C").setPosition({8, 6, 0});
    frames(1);
    // With C moved, the mean is ((1 + 3 + 8) / 3, (2 - 2 + 6) / 3) = (4, 2).
    EXPECT_EQ(t.position(), Vec3(4, 2, 0));
    // While a transfer carries survivors through a door, only the moved ones count.
    CameraTarget::survivorGroup_indoor = {find("B"), find("C")};
    frames(1);
    // B at (3, -2) and C at (8, 6) average to (5.5, 2); A is left out.
    EXPECT_EQ(t.position(), Vec3(5.5f, 2, 0));
    CameraTarget::survivorGroup_indoor.clear();
    // An empty group leaves the target where it was.
    for (const char* n : {"A", "B", "C"})
        Scene::current().destroyImmediate(find(n));
    // No frame has run since the indoor list was cleared, so the whole group's mean of (4, 2) was
    // never taken again and the last position is still (5.5, 2).
    frames(1);
    EXPECT_EQ(t.position(), Vec3(5.5f, 2, 0));
}

} // namespace
} // namespace sg::test
