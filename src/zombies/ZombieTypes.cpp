/*
 * Enters the zombie components in the shared TypeRegistry by name, and passes a reset on to the
 * three types whose static state is cleared here.
 */
#include "zombies/ZombieTypes.h"

#include "platform/Reflect.h"
#include "zombies/BossAbility.h"
#include "zombies/HordeMode.h"
#include "zombies/RandomMove.h"
#include "zombies/Z_ProfessionAppearance.h"
#include "zombies/ZombieAI.h"
#include "zombies/ZombieCreator.h"
#include "zombies/ZombieGroup.h"
#include "zombies/Zombie_Corpse.h"

namespace sg {

void registerZombieTypes() {
    auto& r = TypeRegistry::instance();
    // ZombieAI is added first and stands for the whole list: once it is found, the other seven
    // types are skipped too.
    if (r.find("ZombieAI")) return;
    r.add<ZombieAI>("ZombieAI");
    r.add<RandomMove>("RandomMove");
    r.add<ZombieGroup>("ZombieGroup");
    r.add<ZombieCreator>("ZombieCreator");
    r.add<BossAbility>("BossAbility");
    r.add<Z_ProfessionAppearance>("Z_ProfessionAppearance");
    r.add<Zombie_Corpse>("Zombie_Corpse");
    r.add<HordeMode>("HordeMode");
}

void resetZombieRunState() {
    ZombieCreator::resetRunState();
    ZombieAI::resetRunState();
    Zombie_Corpse::resetRunState();
}

} // namespace sg
