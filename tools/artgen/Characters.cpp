/*
 * Draws the game's human figures, zombies, dog and help sign as separate body-part sprites and
 * files them by path in a SpriteSet. Tables of looks are turned into HeadLook, BodyLook and
 * LegLook records; the draw functions paint these on a Canvas through a Pen that scales base
 * units, and addLeft mirrors the finished picture and stores it with its pivot. A draw function
 * seeds its own random generator from a value derived from the sprite path, so the order of the
 * draws inside it is part of the result. The canvas mode is shared state: a step that switches to
 * Inside has to go back to Over before anything may grow past the silhouette. Within a part the
 * painting order is the depth order, and the outline comes after the shapes because it traces
 * their final silhouette.
 */
#include "Characters.h"

#include "Canvas.h"
#include "Palette.h"
#include "Weapons.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace sg::art {

namespace {

// Parts are drawn facing right, which is easier to think about, and stored facing left, the
// direction the game's art faces at a horizontal scale of +1.
void addLeft(SpriteSet& set, std::string name, const Image& img, float pivotX, float pivotY) {
    // Mirroring the picture moves the pivot to the other side, so the horizontal pivot becomes 1 -
    // pivotX while the vertical one stays. A zombie arm drawn with its shoulder at 1.5 of 17
    // pixels (0.088) is stored with a pivot of 0.912. Callers therefore pass pivots for the
    // right-facing drawing, never for the stored one.
    set.add(std::move(name), flippedH(img), 1 - pivotX, pivotY);
}

// ---- Looks -----------------------------------------------------------------------------------

enum class Hair {
    Short,
    Spiky,
    SidePart,
    Buzz,
    Mullet,
    Afro,
    Bald,
    Curly, // mostly male
    Long,
    Ponytail,
    Bob,
    Bun,
    Pigtails // mostly female
};
// KnightHelm is more than a hat: drawHead leaves out the top hair, ear and face for it and paints
// the eyes into the slit afterwards. Helmet and RiotHelm share one case in drawHat, as do
// CourierCap and BackCap, and differ in the last strokes.
enum class Hat {
    None,
    Chef,
    NurseCap,
    PoliceCap,
    Helmet,
    CourierCap,
    BackCap,
    HunterHat,
    CatEars,
    KnightHelm,
    HardHat,
    Bandana,
    Beanie,
    RiotHelm
};
// A top decides more than the torso pattern: sleeveOf gives its sleeve length and sleeveColor the
// sleeve's colour, for hanging arms and zombie arms alike. A new value without entries there gets
// long sleeves in the main colour, and a plain torso until drawBody has a case for it.
enum class Top {
    TShirt,
    Sweater,
    Hoodie,
    Jacket,
    Tank,
    Coat,
    Chef,
    Police,
    Camo,
    Courier,
    HunterVest,
    Armour,
    Overalls,
    AmmoVest,
    Nurse,
    Blouse,
    Apron,
    Rags
};
// Shorts and Skirt leave the shin in skin colour. Camo, Greaves and Boots also bring a boot shaft
// and a dark sole, so the footwear follows from this value and not from LegLook::shoe, which is
// just the colour.
enum class Bottom { Pants, Jeans, Shorts, Skirt, Camo, Checked, Greaves, Boots };
// The two zombie faces switch on patchy hair, the torn jaw and the wounds in drawHead. ZombieNight
// also shifts the skin tone and adds the eye glow.
enum class Face { Normal, Hit, Dead, ZombieDay, ZombieNight };
// Marks of the special zombies, drawn on top of the ordinary parts.
enum class Mutation { None, Spitter, Toxic, Abomination, Colossus, Butcher };

// Filled by position in professions() and specialLook(), so the order of the fields is part of the
// interface: a field inserted in the middle would silently shift the colours and the trailing
// flags of those rows. New fields belong at the end, with a default.
struct HeadLook {
    Rgba skin = pal::skin[0];
    Rgba hairColor = pal::hairBrown;
    Hair hair = Hair::Short;
    Hat hat = Hat::None;
    Rgba hatColor = pal::red, hatColor2 = pal::white;
    bool female = false;
    bool beard = false, mustache = false, glasses = false;
    Mutation mutation = Mutation::None;
};

// Filled by position like HeadLook. What main and second colour depends on the top: for a TShirt
// main is the shirt and second its chest print, while for Overalls main is the bib and trousers
// and second the shirt beneath. The trim colour is read for the Coat's tie and the HunterVest's
// checked shirt.
struct BodyLook {
    Rgba skin = pal::skin[0];
    Top top = Top::TShirt;
    Rgba main = pal::blue, second = pal::white, trim = pal::darkGrey;
    bool female = false;
    float width = 1.0f; // torso width factor; strong men are broader
    Mutation mutation = Mutation::None;
};

// The second colour is painted for Checked trousers alone. The width factor also sets the canvas
// width in drawLeg, and the callers repeat that width formula when they compute the pivot.
struct LegLook {
    Rgba skin = pal::skin[0];
    Bottom bottom = Bottom::Pants;
    Rgba main = pal::denim, second = pal::navy, shoe = pal::black;
    float width = 1.0f;
};

struct Look {
    HeadLook head;
    BodyLook body;
    LegLook leg;
};

// Zombified colours: skin turns green (keeping a trace of the living tone), cloth goes dull.
Rgba zombieSkinOf(Rgba living, bool night) {
    return mix(night ? pal::zombieNightSkin : pal::zombieSkin, living, 0.22f);
}
Rgba dull(Rgba c) {
    return shade(desaturate(c, 0.35f), 0.82f);
}

// Takes the look by value, so the caller's living version stays untouched and can be drawn as
// well. Colours that are already zombie colours must not pass through here, or they would be
// greyed and darkened a second time; addSpecial therefore draws its looks as they are.
Look zombified(Look l) {
    // One tone serves all three parts: it is taken from the head, and the skin fields of body and
    // leg are overwritten without being read.
    Rgba zs = zombieSkinOf(l.head.skin, false);
    l.head.skin = zs;
    l.head.hairColor = dull(l.head.hairColor);
    l.head.hatColor = dull(l.head.hatColor);
    l.head.hatColor2 = dull(l.head.hatColor2);
    l.body.skin = zs;
    l.body.main = dull(l.body.main);
    l.body.second = dull(l.body.second);
    l.body.trim = dull(l.body.trim);
    l.leg.skin = zs;
    l.leg.main = dull(l.leg.main);
    l.leg.second = dull(l.leg.second);
    l.leg.shoe = dull(l.leg.shoe);
    return l;
}

// ---- Drawing in base units -------------------------------------------------------------------

// Maps base units (one unit = one logical pixel at scale 1) to canvas pixels.
struct Pen {
    // ox and oy are the canvas position of the base-unit origin, which differs by part: the head's
    // centre, the top middle of the torso, the shoulder of an arm. The pen holds the canvas by
    // reference, so it must not outlive it, and a setMode on the canvas affects pen calls too.
    Canvas& cv;
    float s, ox, oy;
    float X(float u) const { return ox + u * s; }
    float Y(float v) const { return oy + v * s; }
    void box(float u0, float v0, float u1, float v1, Rgba c) {
        // The corners stay fractional and the canvas tests pixel centres. On a head at scale 1 (ox
        // = 11) a box from u = 2 to 3 covers x from 13 to 14, which holds one centre, 13.5, so one
        // column is painted. A box that is narrower than a pixel may hit no centre and leave no
        // mark.
        cv.box(X(u0), Y(v0), X(u1), Y(v1), c);
    }
    void ell(float u, float v, float ru, float rv, Rgba c) {
        // The centre is moved and scaled, but the radii are lengths and must be scaled without the
        // origin.
        cv.ellipse(X(u), Y(v), ru * s, rv * s, c);
    }
    void poly(std::initializer_list<Pt> pts, Rgba c) {
        std::vector<Pt> p;
        for (Pt q : pts)
            p.push_back({X(q.x), Y(q.y)});
        cv.polygon(p, c);
    }
    void line(float u0, float v0, float u1, float v1, Rgba c, float w = 1) {
        // The stroke widens with the scale but is held at one canvas pixel or more, so a thin line
        // cannot fall below the grid's resolution. At scale 2.3 a default line is 2.3 pixels wide.
        cv.line(X(u0), Y(v0), X(u1), Y(v1), c, std::max(1.0f, w * s));
    }
    // Base-unit coordinates of a pixel's centre.
    float u(int x) const { return (x + 0.5f - ox) / s; }
    // The inverse of Y, taken at the middle of the pixel; the half pixel keeps the per-pixel
    // shapes aligned with the canvas shapes, which test centres too. With oy = 16 and scale 1, row
    // 16 gives v = 0.5.
    float v(int y) const { return (y + 0.5f - oy) / s; }
};

// Region of the hair on top of the head, in base units around the head's centre.
bool hairTop(Hair h, float u, float v) {
    // v grows downwards, so v < line means above the hairline. The line lies at -2.2 over the
    // forehead, falls by 1.4 per unit between u = 1.5 and -2 to reach 2.7, and goes on at 0.6 per
    // unit to 5.1 at u = -6. The pieces meet at their ends, so a changed constant in one needs a
    // matching change in its neighbour to avoid a step.
    float d = std::sqrt(u * u + v * v);
    // Hairline: above the forehead on the face side, down to the nape at the back.
    float line = u > 1.5f ? -2.2f : (u > -2 ? -2.2f + (1.5f - u) * 1.4f : 2.7f + (-2 - u) * 0.6f);
    switch (h) {
    case Hair::Bald:
        return false;
    // Both styles share this shape; drawHead sets Buzz apart by mixing its colour with the skin.
    case Hair::Short:
    case Hair::Buzz:
        return d <= 6.9f && v < line;
    case Hair::SidePart:
        // Right of u = 1 the fringe sweeps down again, from -2.2 to -0.4 at u = 5. Just left of
        // that point the common line is at -1.5, and the small jump between them forms the
        // parting.
        return d <= 7.1f && v < (u > 1 ? -2.2f + (u - 1) * 0.45f : line);
    case Hair::Spiky: {
        // The absolute sine has a peak for every 40 degrees of angle, so the skull radius of 6.8
        // grows to at most 8.4 at the tips. Below v = -1.5 the extra length is zero, which keeps
        // the sides and the nape smooth.
        float ang = std::atan2(v, u);
        float spikes = v < -1.5f ? 1.6f * std::abs(std::sin(ang * 4.5f)) : 0;
        return d <= 6.8f + spikes && v < line;
    }
    case Hair::Mullet:
        // The second part is a plain block behind the neck, independent of the skull's radius, and
        // reaches down to v = 7.5 where the first part has long ended.
        return (d <= 6.9f && v < line) || (u < -1.5f && u > -7.2f && v < 7.5f && v > -3);
    case Hair::Afro:
        // The circle is centred up and behind the head, at (-1, -2). Behind u = -2 the hairline is
        // ignored, so the whole back of the ball is filled, while the face side stays free.
        return std::hypot(u + 1, v + 2) <= 8.6f && (v < line + 0.5f || u < -2);
    case Hair::Curly: {
        // A lobe for every 30 degrees lets the radius swing between 7.2 and 7.9, giving a bumpy
        // edge. The hairline sits 0.8 lower than for short hair.
        float ang = std::atan2(v, u);
        return d <= 7.2f + 0.7f * std::abs(std::sin(ang * 6)) && v < line + 0.8f;
    }
    case Hair::Long:
    case Hair::Ponytail:
    case Hair::Bun:
    case Hair::Pigtails:
        // This is the cap on the skull alone; the hanging or tied parts of these four styles come
        // from hairBehind, which has to run before the skull is painted.
        return d <= 7.0f && v < (u > 1.5f ? -2.0f : line);
    case Hair::Bob:
        // The hair hangs to v = 4.5 behind u = -1 and then climbs by 1.9 per unit to about -1.7 at
        // u = 2, where the fringe takes over at -1.6. It covers the place of the ear, so drawHead
        // draws none for this style.
        return d <= 7.4f && v < (u > 2 ? -1.6f : (u > -1 ? 4.0f - (u + 1) * 1.9f : 4.5f));
    }
    // The cases above return for every style, so this line answers just for a value outside the
    // enumeration.
    return false;
}

// Hair that hangs behind the head and neck, drawn before the face.
void hairBehind(Pen& p, Hair h, Rgba c) {
    // The inner edges of these shapes reach under the skull on purpose, since the head painted
    // next covers them and closes the gap. Styles that do not hang down fall to the default. The
    // call does not depend on the hat, so long hair would also show below a full helm.
    switch (h) {
    case Hair::Long:
        p.poly({{-7.3f, -2}, {2.5f, -2}, {3, 9.5f}, {-1, 10.5f}, {-7.8f, 9.5f}}, c);
        break;
    case Hair::Ponytail:
        p.ell(-7.6f, 2.5f, 2.3f, 4.8f, c);
        p.box(-7.2f, -2.5f, -5.6f, -0.9f, pal::red);
        break;
    case Hair::Pigtails:
        p.ell(-7.4f, 4.5f, 2.2f, 3.6f, c);
        // The pigtail on the face side is darkened by 0.85 on top of the 0.85 the caller has
        // applied, about 0.72 of the hair colour, which sets it further back than the other one.
        p.ell(4.5f, 7.0f, 1.8f, 3.0f, shade(c, 0.85f));
        break;
    case Hair::Bun:
        p.ell(-4.6f, -6.2f, 2.8f, 2.6f, c);
        break;
    default:
        break;
    }
}

// Called after hair and face, so a hat covers what lies under it. It shares the head's random
// generator: the camouflage helmet takes 28 numbers from it, which changes what later steps such
// as the spitter's spots receive. The cases expect the mode Over on entry and leave it so.
void drawHat(Pen& p, const HeadLook& h, Rng& rng) {
    const Rgba c = h.hatColor, c2 = h.hatColor2;
    switch (h.hat) {
    case Hat::None:
        break;
    case Hat::Chef:
        p.box(-5, -12, 5, -4.5f, pal::white);
        p.ell(-2.5f, -12, 3.5f, 3, pal::white);
        p.ell(2.5f, -12.5f, 3.5f, 3, pal::white);
        p.ell(0, -14, 3, 2.2f, pal::white);
        p.box(-5.8f, -6, 5.8f, -3.5f, pal::offWhite);
        p.box(-4, -11, -3, -6, pal::offWhite);
        p.box(1, -12, 2, -6, pal::offWhite);
        break;
    case Hat::NurseCap:
        p.poly({{-4, -8}, {3.5f, -8}, {5, -5}, {-5, -5}}, pal::white);
        p.box(-1, -7.6f, 1, -5.4f, pal::red);
        p.box(-2, -7, 2, -6, pal::red);
        break;
    case Hat::PoliceCap:
        p.poly({{-6.5f, -8.2f}, {4.5f, -8.8f}, {6, -4.5f}, {-6.8f, -3.5f}}, c);
        p.box(-6.8f, -5, 6, -3.2f, pal::black);
        p.poly({{3, -3.8f}, {9.5f, -3.2f}, {9, -2.2f}, {3, -2.4f}}, pal::black);
        p.box(0, -7.5f, 2, -5.4f, pal::gold);
        break;
    case Hat::Helmet:
    case Hat::RiotHelm: {
        // The dome is tested per pixel because it is half an ellipse, cut flat at v = -1.2, which
        // the canvas has no call for. It is about 8.3 units wide to each side and 7.2 high, so it
        // stands clear of the skull's 6.3. The band drawn next hides the straight cut.
        p.cv.setMode(Canvas::Mode::Over);
        for (int y = 0; y < p.cv.height(); ++y)
            for (int x = 0; x < p.cv.width(); ++x) {
                float u = p.u(x), v = p.v(y);
                if (std::hypot(u * 0.95f, (v + 1.2f) * 1.1f) <= 7.9f && v < -1.2f)
                    p.cv.plot(x, y, c);
            }
        p.box(-8, -2.2f, 7.8f, -0.8f, shade(c, 0.75f));
        if (h.hat == Hat::Helmet) {
            // Inside keeps the patches from spilling past the edge of the dome, since their random
            // centres may lie near or beyond it.
            p.cv.setMode(Canvas::Mode::Inside);
            for (int i = 0; i < 7; ++i)
                p.ell(rng.range(-6.0f, 6.0f), rng.range(-8.0f, -2.5f), rng.range(1.2f, 2.2f),
                      rng.range(0.8f, 1.4f), i % 2 ? c2 : shade(c, 0.7f));
            p.cv.setMode(Canvas::Mode::Over);
            p.line(-1.5f, -1, -1.5f, 5.5f, rgb(0x3a3a2a));
        } else {
            // Riot visor over the face.
            p.poly({{1, -2}, {7.8f, -2}, {8, 4}, {2, 4.5f}}, rgb(0x9ad0e8, 150));
        }
        break;
    }
    case Hat::CourierCap:
    case Hat::BackCap: {
        p.poly({{-6.5f, -5.5f}, {-4, -8.3f}, {3, -8.3f}, {6.3f, -5}, {6.5f, -3.4f}, {-6.8f, -3.4f}},
               c);
        p.box(-0.5f, -8.3f, 1, -3.4f, c2);
        // The same cap with its peak mirrored: from u = 4 to 10 over the face for the courier,
        // from -4 to -10 at the back for the other.
        if (h.hat == Hat::CourierCap)
            p.poly({{4, -4.4f}, {10, -3.8f}, {9.5f, -2.6f}, {4, -3.2f}}, shade(c, 0.7f));
        else
            p.poly({{-4, -4.4f}, {-10, -3.8f}, {-9.5f, -2.6f}, {-4, -3.2f}}, shade(c, 0.7f));
        break;
    }
    case Hat::HunterHat:
        // The brim comes first so that the crown and band cover its middle. It reaches 10 units to
        // each side of a canvas that is 11 units wide from centre to edge, leaving one pixel for
        // the outline at scale 1.
        p.ell(0, -3.6f, 10, 1.8f, shade(c, 0.85f));
        p.poly({{-5.5f, -3.5f}, {-4.5f, -9}, {4.5f, -9.2f}, {5.5f, -3.5f}}, c);
        p.box(-5.4f, -5.2f, 5.4f, -3.8f, c2);
        p.box(-3, -9.6f, 3, -8.6f, shade(c, 0.85f));
        break;
    case Hat::CatEars:
        // Outer ears first, then the smaller inner ones on top, and the headband last to hide the
        // bases of all four.
        p.poly({{-5.5f, -4}, {-6, -11}, {-1.5f, -6.5f}}, c);
        p.poly({{1, -6.8f}, {4.5f, -11}, {5.5f, -4.5f}}, c);
        p.poly({{-5, -5}, {-5.3f, -9.3f}, {-2.5f, -6.6f}}, c2);
        p.poly({{2, -6.8f}, {4.4f, -9.5f}, {4.9f, -5.5f}}, c2);
        p.box(-6.5f, -5.6f, 6, -4.4f, pal::ink);
        break;
    case Hat::KnightHelm: {
        // Full helm: it replaces the face, so it is drawn over everything.
        p.ell(0, 0.2f, 7.4f, 7.6f, c);
        p.cv.setMode(Canvas::Mode::Inside);
        p.ell(2, -2.5f, 5, 4.5f, shade(c, 1.15f));
        p.box(-8, 1, -1, 8, shade(c, 0.8f));
        p.cv.setMode(Canvas::Mode::Over);
        // The slit spans v = -0.6 to 0.8. drawHead paints zombie eyes at these same heights once
        // the helm is finished, so the two places must move together.
        p.box(0.5f, -0.6f, 7.6f, 0.8f, pal::ink);
        // Three breathing holes, at u = 2, 4 and 6; the loop stops before a fourth at 8 would fall
        // outside the helm.
        for (float u = 2; u < 7; u += 2)
            p.box(u, 2.4f, u + 1, 3.4f, pal::ink);
        p.box(-0.6f, -7.6f, 0.6f, 7.5f, shade(c, 0.7f));
        // Plume sweeping back.
        p.poly({{-1, -7}, {1.5f, -9.5f}, {-4, -11}, {-9, -8.5f}, {-10, -4}, {-6.5f, -6.5f}}, c2);
        p.poly({{-1, -8.6f}, {-5, -9.4f}, {-8.5f, -6.5f}, {-5.5f, -7.5f}}, shade(c2, 1.2f));
        break;
    }
    case Hat::HardHat:
        // A half dome like the helmets, cut at v = -2 and about 6.3 units high, since the vertical
        // distance is stretched by 1.15. It plots in the mode the caller left, which must be Over
        // for it to rise above the hair.
        for (int y = 0; y < p.cv.height(); ++y)
            for (int x = 0; x < p.cv.width(); ++x) {
                float u = p.u(x), v = p.v(y);
                if (std::hypot(u, (v + 2) * 1.15f) <= 7.2f && v < -2) p.cv.plot(x, y, c);
            }
        p.box(-7.5f, -2.8f, 9, -1.6f, shade(c, 0.8f));
        p.box(-0.6f, -9.5f, 0.8f, -2.5f, shade(c, 1.15f));
        break;
    case Hat::Bandana:
        // The band is wider than the head on both sides and is trimmed to the silhouette by
        // Inside. The knot's tail then needs Over, because it hangs out into empty pixels behind
        // the head.
        p.cv.setMode(Canvas::Mode::Inside);
        p.box(-8, -4.2f, 8, -2.2f, c);
        p.box(-8, -3.5f, 8, -3.0f, c2);
        p.cv.setMode(Canvas::Mode::Over);
        p.poly({{-6.5f, -3.6f}, {-10, -1.5f}, {-9, 0.5f}, {-6.4f, -2.2f}}, c);
        break;
    case Hat::Beanie:
        for (int y = 0; y < p.cv.height(); ++y)
            for (int x = 0; x < p.cv.width(); ++x) {
                float u = p.u(x), v = p.v(y);
                if (std::hypot(u, v + 0.8f) <= 7.3f && v < -2.5f) p.cv.plot(x, y, c);
            }
        // The cuff, from v = -4 to -2.2, covers the dome's flat cut at -2.5.
        p.box(-7.3f, -4, 7.3f, -2.2f, shade(c, 0.8f));
        p.ell(0, -8.5f, 1.6f, 1.4f, c2);
        break;
    }
}

// Paints one head from back to front: hanging hair, skull, top hair, ear, face, hat, mutation
// marks, and at the end the outline. The caller supplies looks already in zombie colours for the
// zombie faces; the face value adds the damage but not the basic tone. The vertical pivot comes
// back through pivotY.
Image drawHead(const HeadLook& h, Face face, float s, uint64_t seed, float& pivotY) {
    Rng rng(seed);
    // Rounded up so that no fraction of a unit is lost: 22 x 28 pixels at scale 1, 29 x 37 at 1.3.
    // The head's centre lies 16 units below the top, and most of that height is there for hats,
    // the chef's being the tallest.
    const int W = static_cast<int>(std::ceil(22 * s)), H = static_cast<int>(std::ceil(28 * s));
    Canvas cv(W, H);
    Pen p{cv, s, W / 2.0f, 16 * s};
    // The pivot is a fraction measured from the bottom edge, placed 6.6 units below the head's
    // centre, where the jaw meets the neck. At scale 1 that is 1 - 22.6 / 28 = 0.193. Dividing by
    // the rounded H keeps the point exact at fractional scales.
    pivotY = 1 - (16 + 6.6f) * s / H;

    const bool zombie = face == Face::ZombieDay || face == Face::ZombieNight;
    Rgba skin = h.skin;
    // The look handed in carries the day tone, so night heads are made by mixing that tone, at
    // weight 0.3, into the night colour.
    if (face == Face::ZombieNight) skin = mix(pal::zombieNightSkin, h.skin, 0.3f);
    if (face == Face::Dead) skin = mix(skin, rgb(0xb8c4cc), 0.45f);
    Rgba hairC = h.hairColor;
    const bool helm = h.hat == Hat::KnightHelm;

    // Must precede the skull; afterwards it would lie across the face.
    hairBehind(p, h.hair, shade(hairC, 0.85f));
    // Skull and jaw, then the shadowed back of the head.
    p.ell(0, 0, 6.3f, 6.7f, skin);
    // A box squares off the lower jaw, which leaves female heads with the plain oval.
    if (!h.female) p.box(0.5f, 2.5f, 5.6f, 6.0f, skin);
    // The shading ellipses are larger than the area they shade and rely on Inside to cut them at
    // the pixels painted so far. Over is restored before the neck, which sticks out below the
    // skull.
    cv.setMode(Canvas::Mode::Inside);
    p.ell(-3.2f, 1.5f, 4.2f, 6.5f, shade(skin, 0.86f));
    p.ell(2.6f, -2.6f, 2.6f, 2.2f, shade(skin, 1.07f));
    cv.setMode(Canvas::Mode::Over);
    p.box(-0.9f, 6, 2.6f, 7.4f, shade(skin, 0.8f)); // neck stub under the jaw

    // Hair on top, per pixel so every style gets a clean silhouette.
    if (!helm) {
        // Cropped hair lets the scalp show, so its colour is drawn close to half way towards the
        // skin.
        Rgba hc = h.hair == Hair::Buzz ? mix(hairC, skin, 0.45f) : hairC;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                float u = p.u(x), v = p.v(y);
                // This test comes before the random one, so numbers are used up just for hair
                // pixels, and for zombies alone, about one in eight of which stay bare. A changed
                // hair shape therefore also moves the wounds, which draw from the same generator
                // further down.
                if (!hairTop(h.hair, u, v)) continue;
                // Patchy zombie hair.
                if (zombie && rng.chance(0.12f)) continue;
                Rgba c = hc;
                // Two bands of light give the flat hair some volume: brighter on the crown towards
                // the face, darker at the back of the head. The crown test comes first and wins
                // where both might apply.
                if (v < -5.2f && u > -1)
                    c = shade(hc, 1.18f); // highlight on the crown
                else if (u < -3.5f)
                    c = shade(hc, 0.85f);
                cv.plot(x, y, c);
            }
        if (h.hair == Hair::Bald) p.box(1.5f, -5.5f, 3, -4.5f, shade(skin, 1.2f));
        // Ear over short hair.
        if (h.hair != Hair::Long && h.hair != Hair::Bob && h.hair != Hair::Afro) {
            // Painted after the hair so that it lies on top. Long, Bob and Afro are left out
            // because their hair hangs over this spot.
            p.ell(-1.6f, 1.2f, 1.3f, 1.7f, shade(skin, 0.92f));
            p.box(-1.8f, 0.8f, -1.0f, 2.0f, shade(skin, 0.72f));
        }
    }

