#pragma once
// Drawing on a logical pixel grid. Sprites are drawn at half their final size and doubled, which
// gives the game its chunky 2x2 look.
#include "Image.h"
#include "Rng.h"

#include <vector>

namespace sg::art {

struct Pt {
    float x = 0, y = 0;
};

class Canvas {
  public:
    enum class Mode {
        Over,   // composite over what is there
        Inside, // paint only where the canvas is already opaque, keeping the silhouette
        Erase   // clear to transparent
    };

    Canvas(int w, int h) : img_(w, h) {}
    explicit Canvas(Image img) : img_(std::move(img)) {}

    int width() const { return img_.width(); }
    int height() const { return img_.height(); }
    const Image& image() const { return img_; }
    Image& image() { return img_; }
    void setMode(Mode m) { mode_ = m; }
    Mode mode() const { return mode_; }

    void plot(int x, int y, Rgba c);
    void rect(int x, int y, int w, int h, Rgba c);
    void frame(int x, int y, int w, int h, Rgba c);
    // Pixels whose centres lie in [x0, x1) x [y0, y1); for geometry scaled by fractions.
    void box(float x0, float y0, float x1, float y1, Rgba c);
    void hline(int x0, int x1, int y, Rgba c) { rect(x0, y, x1 - x0 + 1, 1, c); }
    void vline(int x, int y0, int y1, Rgba c) { rect(x, y0, 1, y1 - y0 + 1, c); }
    // Filled ellipse; the centre and radii are in pixel units, pixel centres are tested.
    void ellipse(float cx, float cy, float rx, float ry, Rgba c);
    void circle(float cx, float cy, float r, Rgba c) { ellipse(cx, cy, r, r, c); }
    // Ring between radii r0 and r1.
    void ring(float cx, float cy, float r0, float r1, Rgba c);
    // Filled wedge of a circle between two angles (degrees, counter-clockwise from +x, y up).
    void pie(float cx, float cy, float r, float a0, float a1, Rgba c);
    void line(float x0, float y0, float x1, float y1, Rgba c, float width = 1);
    void polygon(const std::vector<Pt>& pts, Rgba c);
    // Rounded rectangle with corner radius r.
    void roundRect(int x, int y, int w, int h, int r, Rgba c);

    // Random single pixels in a rectangle (only where the mode allows).
    void speckle(int x, int y, int w, int h, Rgba c, float density, Rng& rng);
    // Ordered-dither band: paints c with the given coverage 0..1 in a 4x4 Bayer pattern.
    void dither(int x, int y, int w, int h, Rgba c, float coverage);

    // Dark edge around the silhouette: each transparent pixel next to an opaque one takes the
    // darkened colour of that neighbour (a selective outline reads better than flat black).
    void outline(float darkness = 0.35f, bool diagonals = false);
    void outlineWith(Rgba c, bool diagonals = false);
    // Lights or darkens opaque pixels whose neighbour in direction (dx, dy) is transparent.
    void rim(int dx, int dy, float factor);

    // Final sprite image at two screen pixels per logical pixel.
    Image result(int scale = 2) const { return scaled(img_, scale); }

  private:
    void put(int x, int y, Rgba c);
    Image img_;
    Mode mode_ = Mode::Over;
};

} // namespace sg::art
