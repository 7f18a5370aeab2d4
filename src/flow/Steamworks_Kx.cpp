/*
 * Keeps a list of reported achievements, translates them to identifier strings, and as a component
 * moves on to the main scene after a delay. The list is shared by the whole process and is
 * independent of any instance, so reports can be made without one.
 */
#include "flow/Steamworks_Kx.h"

#include "platform/Scene.h"

namespace sg {

namespace {
std::vector<Achievements> g_reported;
// Indexed by the Achievements value, so the order must match the enumeration: MissMiao is 8 and
// the ninth string is "Miss miao".
const char* const kIds[] = {"Zombie enemies",
                            "Zombie killer",
                            "Zombie slayer",
                            "Messiah",
                            "Boss killer",
                            "Boss slayer",
                            "Boss exterminator",
                            "Demolition captain",
                            "Miss miao",
                            "Iron cans",
                            "Blue fire Gatling",
                            "Team",
                            "Doomsday squad",
                            "An army of survivors",
                            "YOOO",
                            "WOW",
                            "Ruff Ruff",
                            "Nurse",
                            "Doctor",
                            "Cook",
                            "Police",
                            "YesSir",
                            "Courier",
                            "HomeBoy",
                            "Old hunter",
                            "Billy",
                            "Pontiff",
                            "Full",
                            "Granary",
                            "Clip",
                            "Magazine"};
} // namespace

void Steamworks_Kx::describe(TypeBuilder<Steamworks_Kx>& t) {
    t.op("Scene", &Steamworks_Kx::Scene);
}

void Steamworks_Kx::GetAchievement(Achievements a) {
    // Duplicates are kept; reporting the same achievement twice adds two entries.
    g_reported.push_back(a);
}
std::string Steamworks_Kx::AchievementID(Achievements a) {
    int v = static_cast<int>(a);
    // Catches values cast from a bad integer before they index past the 31 strings; the caller
    // gets an empty string.
    if (v < 0 || v > 30) return "";
    return kIds[v];
}
const std::vector<Achievements>& Steamworks_Kx::reported() {
    return g_reported;
}
void Steamworks_Kx::clearReported() {
    g_reported.clear();
}

void Steamworks_Kx::onStart() {
    invoke("Scene", 3.0f);
}
void Steamworks_Kx::Scene() {
    // The sg:: is needed because inside this class Scene means the member function.
    sg::Scene::current().loadScene("MainScene");
}

} // namespace sg
