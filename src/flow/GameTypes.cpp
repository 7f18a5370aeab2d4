#include "flow/GameTypes.h"

#include "combat/Health.h"
#include "flow/Const.h"
#include "flow/GameControl.h"
#include "flow/Steamworks_Kx.h"
#include "platform/Engine.h"
#include "presentation/DateFromGame.h"
#include "survivors/Mouse.h"
#include "survivors/SurvivorAttributes.h"
#include "survivors/SurvivorGroup.h"
#include "zombies/BossAbility.h"
#include "zombies/RandomMove.h"
#include "zombies/Z_ProfessionAppearance.h"
#include "zombies/ZombieAI.h"
#include "zombies/ZombieCreator.h"
#include "zombies/ZombieGroup.h"
#include "zombies/Zombie_Corpse.h"

namespace sg {

void registerGameTypes() {
    Engine::registerTypes();
    auto& r = TypeRegistry::instance();
    if (r.find("GameControl")) return;
    r.add<_Const>("_Const");
    r.add<_Enum>("_Enum");
    r.add<GameControl>("GameControl");
    r.add<TimeGame>("TimeGame");
    r.add<Steamworks_Kx>("Steamworks_Kx");
    r.add<SurvivorGroup>("SurvivorGroup");
    r.add<FoodReduce>("FoodReduce");
    r.add<UI_Population>("UI_Population");
    r.add<Animal>("Animal");
    r.add<Health>("Health");
    r.add<SurvivorAttributes>("SurvivorAttributes");
    r.add<Mouse>("Mouse");
    r.add<DateFromGame>("DateFromGame");
    r.add<NightChange>("NightChange");
    r.add<ZombieAI>("ZombieAI");
    r.add<RandomMove>("RandomMove");
    r.add<ZombieGroup>("ZombieGroup");
    r.add<ZombieCreator>("ZombieCreator");
    r.add<BossAbility>("BossAbility");
    r.add<Z_ProfessionAppearance>("Z_ProfessionAppearance");
    r.add<Zombie_Corpse>("Zombie_Corpse");
}

void resetRunState() {
    GameControl::resetRunState();
    TimeGame::instance = nullptr;
    SurvivorGroup::resetRunState();
    DateFromGame::resetRunState();
    Mouse::_MouseType = MouseType::Game;
    Steamworks_Kx::clearReported();
    ZombieCreator::resetRunState();
    ZombieAI::resetRunState();
}

} // namespace sg
