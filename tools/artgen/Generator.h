#pragma once
// The whole asset build: every sprite and sound of the game, packed and written to a folder.
#include "Sounds.h"
#include "SpriteSet.h"

#include <filesystem>
#include <string>
#include <vector>

namespace sg::art {

struct GenerateSummary {
    size_t sprites = 0;
    size_t pages = 0;
    size_t sounds = 0;
};

// Every sprite, in a fixed order.
SpriteSet makeSprites();

// Writes atlas_<n>.png, atlas.json, sounds/*.wav and sounds.json into dir (created if needed).
// Same sources, same bytes: nothing depends on time, addresses or hash order.
GenerateSummary generateAssets(const std::filesystem::path& dir);

// Markdown list of every sprite and sound name, grouped by folder (the name up to its last '/').
std::string catalogueMarkdown();

} // namespace sg::art
