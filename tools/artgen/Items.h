#pragma once
#include "SpriteSet.h"

namespace sg::art {

void addItems(SpriteSet& set);

} // namespace sg::art
