// Writes the desktop icon: a zombie's head from the generated sprites, scaled up without
// smoothing onto a dark tile, as a 128 x 128 PNG.
#include "Generator.h"
#include "Png.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
    using namespace sg::art;
    if (argc != 2) {
        std::fprintf(stderr, "usage: sg_icon OUT.png\n");
        return 2;
    }
    const SpriteSet sprites = makeSprites();
    const Sprite* head = sprites.find("zombie/big/male/head_night_0");
    if (!head) head = &sprites.sprites().front();
    const Image& src = head->image;

    constexpr int kSize = 128, kMargin = 12;
    Image icon(kSize, kSize);
    const Rgba tile = rgb(0x1e2326), rim = rgb(0x5a0e0e);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Rounded corners: outside a 16-pixel radius the tile stays transparent.
            const int dx = std::max({16 - x, x - (kSize - 17), 0});
            const int dy = std::max({16 - y, y - (kSize - 17), 0});
            const int d2 = dx * dx + dy * dy;
            if (d2 <= 256) icon.set(x, y, d2 >= 200 ? rim : tile);
        }
    const int scale = std::max(
        1, std::min((kSize - 2 * kMargin) / src.width(), (kSize - 2 * kMargin) / src.height()));
    const int ox = (kSize - src.width() * scale) / 2, oy = (kSize - src.height() * scale) / 2;
    for (int y = 0; y < src.height() * scale; ++y)
        for (int x = 0; x < src.width() * scale; ++x)
            icon.blend(ox + x, oy + y, src.get(x / scale, y / scale));

    const auto png = encodePng(icon);
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return out ? 0 : 1;
}
