#include "zombies/BossAbility.h"

namespace sg {

void BossAbility::describe(TypeBuilder<BossAbility>& t) {
    t.field("ZombieEmitterGroup", &BossAbility::ZombieEmitterGroup)
        .op("ZombieEmission", &BossAbility::ZombieEmission);
}

void BossAbility::ZombieEmission() {}

} // namespace sg