    // Face on the right side.
    const Rgba dark = pal::ink;
    // Left edges of the two eyes and their common top. All faces measure from these, so shifting
    // one of them moves lashes, crosses and glows along; the glasses and the helm's eyes have
    // their own numbers.
    const float e1 = 2.0f, e2 = 4.7f, ey = 0.2f;
    // For a normal face, w = 1 and hgt = 2 at scale 1 give one column and two rows per eye: v =
    // 0.2 to 2.2 covers y from 16.2 to 18.2, with centres at 16.5 and 17.5.
    auto eyes = [&](Rgba c, float w, float hgt) {
        p.box(e1, ey, e1 + w, ey + hgt, c);
        p.box(e2, ey, e2 + w, ey + hgt, c);
    };
    if (!helm) {
        // Brows, nose and mouth.
        Rgba brow = shade(hairC, 0.7f);
        if (face == Face::Normal || face == Face::Hit) {
            float by = face == Face::Hit ? -1.6f : -1.8f;
            // Women's faces have brows just when hit, as the normal face gets lashes instead. Dead
            // and zombie faces have none.
            if (!h.female || face == Face::Hit) {
                p.box(1.3f, by, 3.3f, by + 1, brow);
                p.box(4.2f, by, 6.0f, by + 1, brow);
            }
        }
        p.box(6.1f, 1.0f, 7.1f, 2.4f, shade(skin, 0.9f));
        switch (face) {
        case Face::Normal:
            eyes(dark, 1, 2);
            if (h.female) {
                p.box(e1 + 1, ey - 0.6f, e1 + 1.8f, ey + 0.4f, dark);
                p.box(e2 + 1, ey - 0.6f, e2 + 1.8f, ey + 0.4f, dark);
                p.box(3.6f, 3.6f, 5.6f, 4.5f, rgb(0xc8505a));
                p.box(5.4f, 2.4f, 6.4f, 3.2f, withAlpha(rgb(0xf08080), 120));
            } else {
                p.box(3.4f, 3.8f, 5.6f, 4.7f, shade(skin, 0.55f));
            }
            break;
        case Face::Hit:
            // A hit squeezes the eyes into wide, low slits, and the mouth opens with a strip of
            // teeth painted over its upper part.
            eyes(dark, 1.8f, 0.9f);
            p.box(3.6f, 3.2f, 5.4f, 5.2f, rgb(0x5a1a1a));
            p.box(3.6f, 3.2f, 5.4f, 3.8f, pal::white);
            break;
        case Face::Dead:
            // e is the left edge of an eye. The two strokes cross at about e + 0.4, so the mark is
            // centred on the one-unit eye it replaces.
            for (float e : {e1, e2}) {
                p.line(e - 0.6f, ey - 0.8f, e + 1.4f, ey + 1.6f, dark);
                p.line(e + 1.4f, ey - 0.8f, e - 0.6f, ey + 1.6f, dark);
            }
            p.box(3.2f, 4, 5.8f, 4.8f, shade(skin, 0.45f));
            p.box(4.6f, 4.6f, 5.6f, 6, rgb(0xe07080));
            break;
        case Face::ZombieDay:
            // The whole eye is painted first, and the pupil then covers part of its lower right,
            // which turns the gaze in the facing direction.
            p.box(e1 - 0.3f, ey - 0.4f, e1 + 1.6f, ey + 1.8f, pal::zombieEye);
            p.box(e2 - 0.1f, ey - 0.4f, e2 + 1.6f, ey + 1.8f, pal::zombieEye);
            p.box(e1 + 0.8f, ey + 0.6f, e1 + 1.6f, ey + 1.5f, dark);
            p.box(e2 + 0.8f, ey + 0.6f, e2 + 1.6f, ey + 1.5f, dark);
            break;
        case Face::ZombieNight:
            // No pupil at night: a hot core sits inside the red instead, and the halo at the end
            // of this function spreads around both eyes.
            p.box(e1 - 0.3f, ey - 0.2f, e1 + 1.6f, ey + 1.6f, pal::glowRed);
            p.box(e2 - 0.1f, ey - 0.2f, e2 + 1.6f, ey + 1.6f, pal::glowRed);
            p.box(e1 + 0.3f, ey + 0.3f, e1 + 1.1f, ey + 1.1f, pal::glowCore);
            p.box(e2 + 0.4f, ey + 0.3f, e2 + 1.2f, ey + 1.1f, pal::glowCore);
            break;
        }
        if (zombie) {
            // Slack jaw with a tooth, a drip of blood, and a wound on the scalp.
            p.box(3.0f, 3.4f, 6.0f, 5.4f, rgb(0x3a1418));
            p.box(4.0f, 3.4f, 5.0f, 4.2f, pal::offWhite);
            p.box(5.0f, 5.4f, 6.0f, 7.2f, pal::blood);
            // The wounds have random places that may touch the edge of the head, so they are cut
            // to it. The scalp wound's position is stored first because two ellipses, flesh and
            // bone, have to share it.
            cv.setMode(Canvas::Mode::Inside);
            float wu = rng.range(-4.0f, 0.5f), wv = rng.range(-5.0f, -2.0f);
            p.ell(wu, wv, 1.6f, 1.2f, pal::blood);
            p.ell(wu + 0.3f, wv - 0.2f, 0.7f, 0.5f, rgb(0xd8c8b0));
            p.ell(rng.range(-2.0f, 1.0f), rng.range(2.0f, 4.0f), 1.2f, 0.9f, shade(skin, 0.75f));
            cv.setMode(Canvas::Mode::Over);
        }
        if (h.beard && !zombie) {
            cv.setMode(Canvas::Mode::Inside);
            p.poly({{-0.5f, 2.5f}, {6.8f, 2.8f}, {6.5f, 7}, {0, 7}}, hairC);
            cv.setMode(Canvas::Mode::Over);
            // The beard has just been painted across the mouth, so the mouth is drawn again on top
            // of it.
            p.box(3.4f, 3.6f, 5.6f, 4.4f, shade(skin, 0.5f));
        } else if (h.beard && zombie) {
            // A zombie keeps the part of the beard behind u = 2.8. The open jaw starts at 3.0, so
            // it stays visible.
            cv.setMode(Canvas::Mode::Inside);
            p.poly({{-0.5f, 4.6f}, {2.8f, 4.8f}, {2.6f, 7}, {0, 7}}, hairC);
            cv.setMode(Canvas::Mode::Over);
        }
        if (h.mustache) p.box(3.0f, 2.6f, 6.4f, 3.5f, hairC);
        // The lenses are translucent, and the eyes beneath show through. The frame is opaque and
        // is drawn last, with its side piece running back towards the ear.
        if (h.glasses && face != Face::Dead) {
            p.box(1.0f, -0.6f, 3.6f, 2.6f, withAlpha(rgb(0xd8f0ff), 140));
            p.box(3.9f, -0.6f, 6.6f, 2.6f, withAlpha(rgb(0xd8f0ff), 140));
            p.box(1.0f, -0.9f, 6.8f, -0.2f, pal::ink);
            p.box(-1.5f, -0.5f, 1.0f, 0.2f, pal::ink);
        }
    }
    // After the face, so that peaks and bands overlap brows and hair; before the mutation marks,
    // which have to stay visible on top of a hat.
    drawHat(p, h, rng);
    switch (h.mutation) {
    case Mutation::Spitter:
        // Swollen acid sac under the jaw, and drool.
        p.ell(3.2f, 6.2f, 4.2f, 3.4f, rgb(0xb8e04a));
        // The shine and the random spots are limited to painted pixels, while the sac before them
        // and the drool after them may extend the silhouette.
        cv.setMode(Canvas::Mode::Inside);
        p.ell(4.2f, 5.2f, 2, 1.4f, rgb(0xe0ff8a));
        for (int i = 0; i < 4; ++i)
            p.ell(rng.range(0.5f, 6.0f), rng.range(4.5f, 8.5f), 0.6f, 0.6f, rgb(0x6a8a2a));
        cv.setMode(Canvas::Mode::Over);
        p.box(5.2f, 4.6f, 6.2f, 9.5f, rgb(0xb8ff40, 220));
        break;
    case Mutation::Abomination:
        // A second, smaller eye and stitches across the skull.
        p.box(-2.6f, -2.4f, -0.8f, -0.6f,
              face == Face::ZombieNight ? pal::glowRed : pal::zombieEye);
        p.line(-5, -4.5f, 1, -5.5f, rgb(0x2a1a1a));
        // Stitches at u = -4.5, -3, -1.5 and 0, crossing the scar drawn just before; the step of
        // 1.5 and the limit of 1 give four.
        for (float u = -4.5f; u < 1; u += 1.5f)
            p.line(u, -6.2f, u + 0.3f, -3.8f, rgb(0x2a1a1a));
        break;
    case Mutation::Colossus:
        p.poly({{-6, -4}, {-9, -8}, {-4.5f, -6}}, pal::offWhite);
        p.poly({{-2, -6.5f}, {-3, -10.5f}, {0, -6.8f}}, pal::offWhite);
        break;
    default:
        break;
    }
    // The helm was painted over everything in drawHat, so whatever should show through it or lie
    // on it has to come afterwards.
    if (helm) {
        // Eyes show only through the slit.
        if (face == Face::ZombieNight) {
            p.box(2, -0.6f, 3.2f, 0.8f, pal::glowRed);
            p.box(4.8f, -0.6f, 6, 0.8f, pal::glowRed);
        } else if (face == Face::ZombieDay) {
            p.box(2, -0.6f, 3.2f, 0.8f, pal::zombieEye);
            p.box(4.8f, -0.6f, 6, 0.8f, pal::zombieEye);
        } else if (face == Face::Dead) {
            p.line(-4, -4, 1, 2, shade(h.hatColor, 0.5f));
        }
        if (zombie) {
            cv.setMode(Canvas::Mode::Inside);
            // Two of the six stains, i = 0 and 3, are blood and the other four are brown. Inside
            // keeps them on the metal.
            for (int i = 0; i < 6; ++i)
                p.ell(rng.range(-6.0f, 6.0f), rng.range(-5.0f, 6.0f), rng.range(0.8f, 1.6f),
                      rng.range(0.6f, 1.2f), i % 3 ? rgb(0x8a5a2a) : pal::blood);
            cv.setMode(Canvas::Mode::Over);
        }
    }
    // A translucent red over all painted pixels, hat included. It is applied before the outline so
    // that the edge colour is derived from the tinted pixels.
    if (face == Face::Hit) {
        cv.setMode(Canvas::Mode::Inside);
        cv.rect(0, 0, W, H, rgb(0xff3030, 70));
        cv.setMode(Canvas::Mode::Over);
    }
    // Added once the silhouette is final. The outline lies outside the shape, so it needs a
    // transparent pixel beside it; a shape that touches the canvas border gets no edge on that
    // side.
    cv.outline(0.3f);
    if (face == Face::ZombieNight) {
        // Glow halo around the eyes, over the outline, so the eyes carry in the dark.
        float gu = helm ? 4 : 3.8f, gv = helm ? 0 : 1.0f;
        // A flattened ring: the vertical distance counts 1.6 times, so it reaches 5.5 units
        // sideways but about 3.4 up and down. Opacity falls from 54 at the inner limit of 2.2 to
        // zero at 5.5, and the bound d < 5.5 keeps the value positive before the cast. Blending
        // goes straight to the image and so ignores the canvas mode.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                float d = std::hypot(p.u(x) - gu, (p.v(y) - gv) * 1.6f);
                if (d < 5.5f && d > 2.2f)
                    cv.image().blend(x, y,
                                     rgb(0xff4a30, static_cast<uint8_t>(90 * (1 - d / 5.5f))));
            }
    }
    // The enlargement by two leaves the pivot valid, since pivots are fractions of the picture and
    // not pixel positions.
    return cv.result();
}

