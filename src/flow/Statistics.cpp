#include "flow/Statistics.h"

#include "flow/CursorMode.h"
#include "flow/GroupFigures.h"
#include "persistence/SaveStore.h"
#include "platform/Rendering.h"
#include "presentation/DateFromGame.h"

#include <string>

namespace sg {

void Statistics::describe(TypeBuilder<Statistics>& t) {
    t.field("DaysCount", &Statistics::DaysCount)
        .field("SurvivorCount", &Statistics::SurvivorCount)
        .field("DeathCount", &Statistics::DeathCount)
        .field("KillZombieCount", &Statistics::KillZombieCount)
        .field("KillBossCount", &Statistics::KillBossCount);
}

void Statistics::onStart() {
    CursorMode::_MouseType = MouseType::Function;
    // The run is over once its numbers show: the saved level 5 would send Continue back to
    // the end page, so the saved run goes and the menu's Continue is grey from here on.
    SaveStore::Save(nullptr, "GameControl");
    SaveStore::Save(nullptr, "SurvivorGroup");
    // The run state the last level left.
    const std::pair<Entity, int32_t> shown[] = {
        {DaysCount, DateFromGame::Day},
        {SurvivorCount, GroupFigures::SurvivorCount},
        {DeathCount, GroupFigures::DeathCount},
        {KillZombieCount, GroupFigures::KillZombieCount},
        {KillBossCount, GroupFigures::KillBossCount},
    };
    for (const auto& [e, n] : shown)
        if (e.valid())
            if (TextMesh* t = e.get<TextMesh>()) t->text = std::to_string(n);
}

} // namespace sg
