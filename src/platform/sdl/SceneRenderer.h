#pragma once
// Draws the running scene each frame: the main camera's view of the world layers, then the
// interface camera's ("UICamera") view of the "UI" layer on top. Sprites come from the
// generated atlas (100 px to the world unit) and are batched per atlas page; texts are
// cached pictures; meshes come from MeshDraws providers.
#include "platform/base/Math.h"
#include "platform/sdl/Fonts.h"

#include <string>

namespace sg {

class SpriteAtlas;

class SceneRenderer {
  public:
    // Needs an open Display. A missing atlas is not an error: every sprite then draws as a
    // magenta placeholder. A font that cannot be opened is.
    static bool open(const std::string& assetDir, const FontFile& font, std::string& error);
    static void close();
    static bool isOpen();
    static void draw();

    static const SpriteAtlas& atlas();

    struct Stats {
        int sprites = 0;            // drawn
        int texts = 0;              // drawn
        int meshes = 0;             // drawn
        int culled = 0;             // outside the view
        int batches = 0;            // geometry calls
        int placeholders = 0;       // sprites missing from the atlas
        long long textPictures = 0; // text pictures made since opening
    };
    static const Stats& lastFrame();

    // Tint applied to renderers with the "Tint" material (wild survivors' look).
    static constexpr Color kTintMaterial{0.62f, 0.72f, 0.95f, 0.92f};
};

} // namespace sg
