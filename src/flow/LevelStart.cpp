#include "flow/LevelStart.h"

#include "flow/CursorMode.h"
#include "flow/GameControl.h"
#include "flow/GroupFigures.h"
#include "persistence/LevelSave.h"
#include "persistence/SaveStore.h"
#include "platform/Scene.h"
#include "presentation/DateFromGame.h"

#include <algorithm>

namespace sg {

std::string LevelStart::Prepare(int32_t level, bool noStory, bool initial) {
    SaveStore::Initialise();
    GameControl::IsGameOver = false;
    if (initial) GameControl::Level_initial = level;
    GameControl::Level = level;
    DateFromGame::Day = 1;
    DateFromGame::IsNight = false;
    GameControl::IsPeaceful = false;
    if (level == 0) {
        SaveStore::Save(nullptr, "GameControl");
        SaveStore::Save(nullptr, "SurvivorGroup");
    }
    CursorMode::_MouseType = MouseType::Game;
    return noStory ? "Level_" + std::to_string(level) : std::string("Story");
}

void LevelStart::StartLevel(int32_t level, bool noStory, bool initial) {
    Scene::current().loadScene(Prepare(level, noStory, initial));
}

std::string LevelStart::PrepareContinue() {
    SaveStore::Initialise();
    int32_t level = SaveStore::Load<Save_GameControl>("GameControl").Level;
    // After the last level only the end page is left; it leads to the statistics.
    if (level >= GameControl::MaxLevel) {
        Prepare(level, false, false);
        // The run ended in an earlier process: the statistics page after the end page shows it
        // from the group saved at the last exit, not from this process's empty counters.
        const auto g = SaveStore::Load<Save_SurvivorGroupInfo>("SurvivorGroup");
        if (!g.SurvivorGroup.empty()) {
            DateFromGame::Day = g.Day;
            GroupFigures::SurvivorCount =
                int32_t(std::min(g.SurvivorGroup.size(), kMaxGroupMembers));
            GroupFigures::DeathCount = g.DeathCount;
            GroupFigures::KillZombieCount = g.KillZombieCount;
            GroupFigures::KillBossCount = g.KillBossCount;
        }
        return "Story";
    }
    // Level 1 is saved both by a real level exit (with the group) and by the restart after
    // game over (without one); the group file tells them apart.
    bool saved = !SaveStore::Load<Save_SurvivorGroupInfo>("SurvivorGroup").SurvivorGroup.empty();
    return Prepare(level, true, level == 0 || !saved);
}

void LevelStart::Continue() {
    Scene::current().loadScene(PrepareContinue());
}

} // namespace sg
