#pragma once
// What the window need not draw because something opaque is drawn over it later: the
// software rasteriser of a virtual display pays for every pixel it fills, and the ground is
// laid in layers (grass under the plaza under the streets).
//
// The rule: a piece whose screen box lies inside the box of a solid piece drawn after it in
// the same list is skipped. A solid piece is an unrotated sprite whose atlas region and the
// ring of texels around it are fully opaque, drawn at full alpha with the usual blending, so
// every pixel it covers is its own whatever lay beneath. Its box is shrunk by a pixel on each
// side, so rounding at its edges never uncovers what was skipped.
#include "platform/base/Math.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sg {

struct ScreenBox {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0; // pixels, x0 <= x1 and y0 <= y1
};

class Occluders {
  public:
    static constexpr float kMinArea = 64.0f * 64.0f; // smaller solid pieces hide too little
    static constexpr size_t kMax = 32;               // the largest are kept

    void clear();
    // A solid piece at place `at` in the draw list covering `box` (already clipped to the
    // screen); small ones are ignored.
    void add(ScreenBox box, size_t at);
    // Sorts what was added; call once before asking.
    void seal();
    // Whether a piece at place `at` covering `box` is hidden by a solid piece drawn later.
    bool hides(const ScreenBox& box, size_t at) const {
        if (at >= last_) return false;
        for (const Entry& e : entries_)
            if (e.at > at && box.x0 >= e.box.x0 && box.x1 <= e.box.x1 && box.y0 >= e.box.y0 &&
                box.y1 <= e.box.y1)
                return true;
        return false;
    }

  private:
    struct Entry {
        ScreenBox box;
        size_t at = 0;
        float area = 0;
    };
    std::vector<Entry> entries_;
    size_t last_ = 0; // the latest place of any entry: nothing at or after it is hidden
};

// Whether a region of an RGBA picture (4 bytes a pixel, alpha last) and the ring of pixels
// around it are fully opaque: linear filtering reads up to half a texel past the region's
// edge. A region on the picture's border is never solid.
bool solidRegion(const uint8_t* rgba, int pitch, int width, int height, int x, int y, int w, int h);

// The world rectangle a view shows.
struct WorldRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Whether a picture w x h (local units) about its pivot (normalised, from the bottom-left),
// placed with origin o and axes ax, ay, surely lies wholly outside the rectangle: a horde
// mostly out of view is then never listed, sorted or shaped. The bound holds whatever the
// placement's turn, mirror or stretch; a picture that only might lie outside is kept.
bool surelyOutside(Vec2 o, Vec2 ax, Vec2 ay, float w, float h, float pivotX, float pivotY,
                   const WorldRect& view);

} // namespace sg
