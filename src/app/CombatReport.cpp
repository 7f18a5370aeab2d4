/*
 * Adds the run's combat figures to the report: the shot and risen counters, then the level of each
 * group child with SurvivorAttributes, as an empty array without a group.
 */
#include "app/ReportSections.h"

#include "combat/BulletEmitter.h"
#include "combat/Health.h"
#include "platform/Scene.h"
#include "survivors/SurvivorAttributes.h"

namespace sg {

void addCombatReport(nlohmann::ordered_json& r) {
    r["shots"] = BulletEmitter::ShotsFired;
    r["risen"] = Health::RisenCount;
    auto levels = nlohmann::ordered_json::array();
    if (Entity g = Scene::current().find("SurvivorGroup", true))
        for (Entity c : g.children())
            if (auto* sa = c.get<SurvivorAttributes>()) levels.push_back(sa->Level);
    r["survivor_levels"] = levels;
}

} // namespace sg
