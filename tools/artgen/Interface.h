#pragma once
// Cursors, counters, the day and night dial, health bars, badges, minimap, banners, controls,
// the title and the story pictures.
#include "SpriteSet.h"

namespace sg::art {

void addInterface(SpriteSet& set);

} // namespace sg::art
