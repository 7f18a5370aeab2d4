#pragma once
// A fresh game with a small walkable square in a temporary content folder, and helpers to
// build agents, survivors and a camera from JSON.
#include "../common/GameContent.h"
#include "combat/NavAgent.h"
#include "platform/Navigation.h"
#include "platform/Rendering.h"
#include "platform/base/Log.h"

#include <string>
#include <vector>

namespace sg::test {

// Walkable ground: by default a 20 x 20 square around the origin.
inline std::string
navSurface(const std::string& outlines = R"([{"points":[[-10,-10],[10,-10],[10,10],[-10,10]]}])") {
    return R"({"name":"Nav","components":[{"type":"NavSurface","agentRadius":0.25,"outlines":)" +
           outlines + "}]}";
}

// An agent entity with a dynamic body; `fields` are extra NavAgent fields (",\"repath\":true").
inline std::string agent(const std::string& name, float x, float y, const std::string& fields = "",
                         const std::string& extra = "") {
    return R"({"name":")" + name + R"(","tag":"Survivor","layer":"Survivor","position":[)" +
           std::to_string(x) + "," + std::to_string(y) +
           R"(],"components":[{"type":"Rigidbody2D","bodyType":"Dynamic","fixedRotation":true},)"
           R"({"type":"CircleCollider2D","radius":0.2},{"type":"NavAgent")" +
           fields + "}" + extra + "]}";
}

// An agent without a body: it steers, but nothing moves it.
inline std::string bareAgent(const std::string& name, float x, float y,
                             const std::string& fields = "") {
    return R"({"name":")" + name + R"(","position":[)" + std::to_string(x) + "," +
           std::to_string(y) + R"(],"components":[{"type":"NavAgent")" + fields + "}]}";
}

inline std::string scene(const std::string& entities) {
    return R"({"entities":[)" + entities + "]}";
}

class MovementTest : public GameContentTest {
  protected:
    std::vector<std::string> errors;

    void SetUp() override {
        GameContentTest::SetUp();
        Screen::setSize(1280, 720);
        write(
            "physics.json",
            R"({"layers":["Default","UI","Scene","Survivor","Zombie"],"collide":[["Default","Default"],["Scene","Survivor"],["Survivor","Survivor"]]})");
        log::setSink([this](log::Level l, const std::string& m) {
            if (l == log::Level::Error) errors.push_back(m);
        });
    }
    void TearDown() override {
        GameContentTest::TearDown();
        log::setSink({});
    }
    void load(const std::string& json) { loadScene("T", json); }
    // One frame whose input is given after the frame's input state was cleared, as the front
    // ends feed their events (pressed and released flags last one frame).
    template <class F> void frameWith(F&& input) {
        Input::beginFrame();
        input();
        Engine::frame(1.0f / 60.0f);
    }
    // Runs frames until the condition holds or the game time passes `limit`.
    template <class F> bool runUntil(F&& done, float limit) {
        while (Time::time() < limit) {
            frames(1);
            if (done()) return true;
        }
        return false;
    }
    static Entity find(const std::string& name) { return Scene::current().find(name, true); }
    static NavAgent* navAgent(const std::string& name) { return find(name).get<NavAgent>(); }
    static NavMap& map() { return *Navigation::current(); }
    static Vec2 pos(const std::string& name) { return find(name).position().xy(); }
    // Puts the pointer over a world point as the main camera sees it.
    static void pointAt(Vec2 world) { Input::setPointer(Camera::main()->worldToScreen(world)); }
};

} // namespace sg::test
