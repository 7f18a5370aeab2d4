/*
 * Colour arithmetic and whole-image copies on RGBA pixels whose colour is not premultiplied by
 * alpha. The image functions go through get, set and blend, which check bounds, so a source may
 * hang over an edge and is clipped.
 */
#include "Image.h"

#include <algorithm>
#include <cmath>

namespace sg::art {

namespace {
// Saturates instead of wrapping: 220 brightened by 1.25 gives 275, stored as 255.
uint8_t clamp8(float v) {
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0l, 255l));
}
} // namespace

Rgba shade(Rgba c, float f) {
    return {clamp8(c.r * f), clamp8(c.g * f), clamp8(c.b * f), c.a};
}

Rgba mix(Rgba a, Rgba b, float t) {
    // The difference is taken in int, so falling channels work: 200 to 100 at t = 0.25 gives 175.
    auto m = [t](uint8_t x, uint8_t y) { return clamp8(x + (y - x) * t); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

Rgba withAlpha(Rgba c, uint8_t a) {
    return {c.r, c.g, c.b, a};
}

Rgba desaturate(Rgba c, float amount) {
    float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    uint8_t g = clamp8(l);
    return mix(c, Rgba{g, g, g, c.a}, amount);
}

Rgba over(Rgba d, Rgba c) {
    if (c.a == 255 || d.a == 0) return c;
    if (c.a == 0) return d;
    float sa = c.a / 255.0f, da = d.a / 255.0f;
    // The early returns leave sa above zero, so the division by oa below is defined; it undoes the
    // alpha weighting.
    float oa = sa + da * (1 - sa);
    auto ch = [&](uint8_t s, uint8_t dd) { return clamp8((s * sa + dd * da * (1 - sa)) / oa); };
    return {ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), clamp8(oa * 255)};
}

void Image::blend(int x, int y, Rgba c) {
    if (!inside(x, y) || c.a == 0) return;
    Rgba& d = px_[idx(x, y)];
    d = over(d, c);
}

Image scaled(const Image& src, int k) {
    Image out(src.width() * k, src.height() * k);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            out.set(x, y, src.get(x / k, y / k));
    return out;
}

Image flippedH(const Image& src) {
    Image out(src.width(), src.height());
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            out.set(src.width() - 1 - x, y, src.get(x, y));
    return out;
}

void blit(Image& dst, const Image& src, int x, int y) {
    for (int sy = 0; sy < src.height(); ++sy)
        for (int sx = 0; sx < src.width(); ++sx)
            dst.blend(x + sx, y + sy, src.get(sx, sy));
}

// Unlike blit, transparent source pixels overwrite what was there.
void copyInto(Image& dst, const Image& src, int x, int y) {
    for (int sy = 0; sy < src.height(); ++sy)
        for (int sx = 0; sx < src.width(); ++sx)
            dst.set(x + sx, y + sy, src.get(sx, sy));
}

// Areas beyond the source come out transparent.
Image crop(const Image& src, int x, int y, int w, int h) {
    Image out(w, h);
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx)
            out.set(xx, yy, src.get(x + xx, y + yy));
    return out;
}

} // namespace sg::art
