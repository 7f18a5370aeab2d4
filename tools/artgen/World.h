#pragma once
// The town and the rooms: ground tiles, buildings of every kind and size, room floors, walls and
// furniture, and outdoor props.
#include "SpriteSet.h"

namespace sg::art {

void addWorld(SpriteSet& set);

} // namespace sg::art