// ---- Upper body ------------------------------------------------------------------------------

enum class Sleeve { None, Short, Long };

// Shared by the hanging arms in drawBody and the separate zombie arms, so a living figure and its
// zombie wear the same sleeves. Tops not listed get long sleeves.
Sleeve sleeveOf(Top t) {
    switch (t) {
    case Top::Tank:
    case Top::AmmoVest:
        return Sleeve::None;
    case Top::TShirt:
    case Top::Overalls:
    case Top::Nurse:
    case Top::Blouse:
    case Top::Apron:
    case Top::Rags:
        return Sleeve::Short;
    default:
        return Sleeve::Long;
    }
}

// For a vest, overalls or apron the sleeve belongs to the shirt beneath, which is the second
// colour. Sleeveless tops need an answer as well, because the zombie's shoulder joint is painted
// in this colour even when there is no sleeve.
Rgba sleeveColor(const BodyLook& b) {
    switch (b.top) {
    case Top::Jacket:
    case Top::Coat:
    case Top::Courier:
        return b.main;
    case Top::HunterVest:
    case Top::Overalls:
    case Top::Apron:
        return b.second;
    case Top::Armour:
        return pal::steel;
    default:
        return b.main;
    }
}

// Scatters 14 patches in three repeating tones over the given area, cut to what is already
// painted. It leaves the mode at Over whatever it was before, so a caller that wants Inside for
// its next strokes has to set it again.
void camo(Pen& p, Rng& rng, float u0, float v0, float u1, float v1, Rgba base) {
    const Rgba cols[3] = {shade(base, 0.7f), rgb(0x6a5a3a), shade(base, 1.25f)};
    p.cv.setMode(Canvas::Mode::Inside);
    for (int i = 0; i < 14; ++i)
        p.ell(rng.range(u0, u1), rng.range(v0, v1), rng.range(1.0f, 2.2f), rng.range(0.7f, 1.4f),
              cols[i % 3]);
    p.cv.setMode(Canvas::Mode::Over);
}

