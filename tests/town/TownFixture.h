#pragma once
// A fresh game in a temporary content folder with the physics layers the town uses, and small
// builders for street plans and building templates.
#include "../common/GameContent.h"
#include "platform/Navigation.h"

#include <optional>
#include <string>
#include <vector>

namespace sg::test {

class TownTest : public GameContentTest {
  protected:
    void SetUp() override {
        GameContentTest::SetUp();
        write("physics.json", R"({"layers":["Default","UI","Scene","Survivor","Zombie",
            "WildSurvivor","Sensor"],
            "collide":[["Scene","Survivor"],["Scene","Zombie"],["Scene","WildSurvivor"],
            ["Survivor","Sensor"],["Zombie","Sensor"],["WildSurvivor","Sensor"]]})");
    }
    void load(const std::string& sceneJson) { loadScene("S", sceneJson); }
    // A building template with only what placement looks at.
    void writeBuilding(const std::string& name, const std::string& tag, const std::string& size) {
        write("templates/" + name + ".json",
              R"({"name":")" + name + R"(","components":[{"type":"BuildPrefab","_BuildTag":")" +
                  tag + R"(","_BuildSize":")" + size + R"("}]})");
    }
    // The corners of a path once the map answers it (answers come in a later frame).
    std::optional<std::vector<Vec2>> path(Vec2 from, Vec2 to) {
        NavMap* m = Navigation::current();
        if (!m) return std::nullopt;
        std::optional<std::vector<Vec2>> out;
        m->requestPath(from, to, [&](const PathResult& r) {
            if (r.success)
                out = r.corners;
            else
                out = std::vector<Vec2>{};
        });
        for (int i = 0; i < 20 && !out; ++i)
            frames(1);
        return out;
    }
};

// Plots from a code per plot: s / l an enterable small / large plot, S / L one marked NotEnter.
// They stand 10 units apart along x.
inline std::string plots(const std::string& code) {
    std::string out;
    for (size_t i = 0; i < code.size(); ++i) {
        char c = code[i];
        bool large = c == 'l' || c == 'L', notEnter = c == 'S' || c == 'L';
        if (!out.empty()) out += ",";
        out += R"({"name":"P)" + std::to_string(i) + R"(","position":[)" + std::to_string(10 * i) +
               R"(,0],"components":[{"type":"Blueprint","Size":")" + (large ? "_4x6" : "_2x3") +
               R"(","NotEnter":)" + (notEnter ? "true" : "false") + "}]}";
    }
    return out;
}

inline std::string area(const std::string& name, int functional, int houses,
                        const std::string& code) {
    return R"({"name":")" + name +
           R"(","components":[{"type":"BuildArea","FunctionalBuildCount":)" +
           std::to_string(functional) + R"(,"HousesCount":)" + std::to_string(houses) +
           R"(}],"children":[)" + plots(code) + "]}";
}

} // namespace sg::test
