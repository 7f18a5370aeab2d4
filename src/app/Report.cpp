/*
 * Gathers the state of the current scene and the game's static counters into one ordered JSON
 * object, and resolves watched values given as text. The report is built in one pass: core keys
 * first, then each subsystem's section, the watched values, and last the timing. Watching and
 * checking a watch share one lookup, so a target reported as having no problem is one whose field
 * can be read at that moment. Everything is read from the live scene, so the report must be built
 * while that scene is still loaded.
 */
#include "app/Report.h"

#include "app/ReportSections.h"

#include "flow/GameControl.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "presentation/DateFromGame.h"
#include "survivors/SurvivorGroup.h"

#include <fmt/format.h>

#include <algorithm>

namespace sg {

namespace {
// Picks the nearest rank without interpolating: for four values and p = 0.5, 0.5 * 3 + 0.5 gives
// index 2, the third smallest. The vector is taken by value so sorting leaves the caller's frame
// order alone.
double percentile(std::vector<double> v, double p) {
    // Must come first, since size() - 1 would wrap around on an empty vector.
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = size_t(p * double(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// A watched authoring value: "ENTITY/PATH:Component.Field", read through its declaration.
struct Watched {
    // Not owned. Set together with field, or both are null and why holds the reason.
    Component* component = nullptr;
    const FieldInfo* field = nullptr;
    std::string why; // when not found
};
Watched findWatched(const std::string& target) {
    size_t colon = target.find(':');
    // Searching from the colon lets entity names contain dots: in "Cave.01/Door:Health.Max" the
    // dot found is the one after Health.
    size_t dot = target.find('.', colon == std::string::npos ? 0 : colon);
    if (colon == std::string::npos || dot == std::string::npos)
        return {nullptr, nullptr, "expected ENTITY/PATH:Component.Field"};
    const std::string path = target.substr(0, colon);
    Entity e = Scene::current().findPath(path);
    if (!e)
        return {nullptr, nullptr,
                fmt::format("no entity \"{}\" in scene \"{}\"", path, Scene::current().name())};
    std::string comp = target.substr(colon + 1, dot - colon - 1), field = target.substr(dot + 1);
    // The first component with a matching type name decides; a second one of the same type is not
    // reached.
    for (Component* c : e.components())
        if (c->type().name == comp) {
            if (const FieldInfo* f = c->type().field(field)) return {c, f, {}};
            return {nullptr, nullptr,
                    fmt::format("component \"{}\" has no field \"{}\"", comp, field)};
        }
    return {nullptr, nullptr, fmt::format("entity \"{}\" has no component \"{}\"", path, comp)};
}
// An unresolved target gives JSON null, so its key still appears in the report.
nlohmann::json watch(const std::string& target) {
    Watched w = findWatched(target);
    return w.field ? w.field->write(w.component) : nlohmann::json();
}
} // namespace

std::string watchProblem(const std::string& target) {
    return findWatched(target).why;
}

nlohmann::ordered_json buildReport(long long frames, const RunTiming& timing,
                                   const std::vector<std::string>& watches) {
    nlohmann::ordered_json r;
    Scene& s = Scene::current();
    SurvivorGroup* g = nullptr;
    if (Entity ge = s.find("SurvivorGroup", true)) g = ge.get<SurvivorGroup>();
    r["scene"] = s.name();
    r["frames"] = frames;
    r["game_time"] = Time::time();
    r["seed"] = Random::currentSeed();
    r["level"] = GameControl::Level;
    r["level_initial"] = GameControl::Level_initial;
    r["is_indoor"] = GameControl::IsIndoor;
    r["is_peaceful"] = GameControl::IsPeaceful;
    r["is_pause"] = GameControl::IsPause;
    r["is_game_over"] = GameControl::IsGameOver;
    r["survivors"] = SurvivorGroup::SurvivorCount;
    r["food"] = SurvivorGroup::FoodCount;
    r["ammo"] = SurvivorGroup::AmmoCount;
    // The group's own fields, next to the static counts above; 0 when the scene has no group.
    r["food_shown"] = g ? g->Food : 0;
    r["ammo_shown"] = g ? g->Ammo : 0;
    r["exp_pool"] = SurvivorGroup::ExpPool;
    r["day"] = DateFromGame::Day;
    r["week"] = DateFromGame::Week;
    r["is_night"] = DateFromGame::IsNight;
    r["is_remote"] = SurvivorGroup::IsRemote;
    r["deaths"] = SurvivorGroup::DeathCount;
    r["kills"] = SurvivorGroup::KillZombieCount;
    r["boss_kills"] = SurvivorGroup::KillBossCount;
    r["max_level_count"] = SurvivorGroup::MaxLvCount;
    r["entities"] = s.entityCount();
    addMovementReport(r);
    addTownReport(r);
    addCombatReport(r);
    addZombieReport(r);
    addLootReport(r);
    addRoomReport(r);
    addSaveReport(r);
    addFlowReport(r);
    addBotReport(r);
    if (!watches.empty()) {
        nlohmann::ordered_json w;
        for (auto& x : watches)
            w[x] = watch(x);
        r["watch"] = w;
    }
    double sum = 0;
    for (double d : timing.frameMs)
        sum += d;
    // Wall-clock figures belong here and not in r, because a replay's fingerprint covers the
    // report apart from timing.
    nlohmann::ordered_json t;
    t["ms_per_frame_mean"] = timing.frameMs.empty() ? 0.0 : sum / double(timing.frameMs.size());
    t["ms_per_frame_p50"] = percentile(timing.frameMs, 0.5);
    t["ms_per_frame_p99"] = percentile(timing.frameMs, 0.99);
    if (timing.fpsMean > 0) t["fps_mean"] = timing.fpsMean;
    if (timing.loadMs > 0) t["load_ms"] = timing.loadMs;
    if (!timing.stageMs.empty()) {
        nlohmann::ordered_json stages = nlohmann::ordered_json::object();
        for (const auto& [name, ms] : timing.stageMs)
            stages[name] = ms;
        t["stages_ms_mean"] = stages;
    }
    // Has to run before t is copied into r.
    addMovementTiming(t);
    r["timing"] = t;
    return r;
}

} // namespace sg