// pivotY is measured from the bottom edge and marks the hip line, where the legs join the torso.
struct BodyOut {
    Image image;
    float pivotY;
};

// The torso with both arms hanging (living), or with shoulder stubs only (zombie: its arms are
// separate pictures held forward).
BodyOut drawBody(const BodyLook& b, bool zombie, float s, uint64_t seed) {
    Rng rng(seed);
    const float hw = 5.0f * b.width;
    // Five spare units on each side hold the arms and whatever sticks out at the back, such as the
    // courier's parcel. At width 1 and scale 1 the canvas is 20 x 20; at width 1.5 it is 25 wide.
    const int W = static_cast<int>(std::ceil((2 * hw + 10) * s)),
              H = static_cast<int>(std::ceil(20 * s));
    Canvas cv(W, H);
    // The origin is the top middle, half a unit below the edge, so the neck may start at v = -0.5
    // and just touch the first row.
    Pen p{cv, s, W / 2.0f, 0.5f * s};
    const float hip = 18.0f;
    BodyOut out;
    // At scale 1 this gives 1 - 18.5 / 20 = 0.075. The hip is both the end of the torso polygon
    // and the joint, so the two move together when the constant changes.
    out.pivotY = 1 - (0.5f * s + hip * s) / H;

    const Rgba skin = b.skin;
    const Rgba main = b.main;
    const Sleeve sl = sleeveOf(b.top);
    const Rgba slc = sleeveColor(b);
    // Arms grow in one step, not with the torso: up to and including a width of 1.15 they are 2.6
    // units thick, above it 3.38. The large ordinary survivors sit exactly on 1.15 and keep normal
    // arms, while the Knight at 1.2 gets heavy ones. drawZombieArm uses the same limit.
    const float armW = 2.6f * (b.width > 1.15f ? 1.3f : 1.0f);

    // Bare arm first, then the sleeve over it, then the hand. A long sleeve runs from 2.5 to 14
    // and leaves half a unit of wrist. shadeF darkens the whole limb, 0.78 for the far arm and 1
    // for the near one, to separate them in depth.
    auto arm = [&](float u, float shadeF) {
        Rgba sc = shade(slc, shadeF), kc = shade(skin, shadeF);
        float len = sl == Sleeve::Long ? 11.5f : (sl == Sleeve::Short ? 4.5f : 0);
        p.box(u - armW / 2, 3, u + armW / 2, 14.5f, kc);
        if (len > 0) p.box(u - armW / 2, 2.5f, u + armW / 2, 2.5f + len, sc);
        if (b.top == Top::Armour) {
            p.ell(u, 3.6f, armW * 0.8f, 2.2f, shade(pal::steel, shadeF * 1.1f));
            p.box(u - armW / 2, 12.5f, u + armW / 2, 14.5f, shade(pal::steel, shadeF * 0.9f));
        }
        p.ell(u, 15.2f, armW / 2 + 0.3f, 1.6f,
              b.top == Top::Armour ? shade(pal::steel, shadeF * 0.8f) : kc);
        if (b.width > 1.15f && sl == Sleeve::None)
            p.box(u - armW / 2 + 0.5f, 6, u - armW / 2 + 1.2f, 8, shade(kc, 0.85f));
    };

    // Things carried on the back go behind everything.
    if (b.top == Top::Courier) {
        p.box(-hw - 3.5f, 3.5f, -hw + 2, 11, rgb(0xc49a5a));
        p.box(-hw - 3.5f, 6.5f, -hw + 2, 7.5f, rgb(0xe8d8a8));
        p.box(-hw - 1.2f, 3.5f, -hw - 0.4f, 11, rgb(0x8a6a3a));
    }
    if (b.top == Top::Hoodie) p.ell(-1.5f, 2.6f, 4.2f, 2.0f, shade(main, 0.8f));
    // The far arm goes before the torso, which then overlaps it. Zombies skip both hanging arms
    // because addLeft receives theirs as separate pictures.
    if (!zombie) arm(-hw + 0.2f, 0.78f);
    // Neck.
    p.box(-1.6f, -0.5f, 1.8f, 3.0f, shade(skin, 0.85f));
    // Torso.
    Rgba torso = main;
    // Armour puts steel on the torso and keeps the main colour for the tabard painted over it.
    if (b.top == Top::Armour) torso = pal::steel;
    if (b.top == Top::Rags) torso = main;
    // The female outline narrows by 1.1 units on each side at v = 10.5 and widens again at the
    // hip; the other one has straight sides. Both end at the hip so that the legs fit either.
    if (b.female)
        p.poly({{-hw + 1.2f, 1.8f},
                {hw - 1.2f, 1.8f},
                {hw - 0.2f, 3.5f},
                {hw - 1.1f, 10.5f},
                {hw - 0.2f, hip},
                {-hw + 0.2f, hip},
                {-hw + 1.1f, 10.5f},
                {-hw + 0.2f, 3.5f}},
               torso);
    else
        p.poly(
            {{-hw + 1.2f, 1.8f}, {hw - 1.2f, 1.8f}, {hw, 3.6f}, {hw, hip}, {-hw, hip}, {-hw, 3.6f}},
            torso);

    // From here the clothing details may be drawn as generous boxes and ellipses, since Inside
    // cuts them to the pixels already painted. It has to be back at Over before the near arm.
    cv.setMode(Canvas::Mode::Inside);
    switch (b.top) {
    case Top::TShirt:
        p.ell(0.8f, 1.6f, 2.2f, 1.5f, skin);
        p.box(-1.5f, 7, 3.5f, 10, b.second);
        break;
    case Top::Sweater:
        // Stripes begin at v = 5, 8.5, 12 and 15.5; the hem drawn next covers the lower part of
        // the last one.
        for (float v = 5; v < hip - 2; v += 3.5f)
            p.box(-hw, v, hw, v + 1.2f, b.second);
        p.box(-hw, hip - 2, hw, hip, shade(main, 0.8f));
        p.ell(0.8f, 1.5f, 2, 1.2f, skin);
        break;
    case Top::Hoodie:
        p.box(-2.5f, 11, 4, 15.5f, shade(main, 0.85f));
        p.box(0, 2.5f, 0.8f, 7, b.second);
        p.box(2.5f, 2.5f, 3.3f, 6, b.second);
        p.ell(1.2f, 1.5f, 2.3f, 1.3f, shade(main, 0.7f));
        break;
    case Top::Jacket:
        // The second colour is the shirt in the open front. The dark edge and the two lapels come
        // after it so that they overlap its border.
        p.box(-0.2f, 1.5f, 3.0f, hip, b.second);
        p.box(-0.6f, 1.5f, 0.2f, hip, shade(main, 0.7f));
        p.poly({{-2.5f, 1.8f}, {0.2f, 1.8f}, {0.2f, 6}}, shade(main, 1.15f));
        p.poly({{3.0f, 1.8f}, {5, 1.8f}, {3.0f, 6}}, shade(main, 1.15f));
        break;
    case Top::Tank:
        p.box(-hw + 1.2f, 0, -hw + 3.0f, 4, skin);
        p.box(hw - 3.0f, 0, hw - 1.2f, 4, skin);
        p.ell(0.6f, 1.8f, 2.6f, 2.4f, skin);
        if (b.width > 1.15f) {
            p.box(-2.5f, 7.5f, -0.5f, 8.2f, shade(main, 0.75f));
            p.box(1.5f, 7.5f, 3.5f, 8.2f, shade(main, 0.75f));
        }
        break;
    case Top::Coat:
        // Shirt in the second colour, tie and knot in the trim colour, then pocket, pen and coat
        // edges. The stethoscope lies on top of them all.
        p.poly({{-1.0f, 1.5f}, {3.0f, 1.5f}, {1.2f, 9}}, b.second);
        p.box(0.8f, 2.5f, 1.6f, 8, b.trim);
        p.box(0.6f, 2.4f, 1.8f, 3.2f, shade(b.trim, 0.8f));
        p.box(-1.2f, 9, -0.5f, hip, shade(main, 0.82f));
        p.box(2.5f, 9, 3.2f, hip, shade(main, 0.82f));
        p.box(-hw + 1, 10, -hw + 3.5f, 12.5f, shade(main, 0.88f));
        p.box(-hw + 1.8f, 9, -hw + 2.4f, 11, pal::blue);
        // Stethoscope.
        p.line(-2.2f, 2.0f, -2.8f, 8.5f, pal::darkGrey);
        p.line(3.8f, 2.0f, 3.2f, 6.5f, pal::darkGrey);
        p.ell(-2.8f, 9, 1, 1, pal::steel);
        break;
    case Top::Chef:
        p.poly({{-1.5f, 1.5f}, {3.5f, 1.5f}, {1, 4.5f}}, pal::red);
        p.line(-hw + 1, 4, hw - 1, 12, shade(main, 0.85f));
        // Rows of two buttons at v = 6, 9.5 and 13; the next step, 16.5, is past the limit.
        for (float v = 6; v < 16; v += 3.5f) {
            p.box(-0.5f, v, 0.5f, v + 1, pal::grey);
            p.box(2.8f, v, 3.8f, v + 1, pal::grey);
        }
        break;
    case Top::Police:
        // Belt and badges are placed from hip and hw instead of fixed numbers, so they stay at the
        // edges when the torso gets wider.
        p.box(-hw, hip - 3, hw, hip, pal::black);
        p.box(0.5f, hip - 2.7f, 2.5f, hip - 0.6f, pal::gold);
        p.box(-hw + 1, 5, -hw + 4, 7.8f, shade(main, 0.8f));
        p.box(hw - 4, 5, hw - 1, 7.8f, shade(main, 0.8f));
        p.box(-hw + 1.8f, 5.6f, -hw + 3.4f, 7.6f, pal::gold);
        p.box(-1.5f, 1.5f, 3.5f, 3.2f, shade(main, 0.75f));
        p.box(0.6f, 3.2f, 1.4f, hip - 3, shade(main, 0.78f));
        p.box(-hw, 2, -hw + 2.5f, 3.6f, pal::navy);
        p.box(hw - 2.5f, 2, hw, 3.6f, pal::navy);
        break;
    case Top::Camo:
        camo(p, rng, -hw, 1.5f, hw, hip, main);
        p.box(-hw + 1, 6, -hw + 4, 9, shade(main, 0.75f));
        p.box(hw - 4, 6, hw - 1, 9, shade(main, 0.75f));
        p.box(-hw, hip - 2.5f, hw, hip - 1, rgb(0x3a3424));
        break;
    case Top::Courier:
        p.box(-hw, 7.5f, hw, 9.5f, b.second);
        p.box(0.6f, 1.5f, 1.4f, hip, shade(main, 0.75f));
        p.line(-hw + 0.5f, 2.2f, hw - 0.8f, 12.5f, rgb(0x5a3a22), 1.2f);
        break;
    case Top::HunterVest:
        // The checked shirt is laid over the whole torso first, and the two halves of the vest
        // then cover it except for the gap between u = -0.6 and 2.6. In the reverse order the
        // checks would run across the vest.
        for (float v = 0; v < hip; v += 3)
            for (float u = -hw; u < hw; u += 3)
                p.box(u, v, u + 1.5f, v + 1.5f, b.trim);
        p.box(-hw, 3, -0.6f, hip, main);
        p.box(2.6f, 3, hw, hip, main);
        p.box(-hw + 1, 10, -1.5f, 13, shade(main, 0.82f));
        p.box(3.2f, 10, hw - 1, 13, shade(main, 0.82f));
        break;
    case Top::Armour:
        // Breast shine and plate seams first, then the tabard, which hides the seams in the middle
        // and carries the cross.
        p.ell(1.5f, 5.5f, hw - 1.5f, 3.5f, shade(pal::steel, 1.15f));
        p.box(-hw, 10, hw, 11, shade(pal::steel, 0.75f));
        p.box(-hw, 13.5f, hw, 14.5f, shade(pal::steel, 0.75f));
        // Tabard with a cross.
        p.box(-2.6f, 7.5f, 4, hip, main);
        p.box(0, 9, 1.4f, 16, b.second);
        p.box(-1.5f, 11, 2.9f, 12.4f, b.second);
        for (float u : {-hw + 1, hw - 1.5f})
            p.box(u, 4, u + 0.6f, 4.8f, shade(pal::steel, 0.6f));
        break;
    case Top::Overalls:
        // The shirt fills the top 8 units, then bib, trousers and straps are laid over it. The
        // buckles come after the straps they close.
        p.box(-hw, 0, hw, 8, b.second);
        p.box(-3, 7, 4, hip, main);
        p.box(-hw, 12, hw, hip, main);
        p.box(-2.6f, 1.5f, -1.4f, 8, main);
        p.box(2.4f, 1.5f, 3.6f, 8, main);
        p.box(-2.6f, 7.5f, -1.4f, 8.5f, pal::gold);
        p.box(2.4f, 7.5f, 3.6f, 8.5f, pal::gold);
        p.box(-1, 9.5f, 2.5f, 12, shade(main, 0.82f));
        break;
    case Top::AmmoVest:
        p.ell(0.6f, 1.6f, 2.6f, 2.2f, skin);
        p.box(-hw, 4, -1, hip, b.second);
        p.box(2.2f, 4, hw, hip, b.second);
        p.box(-hw + 0.5f, 10, -1.5f, 13, shade(b.second, 0.8f));
        // Nine rounds along a diagonal from shoulder to hip. Dividing by 8 makes t run from 0 to 1
        // inclusive, so at hw = 6.5 the belt spans u = -5.5 to 5.5 and v = 2 to 15. Both ends
        // follow the width of the torso.
        for (int i = 0; i < 9; ++i) {
            float t = i / 8.0f;
            float u = -hw + 1 + t * (2 * hw - 2), v = 2 + t * 13;
            p.box(u - 0.6f, v - 0.8f, u + 0.6f, v + 0.8f, pal::gold);
            p.box(u - 0.6f, v + 0.2f, u + 0.6f, v + 0.8f, rgb(0x8a6a2a));
        }
        break;
    case Top::Nurse:
        p.poly({{-1.5f, 1.5f}, {3.5f, 1.5f}, {1, 4.2f}}, skin);
        p.box(-hw, 11, hw, 12.2f, shade(main, 0.8f));
        p.box(-3, 5, -1, 7.6f, pal::red);
        p.box(-3.7f, 5.7f, -0.3f, 6.9f, pal::red);
        p.box(-hw, 2, -hw + 2.2f, 3.6f, b.second);
        p.box(hw - 2.2f, 2, hw, 3.6f, b.second);
        break;
    case Top::Blouse:
        p.poly({{-1.2f, 1.5f}, {3.2f, 1.5f}, {1, 4.4f}}, skin);
        p.box(-2.2f, 1.5f, -0.8f, 3, b.second);
        p.box(2.8f, 1.5f, 4.2f, 3, b.second);
        for (float v = 6; v < 16; v += 3)
            p.box(0.6f, v, 1.4f, v + 0.8f, b.second);
        p.box(-hw, 11.5f, hw, 12.5f, shade(main, 0.8f));
        break;
    case Top::Apron:
        // The shirt replaces the torso colour everywhere, and the apron is then laid on its front,
        // so main is the apron's colour here.
        p.box(-hw, 0, hw, hip, b.second);
        p.box(-3.2f, 4, 4.2f, hip, main);
        p.box(-3.2f, 4, 4.2f, 5, shade(main, 0.8f));
        cv.setMode(Canvas::Mode::Inside);
        for (int i = 0; i < 5; ++i)
            p.ell(rng.range(-3.0f, 4.0f), rng.range(6.0f, 17.0f), rng.range(0.8f, 1.8f),
                  rng.range(0.6f, 1.2f), pal::blood);
        break;
    case Top::Rags:
        for (int i = 0; i < 6; ++i)
            p.ell(rng.range(-hw, hw), rng.range(3.0f, hip), rng.range(0.8f, 1.8f),
                  rng.range(0.8f, 1.6f), shade(main, 0.75f));
        break;
    }
    cv.setMode(Canvas::Mode::Over);

    if (zombie) {
        // Torn hem, holes showing rotten skin, and blood.
        Image& img = cv.image();
        // Each column loses a random number of pixels from the hem upwards. At scale 1 the hip
        // lies at y = 18.5, so the first candidate is row 17, the torso's last. The pixels are
        // cleared directly in the image, before the outline, which then follows the ragged edge.
        for (int x = 0; x < W; ++x) {
            int tear = rng.range(0, 3);
            for (int k = 0; k < tear; ++k) {
                int y = static_cast<int>(p.Y(hip)) - 1 - k;
                if (img.get(x, y).a) img.set(x, y, Rgba{});
            }
        }
        cv.setMode(Canvas::Mode::Inside);
        // Each hole stores its centre because the skin ellipse and the dark blood in it have to
        // lie on the same spot.
        for (int i = 0; i < 3; ++i) {
            float u = rng.range(-hw + 1, hw - 1), v = rng.range(5.0f, hip - 3);
            p.ell(u, v, rng.range(1.0f, 1.8f), rng.range(0.8f, 1.4f), shade(b.skin, 0.9f));
            p.ell(u + 0.3f, v + 0.3f, 0.6f, 0.5f, pal::bloodDark);
        }
        for (int i = 0; i < 4; ++i)
            p.ell(rng.range(-hw, hw), rng.range(2.0f, hip), rng.range(0.8f, 2.2f),
                  rng.range(0.8f, 1.8f), withAlpha(pal::blood, 210));
        cv.setMode(Canvas::Mode::Over);
        // Shoulder stubs where the separate arms attach.
        p.ell(-hw + 0.6f, 3.8f, armW / 2 + 0.4f, 2, shade(slc, 0.78f));
        p.ell(hw - 0.6f, 3.8f, armW / 2 + 0.4f, 2, slc);
    } else {
        // The near arm is painted over the finished clothes, at full brightness. The thin
        // translucent strip along its inner edge keeps it readable against a torso of the same
        // colour.
        arm(hw - 0.2f, 1.0f);
        p.box(hw - 0.2f - armW / 2, 3, hw - 0.2f - armW / 2 + 0.7f, 14, withAlpha(pal::ink, 70));
    }
    // Marks come last and in Over, so horns, sacs and the cleaver can cover clothing and reach
    // beyond the silhouette. They precede the edge shading and outline and so receive both.
    switch (b.mutation) {
    case Mutation::Toxic:
        for (int i = 0; i < 7; ++i) {
            float u = rng.range(-hw + 1, hw - 1), v = rng.range(3.0f, hip - 2);
            p.ell(u, v, 1.2f, 1.1f, rgb(0xd8ff50));
            p.ell(u + 0.3f, v - 0.3f, 0.5f, 0.5f, rgb(0xffffc0));
        }
        break;
    case Mutation::Spitter:
        for (int i = 0; i < 3; ++i)
            p.ell(rng.range(-hw + 1, hw - 1), rng.range(3.0f, 9.0f), 1.2f, 2.2f,
                  rgb(0xa8e040, 200));
        break;
    case Mutation::Abomination: {
        // A second mouth in the belly, ribs, and stitches.
        p.ell(1.2f, 12, 3.2f, 2.0f, rgb(0x3a1418));
        // Five teeth at the top, from u = -1.4 to 3.8 in steps of 1.3. The lower row is shifted by
        // half a unit, so the two rows interlock.
        for (float u = -1.4f; u < 4; u += 1.3f) {
            p.box(u, 10.4f, u + 0.7f, 11.3f, pal::offWhite);
            p.box(u + 0.5f, 12.8f, u + 1.2f, 13.6f, pal::offWhite);
        }
        for (float v = 3.5f; v < 8.5f; v += 1.6f)
            p.box(-hw + 1.5f, v, -0.5f, v + 0.7f, rgb(0xe0d0c0));
        p.line(2.5f, 2.5f, 4.5f, 8.5f, rgb(0x2a1a1a));
        // The scar runs 2 units sideways over 6 units down, a slope of one third; adding (v - 2.5)
        // / 3 to both ends keeps the stitches centred along it.
        for (float v = 3; v < 8.5f; v += 1.3f)
            p.line(2.6f + (v - 2.5f) / 3, v, 4.2f + (v - 2.5f) / 3, v - 0.4f, rgb(0x2a1a1a));
        break;
    }
    case Mutation::Colossus:
        for (float u : {-hw + 1.0f, hw - 1.5f})
            p.poly({{u - 1.2f, 3}, {u + 0.2f, -1.5f}, {u + 1.4f, 3}}, pal::offWhite);
        for (float v = 5; v < 11; v += 1.7f)
            p.box(-2.5f, v, 3.5f, v + 0.8f, rgb(0xe0d0c0));
        break;
    case Mutation::Butcher:
        // A cleaver stuck in the shoulder.
        p.box(-hw - 1, 1, -hw + 3.5f, 4.5f, pal::steel);
        p.box(-hw - 1, 4, -hw + 3.5f, 4.5f, rgb(0xeef2f6));
        p.box(-hw + 0.5f, -2.5f, -hw + 1.7f, 1, rgb(0x6e4a2a));
        break;
    default:
        break;
    }
    // Darkens the left edges and brightens the right ones, as if light came from the front. rim
    // looks for transparent neighbours, so it must run before the outline fills them; afterwards
    // it would shade the outline and not the body.
    cv.rim(-1, 0, 0.82f);
    cv.rim(1, 0, 1.1f);
    cv.outline(0.3f);
    out.image = cv.result();
    return out;
}

