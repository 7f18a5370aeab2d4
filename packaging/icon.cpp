// Writes the desktop icon: a zombie's head from the generated sprites, scaled up without
// smoothing onto a dark tile, as a 128 x 128 PNG.
#include "artgen/Generator.h"
#include "artgen/Png.h"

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
    // Only the drawn part of the sprite counts, not its transparent margin.
    int x0 = src.width(), y0 = src.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            if (src.get(x, y).a > 0) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    if (x1 < 0) x0 = y0 = 0, x1 = src.width() - 1, y1 = src.height() - 1;
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    const int scale = std::max(1, std::min((kSize - 2 * kMargin) / w, (kSize - 2 * kMargin) / h));
    const int ox = (kSize - w * scale) / 2, oy = (kSize - h * scale) / 2;
    for (int y = 0; y < h * scale; ++y)
        for (int x = 0; x < w * scale; ++x)
            icon.blend(ox + x, oy + y, src.get(x0 + x / scale, y0 + y / scale));

    const auto png = encodePng(icon);
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return out ? 0 : 1;
}
