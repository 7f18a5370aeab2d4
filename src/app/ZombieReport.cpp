/*
 * Adds the zombie figures to the run report. One walk over the scene counts the living, the bosses
 * among them and those standing in buildings, while the other totals are read from counters the
 * zombie classes keep. A scene with a HordeMode also gets a horde section, which reuses the living
 * count from the walk.
 */
#include "app/ReportSections.h"

#include "combat/NavObstacle.h"
#include "platform/Physics2D.h"
#include "platform/Scene.h"
#include "zombies/HordeMode.h"
#include "zombies/ZombieAI.h"
#include "zombies/ZombieCreator.h"

namespace sg {

void addZombieReport(nlohmann::ordered_json& r) {
    int64_t alive = 0, bosses = 0, inside = 0;
    // Zombies standing inside a building's footprint: none should, once the obstacles have
    // removed those born there.
    const uint32_t buildings = Physics2D::layerMask({"Scene"});
    Scene::current().forEachEntity(
        [&](Entity e) {
            // The tag alone makes an entity count as alive; ZombieAI matters only for the boss
            // check.
            if (!e.compareTag("Zombie")) return;
            ++alive;
            for (Collider2D* c : Physics2D::overlapPoint(e.position().xy(), buildings, false))
                if (c->entity().get<NavObstacle>()) {
                    ++inside;
                    // One hit is enough: a zombie where two footprints overlap still counts once.
                    break;
                }
            if (auto* ai = e.get<ZombieAI>())
                if (ai->IsBoss) ++bosses;
        },
        true);
    r["zombies_alive"] = alive;
    r["zombie_count"] = ZombieCreator::ZombieCount;
    r["zombies_spawned"] = ZombieAI::SpawnedCount;
    r["bosses_spawned"] = ZombieAI::BossSpawnedCount;
    r["bosses_alive"] = bosses;
    r["zombies_inside_buildings"] = inside;
    // The horde's wave and scores, in its own scene only.
    if (auto modes = Scene::current().findComponents<HordeMode>(true); !modes.empty()) {
        const HordeMode& h = *modes.front();
        nlohmann::ordered_json j;
        j["wave"] = h.Wave;
        j["cap"] = h.Cap;
        j["alive"] = alive;
        j["move_range"] = ZombieCreator::MoveRange;
        j["over"] = h.isOver;
        j["days"] = h.Days;
        j["kills"] = h.Kills;
        j["new_best"] = h.newBest;
        j["best_days"] = h.best.BestDays;
        j["best_kills"] = h.best.BestKills;
        j["runs"] = h.best.Runs;
        // Without a HordeMode the key is absent, not null.
        r["horde"] = j;
    }
}

} // namespace sg
