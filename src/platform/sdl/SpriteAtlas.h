#pragma once
// The index of the generated sprite atlas (assets/atlas.json): which page holds each sprite,
// its rectangle in page pixels (y down) and its pivot (normalised, from the bottom-left).
#include "platform/base/Math.h"

#include <cstdint>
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
    // The part worth drawing, in region pixels from its top-left (set from the page pixels;
    // vw == 0: all of it). See visibleBox.
    int vx = 0, vy = 0, vw = 0, vh = 0;
};

// The part of a region of an RGBA picture (4 bytes a pixel, alpha last) that can show: the box
// of its texels with any alpha, grown by one texel within the region, since linear filtering
// reads up to a texel past a visible one. Every pixel a quad of the region fills outside that
// box is fully transparent, so a quad cut to it looks the same and fills fewer pixels.
// Coordinates are relative to the region; all zero when nothing of it shows.
struct PixelBox {
    int x = 0, y = 0, w = 0, h = 0;
};
PixelBox visibleBox(const uint8_t* rgba, int pitch, int x, int y, int w, int h);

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
    // Sets every region's visible box to visible(region), a PixelBox.
    template <class F> void markVisible(F visible) {
        for (auto& [name, r] : sprites_) {
            const PixelBox b = visible(r);
            r.vx = b.x;
            r.vy = b.y;
            r.vw = b.w;
            r.vh = b.h;
        }
    }

  private:
    std::vector<AtlasPage> pages_;
    std::map<std::string, SpriteRegion> sprites_;
    float ppu_ = 100;
};

} // namespace sg
