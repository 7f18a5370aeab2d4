#include "game/GameTypes.h"

#include "combat/CombatTypes.h"
#include "flow/FlowTypes.h"
#include "game/LevelSaveAnswer.h"
#include "game/PickupRolesAnswer.h"
#include "persistence/LevelSave.h"
#include "persistence/PersistenceTypes.h"
#include "platform/Engine.h"
#include "presentation/PresentationTypes.h"
#include "props/Pickup.h"
#include "props/PropTypes.h"
#include "survivors/SurvivorTypes.h"
#include "world/WorldTypes.h"
#include "zombies/ZombieTypes.h"

namespace sg {

void registerGameTypes() {
    Engine::registerTypes();
    registerFlowTypes();
    registerPresentationTypes();
    registerPersistenceTypes();
    registerPropTypes();
    registerWorldTypes();
    registerSurvivorTypes();
    registerZombieTypes();
    registerCombatTypes();
    Pickup::Roles = &pickupRolesAnswer();
    LevelSave::Roles = &levelSaveAnswer();
}

void resetRunState() {
    resetFlowRunState();
    resetPresentationRunState();
    resetPropRunState();
    resetWorldRunState();
    resetSurvivorRunState();
    resetZombieRunState();
    resetCombatRunState();
}

} // namespace sg
