#pragma once
// The index of the generated sprite atlas (assets/atlas.json): which page holds each sprite,
// its rectangle in page pixels (y down) and its pivot (normalised, from the bottom-left).
#include "platform/base/Math.h"

#include <map>
#include <string>
#include <vector>

namespace sg {

struct SpriteRegion {
    int page = 0;
    int x = 0, y = 0, w = 0, h = 0;
    float pivotX = 0.5f, pivotY = 0.5f;
    bool tiled = false; // repeats edge to edge (ground, floors, wall runs)
    bool solid = false; // it and the texels around it fully opaque (set from the page pixels)
};

struct AtlasPage {
    std::string file; // relative to the asset folder
    int width = 0, height = 0;
};

class SpriteAtlas {
  public:
    // Reads dir/atlas.json; false (with a reason) when it is missing or unreadable.
    bool load(const std::string& dir, std::string& error);
    bool parse(const std::string& json, std::string& error);

    const SpriteRegion* find(const std::string& name) const;
    const std::vector<AtlasPage>& pages() const { return pages_; }
    float pixelsPerUnit() const { return ppu_; }
    size_t size() const { return sprites_.size(); }
    // The sprite's rectangle in page texture coordinates, origin bottom-left, y up: the form
    // mesh builders use (u0, v0) - (u1, v1).
    bool uvRect(const std::string& name, Vec2& uv0, Vec2& uv1) const;
    // Sets every region's `solid` to solid(region), once the page pixels are at hand.
    template <class F> void markSolid(F solid) {
        for (auto& [name, r] : sprites_)
            r.solid = solid(r);
    }

  private:
    std::vector<AtlasPage> pages_;
    std::map<std::string, SpriteRegion> sprites_;
    float ppu_ = 100;
};

} // namespace sg
