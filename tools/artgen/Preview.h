#pragma once
// Contact sheets for looking at the art: roles assembled from their parts with the documented
// part offsets, and every sprite on a neutral background. Not part of the game's assets.
#include "SpriteSet.h"

#include <filesystem>

namespace sg::art {

void writePreviews(const SpriteSet& set, const std::filesystem::path& dir);

} // namespace sg::art
