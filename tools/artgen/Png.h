#pragma once
// PNG encoding of RGBA images (8 bits per channel, colour type 6, no interlace), by libpng.
#include "Image.h"

#include <cstdint>
#include <vector>

namespace sg::art {

std::vector<uint8_t> encodePng(const Image& img);

} // namespace sg::art
