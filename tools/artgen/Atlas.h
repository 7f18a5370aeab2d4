#pragma once
// Packs sprites into texture pages and writes the pages and their index.
#include "Image.h"
#include "SpriteSet.h"

#include <filesystem>
#include <string>
#include <vector>

namespace sg::art {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct Placement {
    int page = 0;
    int x = 0, y = 0; // top-left of the sprite's pixels on its page (y down)
};

struct PackResult {
    std::vector<Placement> placements; // parallel to the input sizes
    std::vector<Rect> pages;           // page sizes (x, y are 0)
};

// Skyline packing of w x h boxes, each grown by `padding` on every side, into pages of at most
// pageSize x pageSize. Boxes are placed tallest first, ties broken by the given order, so the
// result depends only on the input. The last page is cut to the smallest power of two height
// that holds it. Throws std::invalid_argument for a box that cannot fit on a page.
PackResult pack(const std::vector<Rect>& sizes, int pageSize, int padding);

struct Atlas {
    std::vector<Image> pages;
    std::vector<Placement> placements; // parallel to the sprite set
};

Atlas buildAtlas(const SpriteSet& set, int pageSize = 2048, int padding = 2);

// Writes atlas_<n>.png for every page and atlas.json, the index: page files and sizes,
// pixels per unit, and per sprite its page file, rectangle and pivot, plus the sorted list of
// names. An alias gets a copy of its target's entry and is listed under "aliases", not "names".
void writeAtlas(const SpriteSet& set, const Atlas& atlas, const std::filesystem::path& dir);

} // namespace sg::art
