#pragma once
// The game's desktop icon, drawn from its own sprites.
#include "Image.h"
#include "SpriteSet.h"

namespace sg::art {

// A zombie's head on a dark tile with rounded corners, size x size pixels (at least 16). The head
// is enlarged without smoothing while it fits; a small icon averages it down instead.
Image makeIcon(const SpriteSet& sprites, int size);

} // namespace sg::art