// A zombie arm held forward: shoulder at the left end, hand reaching right.
Image drawZombieArm(const BodyLook& b, bool back, float s, uint64_t seed, float& pivotX) {
    Rng rng(seed);
    const float thick = 3.4f * (b.width > 1.15f ? 1.3f : 1.0f);
    // The fingertips end at 15.3 units, plus 1.5 in front of the shoulder makes 16.8 of the 17.
    // The height leaves 1.5 units above and below the arm.
    const int W = static_cast<int>(std::ceil(17 * s)),
              H = static_cast<int>(std::ceil((thick + 3) * s));
    Canvas cv(W, H);
    Pen p{cv, s, 1.5f * s, H / 2.0f};
    // The pivot is the centre of the shoulder, 1.5 / 17 = 0.088 at scale 1. Both arms of a body
    // have the same canvas size, so they get the same value.
    pivotX = (1.5f * s) / W;
    const float f = back ? 0.78f : 1.0f;
    const Rgba skin = shade(b.skin, f), sc = shade(sleeveColor(b), f);
    const Sleeve sl = sleeveOf(b.top);
    const float t = thick / 2;
    p.ell(0.5f, 0, t + 0.2f, t + 0.2f, sc);
    p.box(0.5f, -t, 12, t, skin);
    float len = sl == Sleeve::Long ? 9.5f : (sl == Sleeve::Short ? 4 : 0);
    // Steel plates replace the cloth sleeve. Setting len to zero keeps the sleeve and its ragged
    // cuff from being painted over them.
    if (b.top == Top::Armour) {
        p.box(0.5f, -t, 10, t, shade(pal::steel, f));
        p.box(9.5f, -t - 0.3f, 12.5f, t + 0.3f, shade(pal::steel, f * 0.85f));
        len = 0;
    }
    if (len > 0) {
        // The cuff is made of three tags 0.8 units high, spaced a third of the thickness apart. At
        // a thickness of 3.4 that is 1.13, so gaps of a third of a unit show the skin between
        // them.
        p.box(0.5f, -t, 0.5f + len, t, sc);
        // Ragged cuff.
        for (int i = 0; i < 3; ++i)
            p.box(0.5f + len, -t + i * thick / 3, 1.3f + len, -t + i * thick / 3 + 0.8f, sc);
    }
    // Hand with clawing fingers.
    Rgba hand = b.top == Top::Armour ? shade(pal::steel, f * 0.8f) : skin;
    p.box(11.5f, -t + 0.2f, 13.8f, t - 0.2f, hand);
    for (int i = 0; i < 3; ++i) {
        // Spacing follows the thickness: at 3.4 the fingers start at v = -1.4, -0.28 and 0.84, and
        // the last ends at 1.64, just within the arm's lower edge at 1.7.
        float v = -t + 0.3f + i * (thick - 0.6f) / 2.5f;
        p.box(13.8f, v, 15.3f, v + 0.8f, hand);
    }
    cv.setMode(Canvas::Mode::Inside);
    p.box(0.5f, t - 0.8f, 15.5f, t + 1, shade(skin, 0.8f));
    p.ell(rng.range(3.0f, 9.0f), rng.range(-t, t), 1.0f, 0.7f, withAlpha(pal::blood, 220));
    cv.setMode(Canvas::Mode::Over);
    cv.outline(0.3f);
    return cv.result();
}

// ---- Leg -------------------------------------------------------------------------------------

