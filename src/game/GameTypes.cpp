/*
 * Prepares the process for a run and puts run state back between runs of the tests. Registration
 * takes the engine's types first and then each folder's, points three lower interfaces at their
 * answers, and checks these last, since the check can pass only once they are set.
 */
#include "game/GameTypes.h"

#include "flow/Answer.h"

#include "combat/CombatTypes.h"
#include "flow/FlowTypes.h"
#include "game/IndoorRolesAnswer.h"
#include "game/LevelSaveAnswer.h"
#include "game/PickupRolesAnswer.h"
#include "game/PointerDriver.h"
#include "persistence/LevelSave.h"
#include "persistence/PersistenceTypes.h"
#include "platform/Engine.h"
#include "presentation/PresentationTypes.h"
#include "props/Pickup.h"
#include "props/PickupRoles.h"
#include "props/PropTypes.h"
#include "settings/SettingsTypes.h"
#include "survivors/SurvivorTypes.h"
#include "world/IndoorCreator.h"
#include "world/IndoorRoles.h"
#include "world/WorldTypes.h"
#include "zombies/ZombieTypes.h"

namespace sg {

void registerGameTypes() {
    Engine::registerTypes();
    registerFlowTypes();
    registerPresentationTypes();
    registerSettingsTypes();
    registerPersistenceTypes();
    registerPropTypes();
    registerWorldTypes();
    registerSurvivorTypes();
    registerZombieTypes();
    registerCombatTypes();
    // The cross-tier answers: each lower folder's interface, answered here where every side is
    // known (flow/Answer.h).
    Pickup::Roles = &pickupRolesAnswer();
    IndoorCreator::Roles = &indoorRolesAnswer();
    LevelSave::Roles = &levelSaveAnswer();
    requireAnswers();
}

void requireAnswers() {
    // The returned interfaces are dropped, as the calls are made for their check alone; a further
    // answer needs its own call here.
    pickupRoles();
    indoorRoles();
    levelSaveRoles();
}

void resetRunState() {
    resetFlowRunState();
    resetPresentationRunState();
    resetSettingsRunState();
    resetPropRunState();
    resetWorldRunState();
    resetSurvivorRunState();
    resetZombieRunState();
    resetCombatRunState();
    // Of the three answers only this one holds state between calls: the mover settings kept during
    // a transfer.
    resetIndoorRolesAnswer();
    PointerDriver::reset();
}

} // namespace sg
