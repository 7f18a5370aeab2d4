#include "app/ReportSections.h"

#include "platform/Scene.h"
#include "zombies/ZombieAI.h"
#include "zombies/ZombieCreator.h"

namespace sg {

void addZombieReport(nlohmann::ordered_json& r) {
    int64_t alive = 0, bosses = 0;
    Scene::current().forEachEntity(
        [&](Entity e) {
            if (!e.compareTag("Zombie")) return;
            ++alive;
            if (auto* ai = e.get<ZombieAI>())
                if (ai->IsBoss) ++bosses;
        },
        true);
    r["zombies_alive"] = alive;
    r["zombie_count"] = ZombieCreator::ZombieCount;
    r["zombies_spawned"] = ZombieAI::SpawnedCount;
    r["bosses_spawned"] = ZombieAI::BossSpawnedCount;
    r["bosses_alive"] = bosses;
}

} // namespace sg