Image drawLeg(const LegLook& l, bool zombie, float s, uint64_t seed) {
    // The random generator serves camouflage and zombie damage; the other living legs do not
    // depend on the seed.
    Rng rng(seed);
    const float hw = 2.5f * l.width;
    const int W = static_cast<int>(std::ceil((2 * hw + 6) * s)),
              H = static_cast<int>(std::ceil(17.5f * s));
    Canvas cv(W, H);
    // The hip joint sits half a unit left of the middle because the shoe reaches 3 units forward
    // and just 0.3 back. Callers repeat this shift as 0.5 - 0.5 / (2 * 2.5 * width + 6), which at
    // width 1 is 0.4545, the same as 5 of 11 pixels. A change to the origin or the width here
    // needs the same change there.
    Pen p{cv, s, W / 2.0f - 0.5f * s, 0.5f * s};
    const float knee = 6.5f, ankle = 12.5f;
    Rgba main = l.main;
    Rgba lower = main;
    // Thigh in cloth and shin in skin; the switch below then adds the pattern of the cloth.
    if (l.bottom == Bottom::Shorts || l.bottom == Bottom::Skirt) lower = l.skin;
    // Thigh and shin.
    p.box(-hw, 0, hw, knee, main);
    p.box(-hw + 0.1f, knee, hw - 0.1f, ankle + 0.5f, lower);
    cv.setMode(Canvas::Mode::Inside);
    switch (l.bottom) {
    case Bottom::Pants:
        p.box(-hw, ankle - 1, hw, ankle + 0.5f, shade(main, 0.8f));
        break;
    case Bottom::Jeans:
        p.box(hw - 1.2f, 0, hw - 0.6f, ankle, shade(main, 1.2f));
        p.ell(0, knee, 1.4f, 1.2f, shade(main, 1.12f));
        p.box(-hw, ankle - 1, hw, ankle + 0.5f, shade(main, 0.75f));
        break;
    case Bottom::Shorts:
        p.box(-hw, knee - 1, hw, knee, shade(main, 0.8f));
        break;
    case Bottom::Skirt:
        break;
    case Bottom::Camo:
        camo(p, rng, -hw, 0, hw, ankle, main);
        break;
    case Bottom::Checked:
        // A chessboard of one-unit squares: rows are 2 units apart, and the start moves by one
        // unit in every second row, at v = 2, 6, 10 and so on.
        for (float v = 0; v < ankle + 1; v += 2)
            for (float u = -hw + (static_cast<int>(v / 2) % 2) * 1.0f; u < hw; u += 2)
                p.box(u, v, u + 1, v + 1, l.second);
        break;
    case Bottom::Greaves:
        p.ell(0.5f, knee, 2.2f, 1.6f, shade(main, 1.2f));
        p.box(-hw, 2.5f, hw, 3.2f, shade(main, 0.75f));
        p.box(-hw, 9.5f, hw, 10.2f, shade(main, 0.75f));
        break;
    case Bottom::Boots:
        break;
    }
    cv.setMode(Canvas::Mode::Over);
    // Done after the switch because the skirt flares up to 1.8 units past the leg, which Inside
    // would have cut away. It also covers the thigh down to the knee.
    if (l.bottom == Bottom::Skirt) {
        // A flared half of the skirt; the two legs together make the whole skirt.
        p.poly({{-hw - 0.5f, 0}, {hw + 0.5f, 0}, {hw + 1.8f, 6.5f}, {-hw - 1.2f, 6.5f}}, main);
        p.box(-hw - 1.2f, 5.5f, hw + 1.8f, 6.5f, shade(main, 0.78f));
    }
    // Shoe or boot, toe to the right.
    const bool boot =
        l.bottom == Bottom::Boots || l.bottom == Bottom::Camo || l.bottom == Bottom::Greaves;
    const Rgba shoe = l.shoe;
    if (boot) p.box(-hw - 0.2f, ankle - 3, hw + 0.2f, ankle + 1, shoe);
    p.poly({{-hw - 0.3f, ankle},
            {hw + 0.8f, ankle},
            {hw + 2.8f, ankle + 1.4f},
            {hw + 3.0f, ankle + 3.2f},
            {-hw - 0.3f, ankle + 3.2f}},
           shoe);
    // The sole is a strip along the bottom of the shoe polygon: a darker shade of the colour for
    // boots, off-white for other shoes.
    p.box(-hw - 0.3f, ankle + 2.4f, hw + 3.0f, ankle + 3.2f,
          boot ? shade(shoe, 0.6f) : pal::offWhite);
    if (zombie) {
        Image& img = cv.image();
        cv.setMode(Canvas::Mode::Inside);
        p.ell(rng.range(-hw, hw), rng.range(2.0f, 10.0f), 1.2f, 1.0f, shade(l.skin, 0.9f));
        p.ell(rng.range(-hw, hw), rng.range(1.0f, 11.0f), 1.3f, 1.1f, withAlpha(pal::blood, 200));
        cv.setMode(Canvas::Mode::Over);
        // Clears three random pixels just above the shoe, at y = 12 for scale 1. Because the
        // outline follows, such a hole next to painted pixels turns into a dark nick in the cloth.
        for (int k = 0; k < 3; ++k) {
            int x = static_cast<int>(p.X(rng.range(-hw, hw))),
                y = static_cast<int>(p.Y(ankle - 0.5f));
            img.set(x, y, Rgba{});
        }
    }
    // Edge shading before the outline, as on the body, since it depends on the neighbours still
    // being transparent.
    cv.rim(-1, 0, 0.82f);
    cv.outline(0.3f);
    return cv.result();
}

// ---- Registration helpers --------------------------------------------------------------------

void addHead(SpriteSet& set, const std::string& name, const HeadLook& h, Face face, float s,
             uint64_t seed) {
    float py = 0;
    Image img = drawHead(h, face, s, seed, py);
    addLeft(set, name, img, 0.5f, py);
}

// living and zombie are independent switches, and zombiePrefix is read just for the latter. The
// seed comes from prefix alone, so two separate calls with one base give the same pictures as a
// single call with both switches on.
void addHeadSet(SpriteSet& set, const std::string& prefix, const HeadLook& h, float s, bool living,
                bool zombie, const std::string& zombiePrefix) {
    uint64_t seed = seedOf((prefix + "head").c_str());
    if (living) {
        addHead(set, prefix + "head", h, Face::Normal, s, seed);
        addHead(set, prefix + "head_hit", h, Face::Hit, s, seed);
        addHead(set, prefix + "head_dead", h, Face::Dead, s, seed);
    }
    if (zombie) {
        HeadLook z = h;
        z.skin = zombieSkinOf(h.skin, false);
        z.hairColor = dull(h.hairColor);
        z.hatColor = dull(h.hatColor);
        z.hatColor2 = dull(h.hatColor2);
        // Day and night share a seed, different from the living one, so bald patches and wounds
        // sit in the same places and the head does not change its injuries when one picture
        // replaces the other.
        addHead(set, zombiePrefix + "head_day", z, Face::ZombieDay, s, seed ^ 7);
        addHead(set, zombiePrefix + "head_night", z, Face::ZombieNight, s, seed ^ 7);
    }
}

void addBodySet(SpriteSet& set, const std::string& prefix, const BodyLook& b, float s, bool living,
                bool zombie, const std::string& zombiePrefix) {
    uint64_t seed = seedOf((prefix + "body").c_str());
    if (living) {
        BodyOut o = drawBody(b, false, s, seed);
        addLeft(set, prefix + "body", o.image, 0.5f, o.pivotY);
    }
    if (zombie) {
        BodyLook z = zombified(Look{{}, b, {}}).body;
        BodyOut o = drawBody(z, true, s, seed ^ 11);
        addLeft(set, zombiePrefix + "body", o.image, 0.5f, o.pivotY);
        float px = 0;
        // The arms get different seeds so that their blood stains differ. px is filled by the draw
        // call and has to be read after it, hence the separate image variable before addLeft.
        Image a1 = drawZombieArm(z, false, s, seed ^ 13, px);
        addLeft(set, zombiePrefix + "arm_1", a1, px, 0.5f);
        Image a2 = drawZombieArm(z, true, s, seed ^ 17, px);
        addLeft(set, zombiePrefix + "arm_2", a2, px, 0.5f);
    }
}

void addLegSet(SpriteSet& set, const std::string& prefix, const LegLook& l, float s, bool living,
               bool zombie, const std::string& zombiePrefix) {
    uint64_t seed = seedOf((prefix + "leg").c_str());
    // The hip joint from drawLeg as a fraction of the canvas width; the scale cancels out. 0.97 is
    // the same point vertically, half a unit below the top of a picture about 18 units high.
    const float pivotX = 0.5f - 0.5f / (2 * 2.5f * l.width + 6);
    if (living) addLeft(set, prefix + "leg", drawLeg(l, false, s, seed), pivotX, 0.97f);
    if (zombie) {
        LegLook z = zombified(Look{{}, {}, l}).leg;
        addLeft(set, zombiePrefix + "leg", drawLeg(z, true, s, seed ^ 5), pivotX, 0.97f);
    }
}

// ---- Ordinary survivors ----------------------------------------------------------------------

struct Style {
    Hair hair;
    Rgba hairColor;
    // An index into pal::skin, not a colour; the tables use 0 to 3 and nothing checks the range.
    int skin;
    Hat hat = Hat::None;
    Rgba hatColor = pal::red;
    bool beard = false, mustache = false, glasses = false;
};

// The row number becomes the number in the sprite name and enters the seed. New rows belong at the
// end: inserting one would rename the later heads and change their random details. The large
// template uses the first four rows of these tables as well.
const Style kMaleHeads[] = {
    {Hair::Short, pal::hairBrown, 0},
    {Hair::Spiky, pal::hairBlack, 1},
    {Hair::SidePart, pal::hairBlonde, 0, Hat::None, pal::red, false, false, true},
    {Hair::Buzz, pal::hairBlack, 3},
    {Hair::Mullet, pal::hairRed, 0, Hat::None, pal::red, false, true},
    {Hair::Afro, pal::hairBlack, 2},
    {Hair::Bald, pal::hairGrey, 1, Hat::None, pal::red, true},
    {Hair::Short, pal::hairBrown, 2, Hat::Beanie, pal::teal},
};
const Style kFemaleHeads[] = {
    {Hair::Long, pal::hairBrown, 0},
    {Hair::Ponytail, pal::hairBlonde, 0},
    {Hair::Bob, pal::hairBlack, 1},
    {Hair::Bun, pal::hairAuburn, 2},
    {Hair::Pigtails, pal::hairRed, 0},
    {Hair::Curly, pal::hairBlack, 3},
    {Hair::Long, pal::hairGrey, 1, Hat::None, pal::red, false, false, true},
    {Hair::Bob, pal::hairPink, 0},
};

// The row number goes into sprite names and seeds here too. For tops where one colour suffices,
// such as the Tank, both entries are simply given the same value.
struct Outfit {
    Top top;
    Rgba main, second;
};
const Outfit kMaleBodies[] = {
    {Top::TShirt, pal::red, pal::white},  {Top::TShirt, pal::green, pal::yellow},
    {Top::Hoodie, pal::grey, pal::white}, {Top::Jacket, pal::brown, pal::white},
    {Top::Sweater, pal::navy, pal::red},  {Top::Jacket, pal::black, pal::red},
    {Top::Tank, pal::white, pal::white},  {Top::Hoodie, pal::teal, pal::white},
};
const Outfit kFemaleBodies[] = {
    {Top::Blouse, pal::pink, pal::white},     {Top::TShirt, pal::purple, pal::white},
    {Top::Sweater, pal::yellow, pal::orange}, {Top::Jacket, pal::denim, pal::white},
    {Top::Hoodie, pal::red, pal::white},      {Top::Blouse, pal::teal, pal::cream},
    {Top::Tank, pal::black, pal::black},      {Top::Sweater, pal::cream, pal::brown},
};
struct Trousers {
    Bottom bottom;
    Rgba main, shoe;
};
const Trousers kMaleLegs[] = {
    {Bottom::Jeans, pal::denim, pal::black}, {Bottom::Pants, pal::khaki, pal::brown},
    {Bottom::Pants, pal::black, pal::red},   {Bottom::Shorts, pal::olive, pal::white},
    {Bottom::Jeans, pal::navy, pal::white},  {Bottom::Pants, pal::grey, pal::black},
};
const Trousers kFemaleLegs[] = {
    {Bottom::Jeans, pal::denim, pal::white}, {Bottom::Skirt, pal::red, pal::black},
    {Bottom::Pants, pal::black, pal::pink},  {Bottom::Shorts, pal::denim, pal::white},
    {Bottom::Skirt, pal::navy, pal::brown},  {Bottom::Pants, pal::khaki, pal::white},
};

HeadLook headOf(const Style& st, bool female) {
    HeadLook h;
    h.skin = pal::skin[st.skin];
    h.hairColor = st.hairColor;
    h.hair = st.hair;
    h.hat = st.hat;
    h.hatColor = st.hatColor;
    h.hatColor2 = pal::white;
    h.female = female;
    h.beard = st.beard;
    h.mustache = st.mustache;
    h.glasses = st.glasses;
    return h;
}

