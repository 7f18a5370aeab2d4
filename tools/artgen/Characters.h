#pragma once
// Survivors, professions, zombies, elites, bosses and the dog.
//
// Roles are cut-out figures: a head, an upper body and one leg picture used for both legs, so the
// game's animations can swing the parts. Zombies add two arm pictures held forward. Every part is
// drawn facing right; the game mirrors a role by its horizontal scale.
#include "SpriteSet.h"

namespace sg::art {

void addCharacters(SpriteSet& set);

} // namespace sg::art
