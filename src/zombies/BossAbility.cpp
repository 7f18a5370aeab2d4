/*
 * Instantiates an emitter pack at the boss's position and passes it the boss's horizontal scale,
 * whose sign gives the facing.
 */
#include "zombies/BossAbility.h"

#include "platform/Content.h"
#include "platform/Scene.h"
#include "zombies/ZombieCreator.h"
#include "zombies/ZombieGroup.h"

namespace sg {

void BossAbility::describe(TypeBuilder<BossAbility>& t) {
    t.field("ZombieEmitterGroup", &BossAbility::ZombieEmitterGroup)
        .rule("ZombieEmitterGroup", templateOf(&BossAbility::ZombieEmitterGroup, "ZombieGroup"))
        .field("EmitWhileBelow", &BossAbility::EmitWhileBelow, kNonNegative)
        .op("ZombieEmission", &BossAbility::ZombieEmission);
}

void BossAbility::ZombieEmission() {
    // With a limit of 300, a count of 299 still lets a pack out and 300 does not.
    if (EmitWhileBelow > 0 && ZombieCreator::ZombieCount >= EmitWhileBelow) return;
    zombieGroup = Scene::current().instantiate(ZombieEmitterGroup, entity().position(), 0);
    // The released zombies fly to the side the boss faces.
    if (auto* g = zombieGroup.get<ZombieGroup>()) g->A_EmitterFlip = entity().localScale().x;
}

} // namespace sg
