/*
 * Adds the report's keys for items, recruits, skills and professions, combining a walk over the
 * current scene with static counters of the pickup, skill and survivor classes. The walk gives
 * what still lies in the scene, while the counters give what the run has gained so far. Results go
 * straight into the caller's object, so a key that is already there is replaced.
 */
#include "app/ReportSections.h"

#include "combat/NavObstacle.h"
#include "flow/EnumNames.h"
#include "platform/Scene.h"
#include "props/Pickup.h"
#include "survivors/ProfessionAppearance.h"
#include "survivors/Skill_Production.h"
#include "survivors/WildSurvivorCreator.h"

#include <string>

namespace sg {

namespace {
// An entity without the component counts as Normal, so a group member still gets an entry.
Profession professionOf(Entity e) {
    auto* pa = e.get<ProfessionAppearance>();
    return pa ? pa->_Profession : Profession::Normal;
}
} // namespace

void addLootReport(nlohmann::ordered_json& r) {
    Scene& scene = Scene::current();
    // Items lying in the scene, in authoring order.
    auto pickups = nlohmann::ordered_json::array();
    // An explicit stack gives a depth-first walk. Roots and children are pushed in reverse so the
    // first is popped first: roots A and B with C under A are visited as A, C, B.
    std::vector<Entity> stack;
    for (auto it = scene.roots().rbegin(); it != scene.roots().rend(); ++it)
        stack.push_back(Entity(*it));
    while (!stack.empty()) {
        Entity e = stack.back();
        stack.pop_back();
        // Skipping here also drops the whole subtree, because the children are not pushed yet.
        if (!e.activeSelf()) continue;
        if (auto* p = e.get<Pickup>()) {
            const Vec3 at = e.position();
            pickups.push_back({{"kind", enumName(p->propType)}, {"x", at.x}, {"y", at.y}});
        }
        const std::vector<Entity> kids = e.children();
        for (auto k = kids.rbegin(); k != kids.rend(); ++k)
            stack.push_back(*k);
    }
    r["pickups"] = pickups;
    auto collected = nlohmann::ordered_json::object();
    // Going through the name table keeps kinds with a count of zero in the report.
    for (auto& [name, kind] : *EnumNames<PropType>::table())
        collected[name] = Pickup::collected(kind);
    r["collected"] = collected;
    r["food_gained"] = Pickup::FoodGained;
    r["ammo_gained"] = Pickup::AmmoGained;
    r["healed"] = Pickup::HealedHitPoints + Skill_Production::HealedPoints;
    auto wild = nlohmann::ordered_json::array();
    for (Entity w : WildSurvivorCreator::freeWildSurvivors()) {
        const Vec3 at = w.position();
        wild.push_back({{"x", at.x}, {"y", at.y}, {"profession", enumName(professionOf(w))}});
    }
    r["wild"] = wild;
    r["recruited"] = WildSurvivorCreator::RecruitCount;
    auto skills = nlohmann::ordered_json::object();
    for (auto& [name, kind] : *EnumNames<SkillType>::table())
        skills[name] = Skill_Production::Productions[size_t(kind)];
    r["skills"] = skills;
    auto professions = nlohmann::ordered_json::array();
    if (Entity g = scene.find("SurvivorGroup", true))
        for (Entity c : g.children())
            professions.push_back(enumName(professionOf(c)));
    r["professions"] = professions;
    r["born_inside_removed"] = NavObstacle::born_inside_removed;
}

} // namespace sg
