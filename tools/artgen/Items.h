#pragma once
// Pickups (food, medicine, ammunition), weapons on the ground and in hand, projectiles, muzzle
// flashes, explosions, hit, healing and level-up effects, corpse debris and blood stains.
#include "SpriteSet.h"

namespace sg::art {

void addItems(SpriteSet& set);

} // namespace sg::art
