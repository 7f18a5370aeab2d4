#pragma once
#include "SpriteSet.h"

namespace sg::art {

void addInterface(SpriteSet& set);

} // namespace sg::art
