#pragma once
// The sprite atlas that code building meshes from sprites reads (the authoring tools, the window
// and tests). The atlas lives with the window's drawing; whoever loads it hands it over here, so
// it is read once and code without a window never links the atlas reader.
#include "platform/sdl/SpriteAtlas.h"

#include <string>

namespace sg {

// A sprite as mesh builders need it: its rectangle and pivot, and the page it lies on.
struct SpriteInfo {
    std::string name;
    SpriteRegion region;
    AtlasPage page;
};

class SpriteLookup {
  public:
    // Null forgets the atlas. The atlas must outlive its use here. Inline, so the atlas reader
    // is linked only by the code that owns one.
    static void use(const SpriteAtlas* atlas) { install(atlas, atlas ? &findIn : nullptr); }
    static bool available();
    // False without an atlas, or when it has no sprite of that name.
    static bool find(const std::string& name, SpriteInfo& out);

  private:
    using Finder = bool (*)(const SpriteAtlas&, const std::string&, SpriteInfo&);
    static void install(const SpriteAtlas* atlas, Finder finder);
    static bool findIn(const SpriteAtlas& a, const std::string& name, SpriteInfo& out) {
        const SpriteRegion* r = a.find(name);
        if (!r || r->page < 0 || size_t(r->page) >= a.pages().size()) return false;
        out = {name, *r, a.pages()[size_t(r->page)]};
        return true;
    }
};

} // namespace sg
