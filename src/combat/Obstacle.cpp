/*
 * Both contact callbacks share one tag check: a zombie leaves through removeZombie, which also
 * corrects the live count and the target list, a wild survivor is just destroyed, and a role with
 * another tag is ignored.
 */
#include "combat/Obstacle.h"

#include "combat/Range_GetZombies.h"
#include "flow/Const.h"
#include "platform/Physics2D.h"
#include "zombies/ZombieCreator.h"

namespace sg {

void Obstacle::removeZombie(Entity zombie) {
    if (!zombie.valid()) return;
    ZombieCreator::ZombieCount -= 1;
    if (ZombieRemoved) ZombieRemoved(zombie);
    // Takes off one entry only; further entries of a zombie listed by several volumes go at a
    // sensor's next physics step, once the entity is invalid.
    Range_GetZombies::remove(zombie);
    zombie.destroy();
}

namespace {
void swallow(Entity other) {
    if (other.compareTag(_Const::ZOMBIE))
        Obstacle::removeZombie(other);
    else if (other.compareTag(_Const::WILD_SRVIVOR))
        other.destroy();
}
} // namespace

void Obstacle::onTriggerEnter(const TriggerInfo& info) {
    swallow(info.other);
}

void Obstacle::onCollisionEnter(const TriggerInfo& info) {
    swallow(info.other);
}

} // namespace sg
