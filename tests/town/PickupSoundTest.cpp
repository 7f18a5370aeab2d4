// Everything the group can pick up says so: every template with a pickup names its sound, the
// weapons a swap throws out and the survivors taken in included.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

TEST(PickupSound, EveryPickupTemplateNamesItsSound) {
    namespace fs = std::filesystem;
    std::vector<std::string> silent;
    int pickups = 0;
    for (const auto& f : fs::directory_iterator(fs::path(SG_CONTENT_DIR) / "templates")) {
        if (f.path().extension() != ".json") continue;
        std::ifstream in(f.path());
        const nlohmann::json t = nlohmann::json::parse(in, nullptr, true, true);
        const bool setsSound = t.contains("set") && t["set"].contains("Pickup.PickupAudio");
        for (const auto& c : t.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "Pickup") {
                ++pickups;
                if (!c.contains("PickupAudio") && !setsSound)
                    silent.push_back(f.path().filename().string());
            }
    }
    EXPECT_GT(pickups, 4);
    EXPECT_EQ(silent, std::vector<std::string>{});
}

} // namespace
