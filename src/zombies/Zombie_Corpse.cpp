#include "zombies/Zombie_Corpse.h"

namespace sg {

void Zombie_Corpse::describe(TypeBuilder<Zombie_Corpse>& t) {
    t.field("BrokenProbability", &Zombie_Corpse::BrokenProbability)
        .field("BrokenForce", &Zombie_Corpse::BrokenForce)
        .op("Release", &Zombie_Corpse::Release);
}

void Zombie_Corpse::onStart() {
    invoke("Release", 2.0f);
}
void Zombie_Corpse::Release() {}

} // namespace sg
