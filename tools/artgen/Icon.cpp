#include "Icon.h"

#include <algorithm>
#include <cmath>

namespace sg::art {

namespace {
// The drawn part of a sprite, without its transparent margin.
Image trimmed(const Image& src) {
    int x0 = src.width(), y0 = src.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            if (src.get(x, y).a > 0) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    if (x1 < 0) return src;
    return crop(src, x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

// Shrinks src to fit within box x box by averaging each target pixel's share of the source,
// colours weighted by their alpha so that transparent pixels do not darken the edges.
Image shrunk(const Image& src, int box) {
    const double f = double(box) / std::max(src.width(), src.height());
    const int w = std::max(1, int(std::lround(src.width() * f)));
    const int h = std::max(1, int(std::lround(src.height() * f)));
    Image out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sx0 = x * src.width() / w, sx1 = std::max(sx0 + 1, (x + 1) * src.width() / w);
            const int sy0 = y * src.height() / h,
                      sy1 = std::max(sy0 + 1, (y + 1) * src.height() / h);
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx) {
                    const Rgba c = src.get(sx, sy);
                    r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
                }
            const int n = (sx1 - sx0) * (sy1 - sy0);
            if (a > 0)
                out.set(x, y,
                        {uint8_t(std::lround(r / a)), uint8_t(std::lround(g / a)),
                         uint8_t(std::lround(b / a)), uint8_t(std::lround(a / n))});
        }
    return out;
}
} // namespace

Image makeIcon(const SpriteSet& sprites, int size) {
    const Sprite* head = sprites.find("zombie/big/male/head_night_0");
    if (!head) head = &sprites.sprites().front();
    Image icon(size, size);
    const Rgba tile = rgb(0x1e2326), rim = rgb(0x5a0e0e);
    // Rounded corners of an eighth of the size, with a dark red rim of a sixty-fourth.
    const double radius = size / 8.0, rimWidth = std::max(1.0, size / 64.0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double cx = std::clamp(x + 0.5, radius, size - radius);
            const double cy = std::clamp(y + 0.5, radius, size - radius);
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            const double edge = std::min({x + 0.5, y + 0.5, size - x - 0.5, size - y - 0.5});
            if (d > radius) continue;
            icon.set(x, y, radius - d < rimWidth || edge < rimWidth ? rim : tile);
        }
    const Image src = trimmed(head->image);
    const int box = size - 2 * std::max(1, size * 3 / 32);
    const int scale = std::min(box / src.width(), box / src.height());
    const Image face = scale >= 1 ? scaled(src, scale) : shrunk(src, box);
    blit(icon, face, (size - face.width()) / 2, (size - face.height()) / 2);
    return icon;
}

} // namespace sg::art
