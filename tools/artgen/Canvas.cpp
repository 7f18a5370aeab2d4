/*
 * Draws pixel shapes onto one image. Every shape works out which pixels it covers and sends them
 * through put(), which clips to the image and applies the current mode, so shapes need no bounds
 * checks of their own. The outline and rim passes skip put() and the mode: they read a copy of the
 * image and write to the original, and so belong after the shapes they are meant to follow.
 * Coordinates grow downwards and a pixel's centre lies at +0.5.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace sg::art {

void Canvas::put(int x, int y, Rgba c) {
    if (!img_.inside(x, y)) return;
    switch (mode_) {
    case Mode::Over:
        img_.blend(x, y, c);
        break;
    case Mode::Inside: {
        Rgba d = img_.get(x, y);
        // Inside mode paints only where something is already drawn.
        if (d.a == 0) return;
        // The blend treats the old pixel as opaque and then puts its alpha back, so the colour
        // changes but the silhouette does not: a pixel with alpha 128 still has 128.
        Rgba r = over(withAlpha(d, 255), c);
        r.a = d.a;
        img_.set(x, y, r);
        break;
    }
    case Mode::Erase:
        // The colour is ignored; any covered pixel becomes fully transparent.
        img_.set(x, y, Rgba{});
        break;
    }
}

void Canvas::plot(int x, int y, Rgba c) {
    put(x, y, c);
}

void Canvas::rect(int x, int y, int w, int h, Rgba c) {
    // put() would clip anyway, but limiting the loops saves walking large areas off the canvas.
    for (int yy = std::max(0, y); yy < std::min(height(), y + h); ++yy)
        for (int xx = std::max(0, x); xx < std::min(width(), x + w); ++xx)
            put(xx, yy, c);
}

void Canvas::box(float x0, float y0, float x1, float y1, Rgba c) {
    // Takes the pixels whose centres lie from x0 up to but not including x1: 0.5 to 2.5 gives
    // pixels 0 and 1. Boxes that share an edge therefore neither overlap nor leave a gap.
    int ix0 = static_cast<int>(std::ceil(x0 - 0.5f)), ix1 = static_cast<int>(std::ceil(x1 - 0.5f));
    int iy0 = static_cast<int>(std::ceil(y0 - 0.5f)), iy1 = static_cast<int>(std::ceil(y1 - 0.5f));
    rect(ix0, iy0, ix1 - ix0, iy1 - iy0, c);
}

void Canvas::frame(int x, int y, int w, int h, Rgba c) {
    if (w <= 0 || h <= 0) return;
    rect(x, y, w, 1, c);
    // A frame one pixel high has a single row; drawing it again would blend a translucent colour
    // twice.
    if (h > 1) rect(x, y + h - 1, w, 1, c);
    // The sides leave out the top and bottom rows so corners are painted once. For h of 1 or 2 the
    // height is zero or less and rect() draws nothing.
    rect(x, y + 1, 1, h - 2, c);
    if (w > 1) rect(x + w - 1, y + 1, 1, h - 2, c);
}

void Canvas::ellipse(float cx, float cy, float rx, float ry, Rgba c) {
    if (rx <= 0 || ry <= 0) return;
    int x0 = static_cast<int>(std::floor(cx - rx)), x1 = static_cast<int>(std::ceil(cx + rx));
    int y0 = static_cast<int>(std::floor(cy - ry)), y1 = static_cast<int>(std::ceil(cy + ry));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Scaling by the radii turns the ellipse into a unit circle, which is why zero radii
            // are refused above.
            float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            if (dx * dx + dy * dy <= 1.0f) put(x, y, c);
        }
}

void Canvas::ring(float cx, float cy, float r0, float r1, Rgba c) {
    int x0 = static_cast<int>(std::floor(cx - r1)), x1 = static_cast<int>(std::ceil(cx + r1));
    int y0 = static_cast<int>(std::floor(cy - r1)), y1 = static_cast<int>(std::ceil(cy + r1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            float d = std::sqrt(dx * dx + dy * dy);
            // Both edges are included, and an r0 of 0 gives a full disc.
            if (d >= r0 && d <= r1) put(x, y, c);
        }
}

void Canvas::pie(float cx, float cy, float r, float a0, float a1, Rgba c) {
    int x0 = static_cast<int>(std::floor(cx - r)), x1 = static_cast<int>(std::ceil(cx + r));
    int y0 = static_cast<int>(std::floor(cy - r)), y1 = static_cast<int>(std::ceil(cy + r));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // y is flipped, so angles grow anticlockwise from the right and 90 points up.
            float dx = x + 0.5f - cx, dy = cy - (y + 0.5f);
            if (dx * dx + dy * dy > r * r) continue;
            float a = std::atan2(dy, dx) * 57.2957795f;
            // atan2 gives -180 to 180; this shifts it to 0 to 360, the range a0 and a1 must use.
            if (a < 0) a += 360;
            // A start greater than the end wraps through 0: 350 to 10 covers 350 to 360 and 0 to
            // 10.
            bool in = a0 <= a1 ? (a >= a0 && a <= a1) : (a >= a0 || a <= a1);
            if (in) put(x, y, c);
        }
}

void Canvas::line(float x0, float y0, float x1, float y1, Rgba c, float width) {
    float dx = x1 - x0, dy = y1 - y0;
    // Stepping along the longer axis moves at most one pixel at a time, so the line has no gaps.
    float len = std::max(std::abs(dx), std::abs(dy));
    // At least one step keeps the division below valid when both ends are the same point.
    int steps = std::max(1, static_cast<int>(std::ceil(len)));
    // Walk the line and stamp a square per step; the visited set avoids double blending.
    std::vector<std::pair<int, int>> done;
    for (int i = 0; i <= steps; ++i) {
        float t = static_cast<float>(i) / steps;
        float px = x0 + dx * t, py = y0 + dy * t;
        if (width <= 1) {
            int ix = static_cast<int>(std::floor(px + 0.5f)),
                iy = static_cast<int>(std::floor(py + 0.5f));
            if (std::find(done.begin(), done.end(), std::make_pair(ix, iy)) == done.end()) {
                done.emplace_back(ix, iy);
                put(ix, iy, c);
            }
        } else {
            float h = width / 2;
            // The square is centred on the point: width 3 at 5 covers pixels 4, 5 and 6.
            for (int yy = static_cast<int>(std::floor(py - h + 0.5f));
                 yy < static_cast<int>(std::floor(py + h + 0.5f)); ++yy)
                for (int xx = static_cast<int>(std::floor(px - h + 0.5f));
                     xx < static_cast<int>(std::floor(px + h + 0.5f)); ++xx)
                    if (std::find(done.begin(), done.end(), std::make_pair(xx, yy)) == done.end()) {
                        done.emplace_back(xx, yy);
                        put(xx, yy, c);
                    }
        }
    }
}

// Fills by the even-odd rule, row by row, so a self-crossing outline leaves holes where it
// overlaps itself twice.
void Canvas::polygon(const std::vector<Pt>& pts, Rgba c) {
    if (pts.size() < 3) return;
    float minY = pts[0].y, maxY = pts[0].y;
    for (const Pt& p : pts) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    for (int y = static_cast<int>(std::floor(minY)); y <= static_cast<int>(std::ceil(maxY)); ++y) {
        float sy = y + 0.5f;
        std::vector<float> xs;
        for (size_t i = 0; i < pts.size(); ++i) {
            Pt a = pts[i], b = pts[(i + 1) % pts.size()];
            // One end of each edge is inclusive and the other is not, so a vertex exactly on the
            // row is not counted twice where the outline passes through it. Horizontal edges never
            // match, which also keeps the division from hitting zero.
            if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy))
                xs.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x));
        }
        std::sort(xs.begin(), xs.end());
        // Sorted crossings are taken in pairs, entering and leaving; pixels with centres between
        // the two are filled.
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            for (int x = static_cast<int>(std::ceil(xs[i] - 0.5f));
                 x <= static_cast<int>(std::floor(xs[i + 1] - 0.5f)); ++x)
                put(x, y, c);
    }
}

void Canvas::roundRect(int x, int y, int w, int h, int r, Rgba c) {
    // Capped at half the shorter side so opposite corners cannot overlap.
    r = std::min({r, w / 2, h / 2});
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) {
            int cx = xx < r ? r : (xx >= w - r ? w - r - 1 : xx);
            int cy = yy < r ? r : (yy >= h - r ? h - r - 1 : yy);
            float dx = xx - cx, dy = yy - cy;
            if (dx * dx + dy * dy <= (r - 0.5f) * (r - 0.5f) + 0.5f) put(x + xx, y + yy, c);
        }
}

void Canvas::speckle(int x, int y, int w, int h, Rgba c, float density, Rng& rng) {
    // The generator is asked for every pixel in row order, including those off the canvas, so
    // clipping does not alter the pattern.
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx)
            if (rng.chance(density)) put(xx, yy, c);
}

void Canvas::dither(int x, int y, int w, int h, Rgba c, float coverage) {
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // Each cell of the 4 x 4 table holds one of 16 thresholds: coverage 0.5 passes values 0 to 7,
    // half the pixels. Indexing by canvas position makes neighbouring areas line up.
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx)
            if ((bayer[yy & 3][xx & 3] + 0.5f) / 16.0f < coverage) put(xx, yy, c);
}

void Canvas::outline(float darkness, bool diagonals) {
    // Reading from a copy keeps a freshly drawn outline pixel from being taken for part of the
    // shape and growing an outline of its own.
    Image src = img_;
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x) {
            if (src.get(x, y).a != 0) continue;
            const int dirs[8][2] = {{1, 0}, {-1, 0}, {0, 1},  {0, -1},
                                    {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
            for (int d = 0; d < (diagonals ? 8 : 4); ++d) {
                Rgba n = src.get(x + dirs[d][0], y + dirs[d][1]);
                // Fainter neighbours cast no outline. The first solid one in the order of dirs
                // gives the colour, so straight neighbours win over diagonal ones.
                if (n.a >= 128) {
                    Rgba o = shade(n, darkness);
                    o.a = 255;
                    img_.set(x, y, o);
                    break;
                }
            }
        }
}

void Canvas::outlineWith(Rgba c, bool diagonals) {
    Image src = img_;
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x) {
            if (src.get(x, y).a != 0) continue;
            const int dirs[8][2] = {{1, 0}, {-1, 0}, {0, 1},  {0, -1},
                                    {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
            // Same search as outline(), but the given colour is written as it is, with its own
            // alpha, so which neighbour matches makes no difference.
            for (int d = 0; d < (diagonals ? 8 : 4); ++d)
                if (src.get(x + dirs[d][0], y + dirs[d][1]).a >= 128) {
                    img_.set(x, y, c);
                    break;
                }
        }
}

// Shades the pixels whose neighbour at (dx, dy) is empty: (0, -1) picks out upper edges. Testing
// the copy keeps the result independent of the scan order.
void Canvas::rim(int dx, int dy, float factor) {
    Image src = img_;
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x) {
            Rgba p = src.get(x, y);
            if (p.a == 0) continue;
            if (src.get(x + dx, y + dy).a == 0) img_.set(x, y, shade(p, factor));
        }
}

} // namespace sg::art
