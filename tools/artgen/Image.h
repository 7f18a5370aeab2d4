#pragma once
// RGBA pixels and whole-image operations (scaling, blitting, flipping).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sg::art {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Rgba&) const = default;
};

// 0xRRGGBB, opaque.
constexpr Rgba rgb(uint32_t hex, uint8_t a = 255) {
    return {static_cast<uint8_t>(hex >> 16), static_cast<uint8_t>(hex >> 8),
            static_cast<uint8_t>(hex), a};
}
// Brightness factor, 1 = unchanged; keeps alpha.
Rgba shade(Rgba c, float f);
// Linear blend from a (t = 0) to b (t = 1), alpha included.
Rgba mix(Rgba a, Rgba b, float t);
Rgba withAlpha(Rgba c, uint8_t a);
// Source-over compositing of src onto dst.
Rgba over(Rgba dst, Rgba src);
// Grey of the same luminance blended in by amount.
Rgba desaturate(Rgba c, float amount);

class Image {
  public:
    Image() = default;
    Image(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h) {}

    int width() const { return w_; }
    int height() const { return h_; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    // Transparent outside the image, so neighbourhood scans need no bounds checks.
    Rgba get(int x, int y) const { return inside(x, y) ? px_[idx(x, y)] : Rgba{}; }
    void set(int x, int y, Rgba c) {
        if (inside(x, y)) px_[idx(x, y)] = c;
    }
    // Source-over compositing.
    void blend(int x, int y, Rgba c);
    const std::vector<Rgba>& pixels() const { return px_; }
    std::vector<Rgba>& pixels() { return px_; }

  private:
    size_t idx(int x, int y) const { return static_cast<size_t>(y) * w_ + x; }
    int w_ = 0, h_ = 0;
    std::vector<Rgba> px_;
};

// Nearest-neighbour enlargement: every pixel becomes a k x k block.
Image scaled(const Image& src, int k);
Image flippedH(const Image& src);
// Composites src over dst with its top-left corner at (x, y).
void blit(Image& dst, const Image& src, int x, int y);
// Plain copy (no blending) of src into dst at (x, y).
void copyInto(Image& dst, const Image& src, int x, int y);
Image crop(const Image& src, int x, int y, int w, int h);

} // namespace sg::art
