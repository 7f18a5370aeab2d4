/*
 * Takes health from what a projectile touches and removes the projectile when it is spent. onStart
 * fixes the point from which onFrame measures the flight. Explosions skip the contact damage and,
 * unless told to stay, lose their circle collider after a short delay.
 */
#include "combat/ATK.h"

#include "combat/Health.h"
#include "flow/Ranges.h"
#include "platform/Physics2D.h"
#include "platform/Scene.h"

namespace sg {

void ATK::describe(TypeBuilder<ATK>& t) {
    t.field("IsExplode", &ATK::IsExplode)
        .field("Value", &ATK::Value, kAttack)
        .field("IsZombieATK", &ATK::IsZombieATK)
        .field("Piercer", &ATK::Piercer)
        .field("destroyDistance", &ATK::destroyDistance, kNonNegative)
        .field("DontDestory", &ATK::DontDestory)
        .op("Explode", &ATK::Explode);
}

void ATK::onStart() {
    originPostion = entity().position().xy();
    if (IsExplode && !DontDestory) invoke("Explode", 0.1f);
}

void ATK::onFrame() {
    if (destroyDistance == 0) return;
    // This is the straight line from the start, not the length of the path flown.
    if (Vec2::distance(entity().position().xy(), originPostion) > destroyDistance)
        entity().destroy();
}

void ATK::onTriggerEnter(const TriggerInfo& info) {
    if (IsExplode) return; // explosions hurt through the victims' own intake
    Entity other = info.other;
    if (!other.compareTag(IsZombieATK ? "Survivor" : "Zombie")) return;
    Health* h = other.get<Health>();
    // A tagged entity without Health neither takes damage nor stops the projectile.
    if (!h) return;
    h->Value -= Value;
    if (!Piercer) entity().destroy();
}

void ATK::Explode() {
    // The damage volume lives for the first 0.1 s only.
    if (auto* c = get<CircleCollider2D>()) Scene::current().destroy(c);
}

} // namespace sg