// The caller's counts must not exceed the tables, 8 heads, 8 bodies and 6 legs, because the arrays
// are reached through plain pointers and their length is not checked. Each row gives a living part
// and its zombie versions under the same number.
void addOrdinary(SpriteSet& set, const std::string& gender, bool female, float s,
                 const std::string& survivorPrefix, const std::string& zombiePrefix, int heads,
                 int bodies, int legs) {
    const Style* hs = female ? kFemaleHeads : kMaleHeads;
    const Outfit* bs = female ? kFemaleBodies : kMaleBodies;
    const Trousers* ls = female ? kFemaleLegs : kMaleLegs;
    // Bodies and legs show skin (arms, shorts); vary the tone so they match different heads.
    const int skinFor[8] = {0, 1, 0, 2, 0, 3, 1, 0};
    for (int i = 0; i < heads; ++i) {
        std::string n = std::to_string(i);
        HeadLook h = headOf(hs[i], female);
        // The seed text holds the prefix, so a large survivor and a normal one built from the same
        // row differ in their random details. Bodies and legs add their own word to keep their
        // sequences apart from the head's.
        uint64_t seed = seedOf((survivorPrefix + gender + n).c_str());
        const std::string sp = survivorPrefix + gender + "/head_" + n;
        addHead(set, sp, h, Face::Normal, s, seed);
        addHead(set, sp + "_hit", h, Face::Hit, s, seed);
        addHead(set, sp + "_dead", h, Face::Dead, s, seed);
        HeadLook z = h;
        z.skin = zombieSkinOf(h.skin, false);
        z.hairColor = dull(h.hairColor);
        z.hatColor = dull(h.hatColor);
        const std::string zp = zombiePrefix + gender + "/head_";
        addHead(set, zp + "day_" + n, z, Face::ZombieDay, s, seed ^ 3);
        addHead(set, zp + "night_" + n, z, Face::ZombieNight, s, seed ^ 3);
    }
    for (int i = 0; i < bodies; ++i) {
        std::string n = std::to_string(i);
        BodyLook b;
        b.skin = pal::skin[skinFor[i % 8]];
        b.top = bs[i].top;
        b.main = bs[i].main;
        b.second = bs[i].second;
        b.female = female;
        // The large template is drawn at a larger scale and is also broader in proportion. At
        // scale 1.3 a torso is 5 * 1.15 * 1.3, about 7.5 pixels, to each side instead of 5.
        b.width = s > 1.1f ? 1.15f : 1.0f;
        uint64_t seed = seedOf((survivorPrefix + gender + "body" + n).c_str());
        BodyOut o = drawBody(b, false, s, seed);
        addLeft(set, survivorPrefix + gender + "/body_" + n, o.image, 0.5f, o.pivotY);
        BodyLook z = zombified(Look{{}, b, {}}).body;
        BodyOut zo = drawBody(z, true, s, seed ^ 9);
        addLeft(set, zombiePrefix + gender + "/body_" + n, zo.image, 0.5f, zo.pivotY);
        float px = 0;
        Image a1 = drawZombieArm(z, false, s, seed ^ 21, px);
        addLeft(set, zombiePrefix + gender + "/arm_1_" + n, a1, px, 0.5f);
        Image a2 = drawZombieArm(z, true, s, seed ^ 23, px);
        addLeft(set, zombiePrefix + gender + "/arm_2_" + n, a2, px, 0.5f);
    }
    for (int i = 0; i < legs; ++i) {
        std::string n = std::to_string(i);
        LegLook l;
        // Starts two places further on than the bodies do, giving the tones 0, 2, 0, 3, 1, 0 for
        // the six legs. It matters where skin shows: the shorts in row 3 get tone 3.
        l.skin = pal::skin[skinFor[(i + 2) % 8]];
        l.bottom = ls[i].bottom;
        l.main = ls[i].main;
        l.shoe = ls[i].shoe;
        l.width = s > 1.1f ? 1.15f : 1.0f;
        uint64_t seed = seedOf((survivorPrefix + gender + "leg" + n).c_str());
        const float pivotX = 0.5f - 0.5f / (2 * 2.5f * l.width + 6);
        addLeft(set, survivorPrefix + gender + "/leg_" + n, drawLeg(l, false, s, seed), pivotX,
                0.97f);
        LegLook z = zombified(Look{{}, {}, l}).leg;
        addLeft(set, zombiePrefix + gender + "/leg_" + n, drawLeg(z, true, s, seed ^ 5), pivotX,
                0.97f);
    }
}

// ---- Professions -----------------------------------------------------------------------------

struct Profession {
    // The names are plain pointers, so they must refer to text that outlives the list, as the
    // string literals in professions() do.
    const char* name;
    Look look;
    const char* melee; // hand picture of the profession's melee weapon
};

std::vector<Profession> professions() {
    std::vector<Profession> v;
    auto add = [&](const char* name, HeadLook h, BodyLook b, LegLook l, const char* melee) {
        // The head is the authority: its skin and sex overwrite those of the body, and its skin
        // that of the legs. The tones repeated in the rows below merely fill the first position.
        // The arguments are copies, so changing them here is harmless to the caller.
        b.skin = h.skin;
        l.skin = h.skin;
        b.female = h.female;
        v.push_back({name, {h, b, l}, melee});
    };
    // The rows are read by position. In the Cook's head the closing flags are female, beard and
    // mustache, so the last true gives him a mustache; the Doctor's tenth value turns on glasses.
    const Rgba s0 = pal::skin[0], s1 = pal::skin[1], s2 = pal::skin[2], s3 = pal::skin[3];
    add("Cook",
        {s1, pal::hairBrown, Hair::Short, Hat::Chef, pal::white, pal::white, false, false, true},
        {s1, Top::Chef, pal::white, pal::red},
        {s1, Bottom::Checked, pal::black, pal::white, pal::black}, "cleaver");
    add("Doctor",
        {s0, pal::hairGrey, Hair::SidePart, Hat::None, pal::red, pal::white, false, false, false,
         true},
        {s0, Top::Coat, pal::white, rgb(0x8ab4e0), pal::darkRed},
        {s0, Bottom::Pants, pal::darkGrey, pal::navy, pal::black}, "scalpel");
    add("Nurse", {s0, pal::hairBlonde, Hair::Bun, Hat::NurseCap, pal::white, pal::red, true},
        {s0, Top::Nurse, pal::white, pal::red},
        {s0, Bottom::Skirt, pal::white, pal::white, pal::white}, "syringe");
    add("Police", {s1, pal::hairBlack, Hair::Short, Hat::PoliceCap, pal::navy, pal::gold},
        {s1, Top::Police, pal::policeBlue, pal::gold},
        {s1, Bottom::Pants, pal::navy, pal::navy, pal::black}, "baton");
    add("Soldier", {s2, pal::hairBlack, Hair::Buzz, Hat::Helmet, pal::olive, rgb(0x8a7a4a)},
        {s2, Top::Camo, pal::olive, pal::khaki},
        {s2, Bottom::Camo, pal::olive, pal::khaki, rgb(0x3a3424)}, "knife");
    add("Express", {s0, pal::hairBrown, Hair::Short, Hat::CourierCap, pal::yellow, pal::red},
        {s0, Top::Courier, pal::yellow, pal::red},
        {s0, Bottom::Pants, pal::darkGrey, pal::navy, pal::red}, "wrench");
    add("Homeboy", {s3, pal::hairBlack, Hair::Short, Hat::BackCap, pal::red, pal::white},
        {s3, Top::Hoodie, pal::purple, pal::gold},
        {s3, Bottom::Jeans, rgb(0x3a5a90), pal::navy, pal::white}, "bat");
    add("OldHunter",
        {s1, pal::hairGrey, Hair::Short, Hat::HunterHat, pal::brown, pal::darkRed, false, true},
        {s1, Top::HunterVest, pal::orange, pal::red, pal::black},
        {s1, Bottom::Pants, pal::brown, pal::navy, rgb(0x4a3020)}, "hunting_knife");
    add("CKS", {s0, pal::hairPink, Hair::Long, Hat::CatEars, pal::hairPink, rgb(0xffc8dc), true},
        {s0, Top::Blouse, pal::black, pal::pink},
        {s0, Bottom::Skirt, pal::pink, pal::black, pal::black}, "katana");
    // A width of 1.5 lies above the 1.15 limit, which brings thicker arms and chest lines on top
    // of the broad torso. The legs are widened less, to 1.25.
    add("Strong",
        {s0, pal::hairBlonde, Hair::Buzz, Hat::None, pal::red, pal::white, false, false, true},
        {s0, Top::Tank, pal::white, pal::white, pal::grey, false, 1.5f},
        {s0, Bottom::Jeans, pal::denim, pal::navy, pal::brown, 1.25f}, "knuckles");
    add("StrongBlack",
        {s3, pal::hairBlack, Hair::Bald, Hat::None, pal::red, pal::white, false, true},
        {s3, Top::Tank, pal::black, pal::black, pal::grey, false, 1.5f},
        {s3, Bottom::Pants, pal::olive, pal::navy, pal::black, 1.25f}, "crowbar");
    // The full helm hides the hair on top, and short hair adds nothing behind, so these hair
    // values leave no trace in the picture.
    add("Knight", {s0, pal::hairBrown, Hair::Short, Hat::KnightHelm, pal::steel, pal::red},
        {s0, Top::Armour, pal::red, pal::gold, pal::grey, false, 1.2f},
        {s0, Bottom::Greaves, pal::steel, pal::steel, rgb(0x8a929c), 1.1f}, "sword");
    add("HammerMan",
        {s1, pal::hairBrown, Hair::Short, Hat::HardHat, pal::yellow, pal::white, false, true},
        {s1, Top::Overalls, pal::orange, pal::grey, pal::grey, false, 1.2f},
        {s1, Bottom::Boots, pal::orange, pal::navy, rgb(0x5a3a20), 1.15f}, "sledgehammer");
    add("MachineGunner",
        {s2, pal::hairBlack, Hair::Short, Hat::Bandana, pal::red, pal::white, false, false, true},
        {s2, Top::AmmoVest, pal::darkGrey, pal::olive, pal::grey, false, 1.3f},
        {s2, Bottom::Camo, rgb(0x5a6448), pal::khaki, pal::black, 1.2f}, "machete");
    return v;
}

void addProfessions(SpriteSet& set) {
    for (const Profession& pr : professions()) {
        const std::string base = std::string("prof/") + pr.name + "/";
        // The living set and the zombie set are made by separate calls with the same base; the
        // zombie parts take the prefix z_, as in prof/Cook/head and prof/Cook/z_head_day.
        addHeadSet(set, base, pr.look.head, 1.0f, true, false, "");
        addBodySet(set, base, pr.look.body, 1.0f, true, false, "");
        addLegSet(set, base, pr.look.leg, 1.0f, true, false, "");
        addHeadSet(set, base, pr.look.head, 1.0f, false, true, base + "z_");
        addBodySet(set, base, pr.look.body, 1.0f, false, true, base + "z_");
        addLegSet(set, base, pr.look.leg, 1.0f, false, true, base + "z_");
        // The weapon goes through addLeft like the body parts, so hand and weapon are mirrored
        // alike and its pivot is turned along with it.
        WeaponPicture w = weaponInHand(pr.melee);
        addLeft(set, base + "melee", w.image, w.pivotX, w.pivotY);
    }
}

// ---- Special zombies -------------------------------------------------------------------------

struct Special {
    const char* name;
    Look look; // already in zombie colours
    // Enlarges the geometry, not the pixels: every sprite still has two screen pixels per logical
    // pixel, so a boss shows finer detail than a survivor would if blown up to the same size.
    float scale;
};

// The mark is set on a copy of the look, for head and body both, and each part draws what it knows
// of it. Toxic, for example, has marks on the body but none on the head. Different seed variations
// keep body, arms and leg from repeating the same random sequence.
void addSpecial(SpriteSet& set, const std::string& base, const Special& sp, Mutation m) {
    Look l = sp.look;
    l.head.mutation = m;
    l.body.mutation = m;
    const float s = sp.scale;
    uint64_t seed = seedOf(base.c_str());
    addHead(set, base + "head_day", l.head, Face::ZombieDay, s, seed);
    addHead(set, base + "head_night", l.head, Face::ZombieNight, s, seed);
    BodyOut o = drawBody(l.body, true, s, seed ^ 1);
    addLeft(set, base + "body", o.image, 0.5f, o.pivotY);
    float px = 0;
    Image a1 = drawZombieArm(l.body, false, s, seed ^ 2, px);
    addLeft(set, base + "arm_1", a1, px, 0.5f);
    Image a2 = drawZombieArm(l.body, true, s, seed ^ 3, px);
    addLeft(set, base + "arm_2", a2, px, 0.5f);
    const float pivotX = 0.5f - 0.5f / (2 * 2.5f * l.leg.width + 6);
    addLeft(set, base + "leg", drawLeg(l.leg, true, s, seed ^ 4), pivotX, 0.97f);
}

Look specialLook(Rgba skin, Hair hair, Rgba hairC, Hat hat, Rgba hatC, Top top, Rgba main,
                 Rgba second, Bottom bottom, Rgba legC, Rgba shoe, float width) {
    Look l;
    l.head = {skin, hairC, hair, hat, hatC, second};
    l.body = {skin, top, main, second, pal::darkGrey, false, width};
    // Legs have two widths: 1.25 above a body width of 1.2, else 1. The Brute at 1.45 gets the
    // heavy pair, while the Toxic elite at 1.15 and the Runner at 0.9 stay normal. The second
    // colour of the body also serves as hat and trouser accent.
    l.leg = {skin, bottom, legC, second, shoe, width > 1.2f ? 1.25f : 1.0f};
    return l;
}

