#pragma once
// The level scenes of the scratch content without their towns, which take most of a level's
// loading time, but with the level restore each town carries: a level then loads in a few
// milliseconds and still rebuilds a saved group. For the targets that reach the levels by
// name (Continue, the command line).
#include "FuzzKit.h"

namespace sg::fuzz {

inline void quickLevels() {
    static bool done = false;
    if (done) return;
    done = true;
    Kit& k = kit();
    for (int n = 0; n <= 4; ++n) {
        const fs::path file = k.content / "scenes" / ("Level_" + std::to_string(n) + ".json");
        auto level = nlohmann::json::parse(readAll(file), nullptr, false);
        if (!level.is_object() || !level["entities"].is_array()) continue;
        auto& list = level["entities"];
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->is_object() && it->value("name", "") == "Town") {
                list.erase(it);
                break;
            }
        list.push_back(nlohmann::json::parse(
            R"({"name":"SL_Control","components":[{"type":"SL_Control",
                "Survivor":"Survivor_Normal","BigSurvivor":"Survivor_Big","Dog":"Survivor_Dog"}]})"));
        writeAll(file, level.dump());
    }
}

} // namespace sg::fuzz
