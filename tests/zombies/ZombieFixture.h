#pragma once
// A bare scene in a temporary content folder, with templates written by the test.
#include "../common/GameContent.h"
#include "zombies/ZombieCreator.h"

#include <string>

namespace sg::test {

class ZombieTest : public GameContentTest {
  protected:
    void SetUp() override {
        GameContentTest::SetUp();
        ZombieCreator::DestroyDistance = 1000; // no removal by distance unless a test asks
    }
    void templ(const std::string& name, const std::string& json) {
        write("templates/" + name + ".json", json);
    }
    void load(const std::string& entities) { loadScene("S", R"({"entities":[)" + entities + "]}"); }
    // Runs until game time reaches t.
    static void until(float t) {
        while (Time::time() < t - 1e-4f)
            frames(1);
    }
    static Entity find(const std::string& name) { return Scene::current().find(name, true); }
    static int countTagged(const std::string& tag) {
        return int(Scene::current().findAllWithTag(tag, true).size());
    }
};

// A plain zombie: tagged, with a body and a mind.
inline const char* kZombie =
    R"({"name":"Z","tag":"Zombie","components":[
         {"type":"Rigidbody2D"},{"type":"ZombieAI"}]})";

} // namespace sg::test