void addZombieSpecials(SpriteSet& set) {
    // Elites: each with its own skin colour and build so the player can tell them apart.
    const Special elites[] = {
        {"Brute",
         specialLook(rgb(0x8a7aa8), Hair::Bald, pal::hairBlack, Hat::None, pal::red, Top::Rags,
                     rgb(0x5a4a3a), rgb(0x3a3a3a), Bottom::Pants, rgb(0x4a4038), pal::black, 1.45f),
         1.35f},
        {"Runner",
         specialLook(rgb(0xc8685a), Hair::Spiky, rgb(0x3a2a2a), Hat::None, pal::red, Top::Tank,
                     rgb(0x9a2a2a), rgb(0x9a2a2a), Bottom::Shorts, rgb(0x2a2a3a), rgb(0x8a8a8a),
                     0.9f),
         1.0f},
        {"Toxic",
         specialLook(rgb(0xc8d84a), Hair::Bald, pal::hairBlack, Hat::None, pal::red, Top::Overalls,
                     rgb(0xd8c020), rgb(0x6a6a5a), Bottom::Boots, rgb(0xd8c020), pal::black, 1.15f),
         1.1f},
        {"Armored",
         specialLook(rgb(0x7a9a7a), Hair::Short, pal::hairBlack, Hat::RiotHelm, rgb(0x2a2e3a),
                     Top::Police, rgb(0x2a2e3a), pal::grey, Bottom::Boots, rgb(0x2a2e3a),
                     pal::black, 1.25f),
         1.15f},
    };
    // The mark is selected by name, so renaming this entry would also remove its pustules.
    // Comparing as std::string tests the text and not the address of the literal.
    for (const Special& e : elites)
        addSpecial(set, std::string("zombie/elite/") + e.name + "/", e,
                   std::string(e.name) == "Toxic" ? Mutation::Toxic : Mutation::None);

    // The spitter: bloated, acid green, drooling.
    Special spitter{"Spitter",
                    specialLook(rgb(0x9ac85a), Hair::Bald, pal::hairBlack, Hat::None, pal::red,
                                Top::Rags, rgb(0x6a7a4a), rgb(0x4a5a3a), Bottom::Pants,
                                rgb(0x4a4a3a), pal::black, 1.3f),
                    1.15f};
    addSpecial(set, "zombie/spitter/", spitter, Mutation::Spitter);

    // Bosses: two to three times a survivor's size.
    const Special bosses[] = {
        {"Butcher",
         specialLook(rgb(0x9aa878), Hair::Bald, pal::hairBlack, Hat::None, pal::red, Top::Apron,
                     rgb(0xd8d0c0), rgb(0x6a5a4a), Bottom::Boots, rgb(0x3a3a40), pal::black, 1.6f),
         2.3f},
        {"Abomination",
         specialLook(rgb(0xa86a7a), Hair::Bald, pal::hairBlack, Hat::None, pal::red, Top::Rags,
                     rgb(0x7a3a4a), rgb(0x5a2a3a), Bottom::Pants, rgb(0x5a3040), pal::black, 1.8f),
         2.8f},
        {"Colossus",
         specialLook(rgb(0x6a8a9a), Hair::Mullet, rgb(0x2a2a2a), Hat::None, pal::red, Top::Camo,
                     rgb(0x4a5a3a), rgb(0x3a4a2a), Bottom::Camo, rgb(0x4a5a3a), pal::black, 1.5f),
         2.5f},
    };
    // Matched to the bosses by position. A new boss needs an entry in both arrays, in the same
    // place, and a higher limit in the loop.
    const Mutation bossMarks[] = {Mutation::Butcher, Mutation::Abomination, Mutation::Colossus};
    for (size_t i = 0; i < 3; ++i)
        addSpecial(set, std::string("zombie/boss/") + bosses[i].name + "/", bosses[i],
                   bossMarks[i]);
}

// ---- Dog -------------------------------------------------------------------------------------

enum class DogPose { Stand, Walk0, Walk1, Walk2, Walk3, Attack, Hit, Dead };

// The pen has scale 1 and no offset, so the numbers are canvas pixels. The far legs, body, near
// legs and head are painted in that order.
Image drawDog(DogPose pose, float& pivotY) {
    const int W = 34, H = 26;
    Canvas cv(W, H);
    Pen p{cv, 1, 0, 0};
    const Rgba fur = rgb(0xb07840), furDark = rgb(0x7a5028), furLight = rgb(0xd8a868);
    // The pivot lies two pixels above the bottom edge, at y = 24, where the paws end, so standing,
    // walking and lying pictures share one ground line.
    pivotY = 2.0f / H;
    if (pose == DogPose::Dead) {
        // Lying on its side.
        p.ell(16, 19, 10, 4.2f, fur);
        p.ell(27, 18.5f, 4.2f, 3.6f, fur);
        p.box(29, 18, 33, 21, furDark);
        p.line(9, 21, 4, 23, furDark, 2);
        p.line(13, 22, 10, 24.5f, furDark, 2);
        p.line(19, 22, 18, 24.5f, furDark, 2);
        p.line(6, 18, 2, 16, fur, 2);
        p.box(28, 17, 29.2f, 18.2f, pal::ink);
        p.ell(14, 22.5f, 5, 1.2f, withAlpha(pal::blood, 200));
        cv.outline(0.3f);
        return cv.result();
    }
    // The body rises by one pixel in the two frames where the legs pass under it. An attack moves
    // the front legs and head the full 2.5 pixels, the body half of that and the hind legs 0.3 of
    // it, which stretches the animal forward.
    float bob = (pose == DogPose::Walk1 || pose == DogPose::Walk3) ? -1 : 0;
    float lunge = pose == DogPose::Attack ? 2.5f : 0;
    // Legs: front pair and back pair, offsets per walk frame.
    float swing[4] = {0, 0, 0, 0};
    // By the calls below, 0 and 1 are the near and far hind legs, 2 and 3 the near and far front
    // legs. In the first frame the near hind and far front legs go forward together, as in a trot;
    // the third frame is its mirror, and the two between pass near zero. Stand and Hit keep all
    // four at zero.
    switch (pose) {
    case DogPose::Walk0:
        swing[0] = 2, swing[1] = -2, swing[2] = -2, swing[3] = 2;
        break;
    case DogPose::Walk1:
        swing[0] = 0.5f, swing[1] = -0.5f, swing[2] = -0.5f, swing[3] = 0.5f;
        break;
    case DogPose::Walk2:
        swing[0] = -2, swing[1] = 2, swing[2] = 2, swing[3] = -2;
        break;
    case DogPose::Walk3:
        swing[0] = -0.5f, swing[1] = 0.5f, swing[2] = 0.5f, swing[3] = -0.5f;
        break;
    case DogPose::Attack:
        swing[0] = 3, swing[1] = 2, swing[2] = -2, swing[3] = -1;
        break;
    default:
        break;
    }
    // The hip follows the bob while the foot stays at y = 22 to 24, so the leg stretches and the
    // paws remain on the ground.
    auto leg = [&](float hipX, float sw, Rgba c) {
        p.line(hipX, 15 + bob, hipX + sw, 22, c, 2.2f);
        p.box(hipX + sw - 1, 22, hipX + sw + 2, 24, shade(c, 0.8f));
    };
    leg(9 + lunge * 0.3f, swing[1], furDark);
    leg(22 + lunge, swing[3], furDark);
    // Tail.
    p.line(5, 11 + bob, 1, pose == DogPose::Attack ? 9 : 6 + bob, fur, 2);
    // Body.
    p.ell(14 + lunge * 0.5f, 13 + bob, 9.5f, 4.8f, fur);
    // The light belly and dark back are trimmed to the painted shape. The near legs come
    // afterwards, or the belly would be painted across them.
    cv.setMode(Canvas::Mode::Inside);
    p.ell(14 + lunge * 0.5f, 16 + bob, 8, 2.2f, furLight);
    p.ell(11, 10 + bob, 5, 2, furDark);
    cv.setMode(Canvas::Mode::Over);
    leg(11 + lunge * 0.3f, swing[0], fur);
    leg(20 + lunge, swing[2], fur);
    // Head and snout.
    float hx = 25 + lunge, hy = 8 + bob + (pose == DogPose::Attack ? 1.5f : 0);
    // All features of the head are offsets from this centre, which is (25, 8) when standing and
    // (27.5, 9.5) in an attack, so the head moves as one piece.
    p.ell(hx, hy, 4.4f, 4, fur);
    p.box(hx + 2, hy - 0.2f, hx + 8, hy + 3, fur);
    p.box(hx + 2, hy + 2, hx + 8, hy + 3.2f, furLight);
    p.box(hx + 7, hy - 0.5f, hx + 8.5f, hy + 1, pal::ink);
    p.poly({{hx - 3, hy - 2}, {hx - 1.5f, hy - 7}, {hx + 0.5f, hy - 2.5f}}, furDark);
    p.box(hx + 1, hy - 1.5f, hx + 2.2f, hy - 0.3f, pal::ink);
    p.box(hx - 3.2f, hy + 2.5f, hx + 1.5f, hy + 4, pal::red);
    if (pose == DogPose::Attack) {
        p.box(hx + 3, hy + 3, hx + 8, hy + 4.5f, rgb(0x5a1a1a));
        p.box(hx + 4, hy + 3, hx + 5, hy + 3.8f, pal::white);
        p.box(hx + 6.5f, hy + 3, hx + 7.5f, hy + 3.8f, pal::white);
    }
    // The same kind of red tint as on a struck head, again before the outline so that the edge
    // picks it up.
    if (pose == DogPose::Hit) {
        cv.setMode(Canvas::Mode::Inside);
        cv.rect(0, 0, W, H, rgb(0xff3030, 80));
        cv.setMode(Canvas::Mode::Over);
    }
    cv.outline(0.3f);
    return cv.result();
}

void addDog(SpriteSet& set) {
    const std::pair<DogPose, const char*> poses[] = {
        {DogPose::Stand, "dog/stand"},  {DogPose::Walk0, "dog/walk_0"},
        {DogPose::Walk1, "dog/walk_1"}, {DogPose::Walk2, "dog/walk_2"},
        {DogPose::Walk3, "dog/walk_3"}, {DogPose::Attack, "dog/attack"},
        {DogPose::Hit, "dog/hit"},      {DogPose::Dead, "dog/dead"}};
    for (auto [pose, name] : poses) {
        float py = 0;
        Image img = drawDog(pose, py);
        addLeft(set, name, img, 0.5f, py);
    }
}

// The sign a stranded survivor holds up: a board on a stick, calling for help.
void addHelpSign(SpriteSet& set) {
    // In the second frame the board's left side drops by one pixel and its right side rises by
    // one, so alternating the two makes the sign sway.
    for (int frame = 0; frame < 2; ++frame) {
        Canvas cv(22, 26);
        Pen p{cv, 1, 0, 0};
        float tilt = frame == 0 ? 0 : 1;
        // The stick is drawn first and the board covers its upper end.
        p.box(10, 14, 12, 25, rgb(0x7a5230));
        p.poly({{2, 2 + tilt}, {20, 2 - tilt}, {20, 15 - tilt}, {2, 15 + tilt}}, rgb(0xf4f1ea));
        p.poly({{3, 3 + tilt}, {19, 3 - tilt}, {19, 14 - tilt}, {3, 14 + tilt}}, rgb(0xffffff));
        // A red cross-and-exclamation reads as "help" in any language.
        p.box(9.5f, 4.5f, 12.5f, 10.5f, pal::red);
        p.box(9.5f, 11.5f, 12.5f, 13, pal::red);
        // The marks are centred on x = 11, the middle of the 22-pixel canvas, so the mirroring in
        // addLeft does not alter them; it just reverses the tilt.
        cv.outline(0.25f);
        addLeft(set, "ui/help_sign_" + std::to_string(frame), cv.result(), 0.5f, 0.0f);
    }
}

} // namespace

// The one entry point: it fills the given set with all the groups. The groups do not depend on one
// another and use different path prefixes.
void addCharacters(SpriteSet& set) {
    // The counts 8, 8 and 6 are the full lengths of the tables. They must be lowered here if a row
    // is removed.
    addOrdinary(set, "male", false, 1.0f, "survivor/", "zombie/", 8, 8, 6);
    addOrdinary(set, "female", true, 1.0f, "survivor/", "zombie/", 8, 8, 6);
    // The large-bodied survivor template has its own, bigger parts (and their zombie versions).
    addOrdinary(set, "male", false, 1.3f, "survivor/big/", "zombie/big/", 4, 4, 3);
    // The large versions use the first 4, 4 and 3 rows of the same tables. Scale 1.3 is above the
    // 1.1 limit in addOrdinary, so these figures also get the broader build.
    addOrdinary(set, "female", true, 1.3f, "survivor/big/", "zombie/big/", 4, 4, 3);
    addProfessions(set);
    addZombieSpecials(set);
    addDog(set);
    addHelpSign(set);
}

} // namespace sg::art
