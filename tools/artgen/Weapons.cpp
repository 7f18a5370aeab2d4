/*
 * Draws weapon pictures from small vector models. makeModel turns a kind name into a list of flat
 * coloured shapes plus a tip point, in a frame where u runs along the weapon, v runs down and the
 * origin becomes the pivot. rasterize rotates that frame, sizes a canvas to fit, colours the
 * pixels, adds outlines and reports pivot and tip as fractions of the image. The two picture
 * functions at the end differ only in angle and rim light. The name lists and the branches of
 * makeModel have to stay in step.
 */
#include "Weapons.h"

#include "Canvas.h"
#include "Palette.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace sg::art {

namespace {

// One flat coloured area in model units. A polygon leaves a to d at zero and uses pts instead.
struct Shape {
    enum class Kind { Box, Ellipse, Poly } kind = Kind::Box;
    float a = 0, b = 0, c = 0, d = 0; // box: u0 v0 u1 v1; ellipse: cu cv ru rv
    std::vector<Pt> pts;
    Rgba col;
    bool contains(float u, float v) const {
        switch (kind) {
        case Kind::Box:
            // The far edges are left out, so where two boxes meet at u = 4, a point exactly there
            // belongs to the right one alone.
            return u >= a && u < c && v >= b && v < d;
        case Kind::Ellipse: {
            // Scaling by the radii turns this into a unit circle test, so neither radius may be
            // zero.
            float du = (u - a) / c, dv = (v - b) / d;
            return du * du + dv * dv <= 1;
        }
        case Kind::Poly: {
            // Even-odd test: a ray towards larger u counts the edges it crosses, and an odd count
            // means inside. For the crowbar's rear piece, with corners at u = -4 and -6, the ray
            // from (-5, 0) crosses just the edge at -4, so the point is in.
            bool in = false;
            for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                // The first condition also skips level edges, whose equal y values would make the
                // division below divide by zero.
                if ((pts[i].y > v) != (pts[j].y > v) &&
                    u < (pts[j].x - pts[i].x) * (v - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
                    in = !in;
            }
            return in;
        }
        }
        return false;
    }
    void bounds(float& u0, float& v0, float& u1, float& v1) const {
        switch (kind) {
        case Kind::Box:
            u0 = a, v0 = b, u1 = c, v1 = d;
            return;
        case Kind::Ellipse:
            u0 = a - c, v0 = b - d, u1 = a + c, v1 = b + d;
            return;
        case Kind::Poly:
            // Starts from the first point, so a polygon needs at least one.
            u0 = u1 = pts[0].x;
            v0 = v1 = pts[0].y;
            for (const Pt& p : pts) {
                u0 = std::min(u0, p.x), u1 = std::max(u1, p.x);
                v0 = std::min(v0, p.y), v1 = std::max(v1, p.y);
            }
            return;
        }
    }
};

// The order of shapes is the paint order: later ones cover earlier ones, so base forms come first
// and highlights, bands and holes after them. The builder methods return the model itself so that
// calls can be chained.
struct Model {
    std::vector<Shape> shapes;
    Pt tip; // muzzle or blade tip
    Model& box(float u0, float v0, float u1, float v1, Rgba c) {
        shapes.push_back({Shape::Kind::Box, u0, v0, u1, v1, {}, c});
        return *this;
    }
    Model& ell(float cu, float cv, float ru, float rv, Rgba c) {
        shapes.push_back({Shape::Kind::Ellipse, cu, cv, ru, rv, {}, c});
        return *this;
    }
    Model& poly(std::vector<Pt> p, Rgba c) {
        shapes.push_back({Shape::Kind::Poly, 0, 0, 0, 0, std::move(p), c});
        return *this;
    }
};

const Rgba wood = rgb(0xa0703f), woodDark = rgb(0x6e4a2a), woodLight = rgb(0xc89458);
const Rgba metal = rgb(0xc4ccd4), metalDark = rgb(0x7d8690), metalBlack = rgb(0x3a3d45),
           metalEdge = rgb(0xeef2f6);
const Rgba grip = rgb(0x2e2a30);

// Throws std::invalid_argument for an unknown name. Each branch also sets tip, which rasterize
// turns into the muzzle position. One unit is one pixel, as rasterize rotates but doesn't scale.
Model makeModel(const std::string& k) {
    Model m;
    if (k == "bat") {
        m.box(-4, -0.9f, 4, 0.9f, grip).ell(-4.5f, 0, 1.2f, 1.4f, woodDark);
        m.poly({{4, -1}, {18, -2.3f}, {21, -2}, {21, 2}, {18, 2.3f}, {4, 1}}, wood);
        m.box(6, -1.7f, 19, -0.9f, woodLight).box(-1, -0.9f, 0, 0.9f, rgb(0x55505a));
        m.tip = {21, 0};
    } else if (k == "knife") {
        m.box(-3, -1, 3, 1, grip).box(-1, -0.4f, 0, 0.4f, metal).box(3, -1.6f, 4, 1.6f, metalDark);
        m.poly({{4, -1}, {11, -1}, {14, 0.4f}, {4, 1.1f}}, metal).box(4, -1, 11, -0.3f, metalEdge);
        m.tip = {14, 0};
    } else if (k == "hunting_knife") {
        m.box(-3.5f, -1.1f, 3, 1.1f, woodDark).box(3, -1.8f, 4, 1.8f, rgb(0xb09050));
        m.poly({{4, -1.4f}, {13, -1.4f}, {16.5f, 0.4f}, {13, 1.3f}, {4, 1.3f}}, metal);
        // Steps through u = 5, 7, 9 and 11: four dark notches, one unit wide and one unit apart.
        for (float u = 5; u < 12; u += 2)
            m.box(u, -1.4f, u + 1, -0.9f, metalDark);
        m.box(4, 0.2f, 14, 0.7f, metalEdge);
        m.tip = {16.5f, 0};
    } else if (k == "axe") {
        m.box(-4, -0.8f, 15, 0.8f, wood).box(-4, -0.8f, 15, -0.2f, woodLight);
        m.poly(
            {{12, -1.2f}, {15, -1.4f}, {18, -5}, {20, -5.4f}, {20, 1.8f}, {16, 1.4f}, {12, 1.2f}},
            metalDark);
        m.poly({{18.5f, -5}, {20, -5.4f}, {20, 1.8f}, {18.5f, 1.5f}}, metalEdge);
        m.tip = {20, -2};
    } else if (k == "hammer") {
        m.box(-4, -0.8f, 13, 0.8f, wood).box(-4, -0.8f, 13, -0.2f, woodLight);
        m.box(-4, -0.9f, 1, 0.9f, grip);
        m.box(11.5f, -3.6f, 16.5f, 3.6f, metalBlack).box(11.5f, -3.6f, 16.5f, -2.6f, metalDark);
        m.box(16.5f, -2.4f, 17.5f, 2.4f, metal);
        m.tip = {17, 0};
    } else if (k == "sledgehammer") {
        m.box(-4, -0.9f, 20, 0.9f, wood)
            .box(-4, -0.9f, 20, -0.3f, woodLight)
            .box(-4, -1, 1, 1, grip);
        m.box(18, -5, 25, 5, metalBlack)
            .box(18, -5, 25, -3.8f, metalDark)
            .box(25, -4, 26, 4, metal);
        m.tip = {25, 0};
    } else if (k == "pipe") {
        m.box(-4, -1.1f, 18, 1.1f, metalDark).box(-4, -1.1f, 18, -0.4f, metal);
        m.box(-4.5f, -1.6f, -2.5f, 1.6f, metalBlack).box(16, -1.6f, 18.5f, 1.6f, metalBlack);
        m.box(7, 0.2f, 9, 1.1f, rgb(0x9a5a34)).box(11, -0.4f, 12, 0.6f, rgb(0x9a5a34));
        m.tip = {18.5f, 0};
    } else if (k == "machete") {
        m.box(-3.5f, -1.1f, 3, 1.1f, grip).box(-1, -0.4f, 0, 0.4f, metal);
        m.poly({{3, -1.3f}, {16, -1.9f}, {19, -0.6f}, {18, 1.3f}, {3, 1.1f}}, metal);
        m.box(3, 0.5f, 17, 1.1f, metalEdge);
        m.tip = {19, 0};
    } else if (k == "cleaver") {
        m.box(-3.5f, -0.9f, 3, 0.9f, woodDark).box(-1.5f, -0.3f, -0.5f, 0.3f, metal);
        m.box(3, -4.5f, 12, 1.4f, metal)
            .box(3, 0.6f, 12, 1.4f, metalEdge)
            .box(3, -4.5f, 12, -3.8f, metalDark);
        m.ell(10, -2.7f, 0.8f, 0.8f, metalBlack);
        m.tip = {12, -1};
    } else if (k == "scalpel") {
        m.box(-3, -0.7f, 6, 0.7f, metal).box(-3, -0.7f, 6, -0.2f, metalEdge);
        for (float u = -2; u < 3; u += 1.5f)
            m.box(u, -0.7f, u + 0.6f, 0.7f, metalDark);
        m.poly({{6, -0.7f}, {9, -0.3f}, {10, 0.7f}, {6, 0.7f}}, metalEdge);
        m.tip = {10, 0.5f};
    } else if (k == "syringe") {
        m.box(-4, -1.8f, -3, 1.8f, metalDark).box(-3, -0.5f, 1, 0.5f, metalDark);
        // The glass is painted before its contents; the other way round it would hide them.
        m.box(1, -1.5f, 10, 1.5f, rgb(0xd8ecf4)).box(2, -0.9f, 8, 0.9f, rgb(0x6ad05a));
        m.box(1, -1.5f, 10, -1, rgb(0xf4fbff)).box(0.5f, -2, 1.5f, 2, metal);
        m.box(10, -0.3f, 15, 0.3f, metal);
        m.tip = {15, 0};
    } else if (k == "baton") {
        m.box(-3, -1, 15, 1, rgb(0x2a2c34)).box(-3, -1, 15, -0.4f, rgb(0x4c505c));
        m.box(1, 1, 2.5f, 4, rgb(0x2a2c34)).box(14, -1.2f, 15.5f, 1.2f, metalDark);
        m.tip = {15.5f, 0};
    } else if (k == "wrench") {
        m.box(-3, -1, 11, 1, metal)
            .box(-3, -1, 11, -0.4f, metalEdge)
            .box(-3, -1.3f, -1, 1.3f, metalDark);
        // The pal::clear box replaces part of the round head to open the jaw. It runs to u = 17,
        // past the head's edge at 13 + 3 = 16, so the cut goes right through the rim.
        m.ell(13, 0, 3, 3, metal).box(13, -1.1f, 17, 1.1f, pal::clear);
        m.tip = {16, 0};
    } else if (k == "katana") {
        m.box(-5, -1, 3, 1, rgb(0x2a1e2a));
        for (float u = -4.5f; u < 3; u += 2)
            m.box(u, -0.4f, u + 1, 0.4f, rgb(0xc43a4a));
        m.ell(3.5f, 0, 0.9f, 2.2f, pal::gold);
        m.poly({{4.3f, -1}, {25, -0.9f}, {28, -0.1f}, {25, 1}, {4.3f, 1}}, metal);
        m.box(4.3f, 0.2f, 26, 0.7f, metalEdge);
        m.tip = {28, 0};
    } else if (k == "sword") {
        m.box(-4, -1, 2, 1, rgb(0x5a3a22)).ell(-4.6f, 0, 1.4f, 1.4f, pal::gold);
        m.box(2, -4, 3.6f, 4, pal::gold);
        m.poly({{3.6f, -1.5f}, {25, -1.3f}, {29, 0}, {25, 1.3f}, {3.6f, 1.5f}}, metal);
        m.box(4, -0.3f, 24, 0.3f, metalDark).box(3.6f, -1.5f, 25, -1, metalEdge);
        m.tip = {29, 0};
    } else if (k == "crowbar") {
        m.box(-4, -0.8f, 17, 0.8f, rgb(0xb83a2a)).box(-4, -0.8f, 17, -0.3f, rgb(0xe05a44));
        m.poly({{16, -0.8f}, {18, -3.4f}, {20, -3}, {17.6f, 0.8f}}, rgb(0xb83a2a));
        m.poly({{-4, -0.8f}, {-6, -0.2f}, {-6, 0.4f}, {-4, 0.8f}}, metalDark);
        m.tip = {19.5f, -3};
    } else if (k == "knuckles") {
        m.box(-2, -3.6f, 2.4f, 3.6f, pal::gold).box(-2, -3.6f, 2.4f, -2.8f, rgb(0xfff0a0));
        // Finger holes, painted over the plate in pal::clear and centred at v = -2, -0.2, 1.6 and
        // 3.4.
        for (float v = -2.6f; v < 3; v += 1.8f)
            m.ell(0.4f, v + 0.6f, 0.8f, 0.6f, pal::clear);
        for (float v = -3; v < 3; v += 1.8f)
            m.poly({{2.4f, v}, {4, v + 0.7f}, {2.4f, v + 1.4f}}, metal);
        m.tip = {4, 0};
    } else if (k == "pistol") {
        m.box(-2, -3.6f, 9, -1.2f, rgb(0x3a3d45)).box(-2, -3.6f, 9, -3, rgb(0x5c616c));
        m.box(-2, -1.2f, 6, 0, rgb(0x2b2d33));
        // The grip hangs down from around the origin while the slide lies above it, which is why
        // the muzzle has a negative v.
        m.poly({{-2, -0.5f}, {1.2f, -0.5f}, {0.6f, 4.2f}, {-2.6f, 4.2f}}, rgb(0x5a3a26));
        m.box(1, 0, 3.5f, 0.6f, rgb(0x2b2d33)).box(3, 0, 3.6f, 2, rgb(0x2b2d33));
        m.box(8, -4.2f, 8.8f, -3.6f, rgb(0x2b2d33));
        m.tip = {9, -2.4f};
    } else if (k == "shotgun") {
        m.poly({{-11, -0.8f}, {-3, -2}, {-3, 1.2f}, {-11, 3.2f}}, wood)
            .box(-11, -0.8f, -10, 3.2f, woodDark);
        m.box(-3, -2.2f, 4, 0.8f, metalBlack)
            .box(4, -2, 20, -0.8f, metalDark)
            .box(4, -2, 20, -1.6f, metal);
        m.box(4, -0.8f, 19, 0, metalBlack)
            .box(7, -0.2f, 13, 1.4f, woodLight)
            .box(7, 1, 13, 1.4f, woodDark);
        m.box(-1, 0.8f, 1.5f, 2.5f, metalBlack);
        m.tip = {20, -1.3f};
    } else if (k == "rifle") {
        m.poly({{-11, -1.6f}, {-4, -1.6f}, {-4, 1.4f}, {-11, 2.6f}}, rgb(0x2e3228));
        m.box(-4, -2.6f, 7, 0.6f, rgb(0x4a5238)).box(-4, -2.6f, 7, -2, rgb(0x66704e));
        m.poly({{0, 0.6f}, {3, 0.6f}, {4.4f, 5}, {1.4f, 5.2f}}, rgb(0x2e3228));
        m.poly({{-3.8f, 0.4f}, {-1.6f, 0.4f}, {-2.2f, 3.6f}, {-4.2f, 3.6f}}, rgb(0x2e3228));
        m.box(7, -2.4f, 13, 0, rgb(0x2e3228)).box(13, -1.7f, 19, -0.9f, metalDark);
        m.box(-1, -4.4f, 5, -2.6f, metalBlack).box(4.4f, -4.2f, 5.4f, -2.8f, rgb(0x6ab0e0));
        m.box(18, -2.6f, 19, -1.7f, metalBlack);
        m.tip = {19, -1.3f};
    } else if (k == "machinegun") {
        m.poly({{-10, -1.4f}, {-5, -2}, {-5, 1.5f}, {-10, 2.6f}}, rgb(0x2a2c32));
        m.box(-5, -3, 9, 1, rgb(0x30333a)).box(-5, -3, 9, -2.3f, rgb(0x565b66));
        m.box(9, -2.4f, 17, 0.2f, metalBlack);
        // Slots start at u = 10, 12, 14 and 16; the last ends at 17, flush with the box beneath.
        for (float u = 10; u < 16.5f; u += 2)
            m.box(u, -1.7f, u + 1, -0.5f, rgb(0x60656f));
        m.box(17, -1.5f, 21, -0.7f, metalDark);
        m.box(0, 1, 6, 4.2f, rgb(0x4a5238)).box(0, 1, 6, 1.6f, rgb(0x66704e));
        m.poly({{-3.8f, 0.8f}, {-1.6f, 0.8f}, {-2.2f, 4}, {-4.2f, 4}}, rgb(0x2a2c32));
        m.box(3, -4.4f, 7, -3, metalBlack);
        m.tip = {21, -1.1f};
    } else if (k == "grenade_launcher") {
        m.poly({{-9, -1}, {-3, -1.6f}, {-3, 1.6f}, {-9, 3}}, rgb(0x2e3228));
        m.ell(1, 0, 3.8f, 3.4f, rgb(0x3a3d45));
        for (int i = 0; i < 3; ++i)
            m.ell(-1 + 2.0f * i, 0, 0.7f, 2.6f, rgb(0x5c616c));
        m.box(4, -2.4f, 15, 1.6f, rgb(0x5a6440)).box(4, -2.4f, 15, -1.6f, rgb(0x7a8658));
        m.box(14, -2.8f, 16, 2, metalBlack).box(-2, 3, 0, 5.5f, rgb(0x2e3228));
        m.tip = {16, -0.4f};
    } else if (k == "gatling") {
        const Rgba blueDark = rgb(0x23406e), blueMid = rgb(0x3a68a8), blueLight = rgb(0x7ab4ea);
        m.box(-7, -4.4f, 5, 3.4f, blueDark).box(-7, -4.4f, 5, -3.4f, blueMid);
        m.box(-5, -6.2f, 1, -4.4f, metalBlack).box(-10, -1.2f, -7, 1.6f, metalBlack);
        for (int i = 0; i < 3; ++i) {
            // Barrels start at v = -3.2, -1 and 1.2 and are 1.2 high, which leaves one unit
            // between them.
            float v = -3.2f + 2.2f * i;
            m.box(5, v, 22, v + 1.2f, i == 1 ? blueLight : metal)
                .box(5, v + 0.8f, 22, v + 1.2f, metalDark);
        }
        m.box(8, -3.8f, 9.5f, 3, blueMid).box(17, -3.8f, 18.5f, 3, blueMid);
        m.box(-3, 3.4f, 3, 5.6f, rgb(0x8a6a2a));
        for (float u = -3; u < 3; u += 1.5f)
            m.box(u, 3.6f, u + 0.8f, 5.4f, pal::gold);
        m.tip = {22, -0.6f};
    } else {
        throw std::invalid_argument("unknown weapon: " + k);
    }
    return m;
}

// Model points go forward through fwd to size the canvas and place the tip. Pixels go the other
// way, each looking up its own colour, so rotation leaves no gaps.
WeaponPicture rasterize(const Model& m, float angleDeg, bool rimLight) {
    const float a = angleDeg * 3.14159265f / 180.0f, ca = std::cos(a), sa = std::sin(a);
    // Model (u, v) to canvas: rotate (v down, so a positive angle turns the tip upwards).
    auto fwd = [&](float u, float v) { return Pt{u * ca + v * sa, -u * sa + v * ca}; };
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Shape& s : m.shapes) {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        s.bounds(u0, v0, u1, v1);
        // Rotating the corners of a shape's box gives limits that surely hold the shape, though
        // they can be looser than needed for an ellipse or polygon.
        for (Pt c : {Pt{u0, v0}, Pt{u1, v0}, Pt{u0, v1}, Pt{u1, v1}}) {
            Pt p = fwd(c.x, c.y);
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
    }
    // Free border on each side: one pixel, or two when a second outline pass follows.
    const int margin = rimLight ? 2 : 1;
    // Whole-number offsets keep model units on the pixel grid at angle 0. The bat then spans x
    // from -5.7 to 21, so with a margin of 1, ox = -6 - 1 = -7 and w = 21 + 7 + 1 = 29.
    const float ox = std::floor(x0) - margin, oy = std::floor(y0) - margin;
    const int w = static_cast<int>(std::ceil(x1) - ox) + margin,
              h = static_cast<int>(std::ceil(y1) - oy) + margin;
    Canvas cv(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float px = x + 0.5f + ox, py = y + 0.5f + oy;
            // The inverse of fwd, applied to the pixel's centre.
            float u = px * ca - py * sa, v = px * sa + py * ca;
            Rgba col;
            bool hit = false;
            // There is no break on a hit, because the last shape that contains the point has to
            // decide the colour. A pal::clear shape counts as a hit too, and that is how holes are
            // cut.
            for (const Shape& s : m.shapes)
                if (s.contains(u, v)) {
                    col = s.col;
                    hit = true;
                }
            if (hit) cv.image().set(x, y, col);
        }
    // Outlining waits until the shapes are all filled, so it works on the whole silhouette and not
    // on single parts. The rim pass then works on the outlined picture.
    cv.outline(0.3f);
    if (rimLight) cv.outlineWith(rgb(0xfff6d8, 150));
    WeaponPicture wp;
    wp.image = cv.result();
    wp.pivotX = (0 - ox) / w;
    // Flipped to count from the bottom edge, as canvas rows run downwards. For the bat at angle 0,
    // oy = -4 and h = 8 give 0.5.
    wp.pivotY = 1 - (0 - oy) / h;
    // The tip takes the same rotation as the shapes and so stays in place on the weapon. At 28
    // degrees the bat's (21, 0) lands near (18.5, -9.9).
    Pt t = fwd(m.tip.x, m.tip.y);
    wp.muzzleX = (t.x - ox) / w;
    wp.muzzleY = 1 - (t.y - oy) / h;
    return wp;
}

} // namespace

const std::vector<std::string>& meleeKinds() {
    // Built once, on the first call, so callers can keep the reference.
    static const std::vector<std::string> k = {
        "bat",     "knife",        "axe",     "hammer",        "pipe",    "machete",
        "cleaver", "scalpel",      "syringe", "baton",         "wrench",  "katana",
        "sword",   "sledgehammer", "crowbar", "hunting_knife", "knuckles"};
    return k;
}

const std::vector<std::string>& gunKinds() {
    static const std::vector<std::string> k = {"pistol",     "shotgun",          "rifle",
                                               "machinegun", "grenade_launcher", "gatling"};
    return k;
}

WeaponPicture weaponInHand(const std::string& kind) {
    return rasterize(makeModel(kind), 0, false);
}

// The tip is raised by 28 degrees, and the pivot and muzzle returned are those of the turned
// picture.
WeaponPicture weaponOnGround(const std::string& kind) {
    return rasterize(makeModel(kind), 28, true);
}

} // namespace sg::art
