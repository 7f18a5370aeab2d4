/*
 * Paints the interface sprites and story pictures from code and stores them in one shared
 * SpriteSet under ui/ and story/ names. The usual path is a small Canvas, shapes laid from back to
 * front, an optional outline, then set.add with a pivot given as fractions of the sprite, the
 * vertical one counted up from the bottom edge. The recruit medallions and story scenes are built
 * from role, corpse and dog sprites looked up by name in that same set, so those have to be added
 * before addInterface runs. Random details come from generators seeded with fixed names, which
 * keeps repeated builds identical.
 */
#include "Interface.h"

#include "Canvas.h"
#include "Compose.h"
#include "Palette.h"
#include "PixelFont.h"

#include <cmath>
#include <string>
#include <vector>

namespace sg::art {

namespace {

// Shared ending for pictures that want a dark outline. Sprites that draw their own edge, or must
// keep their exact shape such as the bar fills, call set.add directly instead.
void finish(SpriteSet& set, const std::string& name, Canvas& cv, float px = 0.5f, float py = 0.5f,
            float dark = 0.3f) {
    // The outline has to come before result() is taken, otherwise the stored picture would lack
    // it.
    cv.outline(dark);
    set.add(name, cv.result(), px, py);
}

// ---- Cursors ------------------------------------------------------------------------------------

void arrowShape(Canvas& cv, Rgba fill, Rgba edge) {
    // The tip is the first point, at (1, 1). The hot spot passed to set.add and the offsets used
    // for the inner shape both depend on these coordinates.
    const std::vector<Pt> arrow = {{1, 1},      {1, 15},    {5, 11}, {8, 17},
                                   {10.5f, 16}, {7.5f, 10}, {13, 10}};
    // The full shape in the edge colour goes down first; the smaller fill painted over it leaves
    // the border visible.
    cv.polygon(arrow, edge);
    // The inner shape is not a true inset: each point is pushed inwards according to which side of
    // 5 it lies on. The tip (1, 1) becomes (2, 2.8) and the right corner (13, 10) becomes (12.2,
    // 9.2). Points moved across 5 by an edit would shift the other way.
    std::vector<Pt> inner;
    for (Pt p : arrow)
        inner.push_back({p.x + (p.x < 5 ? 1.0f : -0.8f), p.y + (p.y < 5 ? 1.8f : -0.8f)});
    cv.polygon(inner, fill);
}

// Cursors and pointer marks. The pivot is the spot that must coincide with the pointer: the tip
// for the arrow, the centre for the crosshair and the stop sign, the bottom edge for the door
// prompt.
void addCursors(SpriteSet& set) {
    {
        // Menus: a plain arrow; the hot spot is its tip, top-left.
        Canvas cv(16, 19);
        arrowShape(cv, pal::white, pal::ink);
        // The pivot is the middle of the tip pixel, 1.5 pixels from the left and from the top. As
        // the vertical fraction counts from the bottom, it is 1 - 1.5/19, about 0.92.
        set.add("ui/cursor_function", cv.result(), 1.5f / 16, 1 - 1.5f / 19);
    }
    for (int down = 0; down < 2; ++down) {
        // Play: a crosshair ring; pressed, it tightens.
        Canvas cv(21, 21);
        // Both states share one canvas size and centre, so swapping them does not move the cursor.
        // The odd size of 21 gives a true middle pixel at index 10, with its centre at 10.5.
        float r = down ? 6.5f : 8;
        // The dark ring is wider than the coloured one on both sides, which keeps the crosshair
        // readable on light and dark ground. With r = 8 it spans 6.4 to 8.6 around a bright ring
        // from 7.1 to 8.
        cv.ring(10.5f, 10.5f, r - 1.6f, r + 0.6f, pal::ink);
        cv.ring(10.5f, 10.5f, r - 0.9f, r, down ? pal::uiAccent : pal::white);
        for (int k = 0; k < 4; ++k) {
            // k selects right, left, down and up in turn, so exactly one of dx and dy is non-zero.
            int dx = k == 0 ? 1 : (k == 1 ? -1 : 0), dy = k == 2 ? 1 : (k == 3 ? -1 : 0);
            // Each tick covers steps 3 to 6 from the middle, leaving a gap around the red centre
            // dot.
            for (int i = 3; i < 7; ++i) {
                cv.plot(10 + dx * i, 10 + dy * i, pal::ink);
                // The light twin lies one pixel to the side of the dark tick: below a horizontal
                // one, right of a vertical one.
                cv.plot(10 + dx * i + (dy ? 1 : 0), 10 + dy * i + (dx ? 1 : 0), pal::white);
            }
        }
        cv.rect(10, 10, 1, 1, pal::red);
        set.add(down ? "ui/cursor_game_down" : "ui/cursor_game", cv.result(), 0.5f, 0.5f);
    }
    {
        // Over obstacles: a barred circle.
        Canvas cv(19, 19);
        cv.ring(9.5f, 9.5f, 5.5f, 9, pal::ink);
        cv.ring(9.5f, 9.5f, 6.3f, 8.2f, pal::uiRed);
        // The dark bar is twice as wide as the red one above it, giving the bar the same dark
        // edges as the ring.
        cv.line(4.5f, 4.5f, 14.5f, 14.5f, pal::ink, 3.2f);
        cv.line(5, 5, 14, 14, pal::uiRed, 1.6f);
        set.add("ui/cursor_stop", cv.result(), 0.5f, 0.5f);
    }
    {
        // Click marker left on the ground: a flattened ring with a bright centre; the game's
        // animation grows and fades it.
        Canvas cv(30, 16);
        const float r = 12;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 30; ++x) {
                // Offsets are divided by the half-axes 12 and 6, so d is 1 on the outer ellipse
                // whatever the direction. Sampling at pixel centres (+0.5) keeps the figure
                // symmetric.
                float dx = (x + 0.5f - 15) / r, dy = (y + 0.5f - 8) / (r * 0.5f);
                float d = std::sqrt(dx * dx + dy * dy);
                // Dividing by r turns a thickness in pixels into this scale: 2.4 / 12 makes the
                // outer band run from 0.8 to 1. It is half as thick at the top and bottom because
                // the ellipse is flattened. The fainter inner band runs from about 0.42 to 0.55.
                if (d <= 1 && d >= 1 - 2.4f / r)
                    cv.plot(x, y, rgb(0x8aff6a, 230));
                else if (d <= 0.55f && d >= 0.55f - 1.6f / r)
                    cv.plot(x, y, rgb(0x8aff6a, 150));
            }
        cv.ellipse(15, 8, 2, 1, rgb(0xd8ffc0));
        set.add("ui/click_marker", cv.result(), 0.5f, 0.5f);
    }
    {
        // Prompt over a door under the pointer: an arrow into the doorway.
        Canvas cv(16, 20);
        cv.polygon({{8, 18}, {1, 9}, {5, 9}, {5, 1}, {11, 1}, {11, 9}, {15, 9}}, pal::uiAccent);
        cv.rect(6, 2, 2, 8, rgb(0xfff0c0));
        // A vertical pivot of 0 is the bottom edge, so the arrow, whose tip points down, stands
        // above the point where the game places it.
        finish(set, "ui/door_enter", cv, 0.5f, 0.0f);
    }
}

// ---- Icons
// ---------------------------------------------------------------------------------------

void person(Canvas& cv, float x, float y, Rgba c) {
    // (x, y) is the top of the legs, not the feet. With y = 12 the head is centred on row 4, the
    // torso starts at row 7 and the legs fill rows 12 to 15, so an 18 pixel icon still has room
    // below.
    cv.circle(x, y - 8, 2.6f, c);
    cv.roundRect(static_cast<int>(x - 3), static_cast<int>(y - 5), 6, 6, 1, c);
    cv.rect(static_cast<int>(x - 3), static_cast<int>(y), 2, 4, c);
    cv.rect(static_cast<int>(x + 1), static_cast<int>(y), 2, 4, c);
}

// Small pictures for counters and buttons, mostly 18 x 18. Each block has its own canvas, so a
// drawing mode changed in one cannot leak into the next.
void addIcons(SpriteSet& set) {
    {
        Canvas cv(18, 18);
        person(cv, 7, 12, pal::white);
        // Weapons are drawn after the person so that they lie in front of the body.
        cv.line(10, 14, 16, 3, pal::steel, 2);
        cv.rect(9, 11, 5, 2, pal::gold);
        finish(set, "ui/icon_population_melee", cv);
    }
    {
        Canvas cv(18, 18);
        person(cv, 6, 12, pal::white);
        cv.rect(8, 8, 9, 3, pal::darkGrey);
        cv.rect(9, 11, 3, 3, pal::darkGrey);
        cv.rect(15, 7, 2, 1, pal::darkGrey);
        finish(set, "ui/icon_population_ranged", cv);
    }
    {
        Canvas cv(18, 18);
        cv.ellipse(10, 7, 6, 5, rgb(0xc87a3a));
        cv.ellipse(9, 6, 3.5f, 2.5f, rgb(0xe8a060));
        cv.line(6, 10, 3, 14, pal::cream, 2);
        cv.circle(2.5f, 15, 1.6f, pal::cream);
        cv.circle(4.5f, 15.5f, 1.4f, pal::cream);
        finish(set, "ui/icon_food", cv);
    }
    {
        Canvas cv(18, 18);
        for (int i = 0; i < 3; ++i) {
            // Rounds start at columns 3, 7 and 11; each is 3 wide, which leaves one empty column
            // between neighbours.
            int x = 3 + i * 4;
            cv.rect(x, 6, 3, 9, rgb(0xd8a040));
            cv.rect(x, 3, 3, 3, rgb(0xb87a4a));
            cv.plot(x + 1, 2, rgb(0xb87a4a));
            // The highlight runs the full length of the case, and the darker rim drawn next cuts
            // across it.
            cv.rect(x + 2, 6, 1, 9, rgb(0xf0d070));
            cv.rect(x, 13, 3, 1, rgb(0x9a7030));
        }
        finish(set, "ui/icon_ammo", cv);
    }
    {
        Canvas cv(18, 18);
        cv.rect(6, 2, 6, 14, pal::white);
        cv.rect(2, 6, 14, 6, pal::white);
        // Both red bars are one pixel smaller on each side than the white bars beneath, leaving an
        // even white border around the cross.
        cv.rect(7, 3, 4, 12, pal::red);
        cv.rect(3, 7, 12, 4, pal::red);
        finish(set, "ui/icon_medicine", cv);
    }
    for (int ranged = 0; ranged < 2; ++ranged)
        for (int active = 0; active < 2; ++active) {
            // Weapon mode buttons: a round plate with a sword or a gun.
            Canvas cv(28, 28);
            Rgba plate = active ? pal::uiAccent : pal::uiEdge;
            // The shaded disc and the plate both touch row 1 at the top, but reach 27 and 25 at
            // the bottom, so the dark part shows as a thickness beneath the button.
            cv.circle(14, 14, 13, shade(plate, 0.6f));
            cv.circle(14, 13, 12, plate);
            cv.circle(14, 13, 10, active ? rgb(0x4a3a24) : pal::uiPanel);
            if (ranged) {
                cv.rect(6, 10, 15, 4, pal::steel);
                cv.rect(6, 10, 15, 1, pal::white);
                cv.rect(8, 14, 4, 6, rgb(0x8a5a34));
                cv.rect(12, 14, 3, 2, pal::steel);
                cv.rect(19, 9, 2, 1, pal::steel);
            } else {
                cv.line(8, 20, 19, 7, pal::steel, 2.5f);
                cv.line(9, 19, 18, 8, pal::white);
                cv.line(7, 16, 12, 21, pal::gold, 2);
                cv.rect(6, 20, 3, 3, rgb(0x6a4424));
            }
            // The suffix marks the selected state, for example ui/weapon_melee_on against
            // ui/weapon_melee.
            std::string n =
                std::string("ui/weapon_") + (ranged ? "ranged" : "melee") + (active ? "_on" : "");
            finish(set, n, cv);
        }
    const char* gear = "ui/icon_option";
    {
        Canvas cv(18, 18);
        for (int k = 0; k < 8; ++k) {
            // 0.785 is about a quarter of pi, so the eight teeth go once round. Their far edge is
            // 6.5 + 2 = 8.5 from the centre at 9, just inside the canvas.
            float a = k * 0.785f;
            cv.circle(9 + std::cos(a) * 6.5f, 9 + std::sin(a) * 6.5f, 2, pal::uiLight);
        }
        cv.circle(9, 9, 6, pal::uiLight);
        // Source-over with a transparent colour would change nothing, so the hole in the hub has
        // to be cut in Erase mode. Over is restored afterwards for normal drawing.
        cv.setMode(Canvas::Mode::Erase);
        cv.circle(9, 9, 2.5f, pal::clear);
        cv.setMode(Canvas::Mode::Over);
        finish(set, gear, cv);
    }
    {
        Canvas cv(18, 18);
        cv.rect(4, 3, 4, 12, pal::uiLight);
        cv.rect(10, 3, 4, 12, pal::uiLight);
        finish(set, "ui/icon_pause", cv);
    }
    {
        Canvas cv(18, 18);
        cv.polygon({{5, 2}, {15, 9}, {5, 16}}, pal::uiLight);
        finish(set, "ui/icon_play", cv);
    }
    {
        Canvas cv(18, 18);
        cv.line(4, 4, 14, 14, pal::uiLight, 3);
        cv.line(14, 4, 4, 14, pal::uiLight, 3);
        finish(set, "ui/icon_close", cv);
    }
    {
        Canvas cv(18, 18);
        cv.rect(7, 3, 4, 12, pal::uiGreen);
        cv.rect(3, 7, 12, 4, pal::uiGreen);
        finish(set, "ui/icon_add", cv);
    }
    {
        Canvas cv(18, 18);
        cv.circle(9, 9, 8, pal::uiAccent);
        drawText(cv, 7, 5, "?", pal::uiDark, 1);
        // This bar starts at the same origin as the text and overlays its top row, so the two must
        // be moved together.
        cv.rect(7, 5, 5, 1, pal::uiDark);
        finish(set, "ui/icon_help", cv);
    }
    {
        Canvas cv(18, 18);
        cv.rect(2, 6, 4, 6, pal::uiLight);
        cv.polygon({{6, 6}, {11, 2}, {11, 16}, {6, 12}}, pal::uiLight);
        // The sound waves begin as full rings around (10, 9); the erase below removes columns 0 to
        // 10 and leaves the right halves as arcs.
        cv.ring(10, 9, 4, 5, pal::uiLight);
        cv.ring(10, 9, 6.5f, 7.5f, pal::uiLight);
        cv.setMode(Canvas::Mode::Erase);
        cv.rect(0, 0, 11, 18, pal::clear);
        cv.setMode(Canvas::Mode::Over);
        // The erased columns include the speaker's own area, so it has to be painted after the
        // erase.
        cv.rect(2, 6, 4, 6, pal::uiLight);
        cv.polygon({{6, 6}, {11, 2}, {11, 16}, {6, 12}}, pal::uiLight);
        finish(set, "ui/icon_sound", cv);
    }
}

// ---- Day and night dial
// --------------------------------------------------------------------------

void addDial(SpriteSet& set) {
    const int S = 48;
    // For S = 48 the centre is 24 and the sky disc has radius 22. The remaining two pixels are
    // room for the rim drawn around it.
    const float c = S / 2.0f, r = S / 2.0f - 2;
    {
        // Upper half day sky with the sun, lower half night with moon and stars; the game turns
        // the disc (or the pointer) with the time of day.
        Canvas cv(S, S);
        for (int y = 0; y < S; ++y)
            for (int x = 0; x < S; ++x) {
                float dx = x + 0.5f - c, dy = y + 0.5f - c;
                if (dx * dx + dy * dy > r * r) continue;
                // Each half has its own gradient. By day the blend runs from 0 at the top to 1 at
                // the horizon, by night from 0 at the horizon to 1 at the bottom. Sampling at
                // pixel centres means dy is never 0: row 23 gives -0.5 and row 24 gives 0.5.
                Rgba col = dy < 0 ? mix(rgb(0x6ab8f0), rgb(0xb8e0ff), (dy + r) / r)
                                  : mix(rgb(0x1a2450), rgb(0x0c1028), dy / r);
                cv.plot(x, y, col);
            }
        // The sun sits half a radius above the centre and the moon half a radius below, at heights
        // 13 and 35, so half a turn of the disc swaps their places.
        cv.circle(c, c - r * 0.5f, 5.5f, rgb(0xffe070));
        cv.circle(c - 1, c - r * 0.5f - 1, 3.5f, rgb(0xfff8c0));
        for (int k = 0; k < 8; ++k) {
            float a = k * 0.785f;
            cv.line(c + std::cos(a) * 7, c - r * 0.5f + std::sin(a) * 7, c + std::cos(a) * 9,
                    c - r * 0.5f + std::sin(a) * 9, rgb(0xffe070));
        }
        cv.circle(c, c + r * 0.5f, 5, rgb(0xe8e8d0));
        // A second disc, shifted right and up, hides part of the moon to leave a crescent. Its
        // colour is almost exactly the night gradient at this depth, halfway down, so the cover
        // blends in; a new night gradient needs a new colour here.
        cv.circle(c + 2.5f, c + r * 0.5f - 1.5f, 4.2f, rgb(0x141a3c));
        Rng rng(seedOf("dial"));
        for (int i = 0; i < 10; ++i) {
            // With y pointing down, angles from 0.3 to 2.8 radians lie below the horizon. At the
            // smallest distance, 7.7, a star is still about two pixels beneath the line.
            float a = rng.range(0.3f, 2.8f), d = rng.range(r * 0.35f, r * 0.9f);
            cv.plot(static_cast<int>(c + std::cos(a) * d), static_cast<int>(c + std::sin(a) * d),
                    pal::white);
        }
        cv.rect(2, static_cast<int>(c), S - 4, 1, rgb(0xe8b04a));
        // Drawn last so that it covers the stepped edge of the disc and the ends of the horizon
        // line.
        cv.ring(c, c, r - 0.2f, r + 1.5f, pal::uiDark);
        set.add("ui/day_dial", cv.result(), 0.5f, 0.5f);
    }
    {
        Canvas cv(S + 8, S + 8);
        const float cc = (S + 8) / 2.0f;
        // The inner radius, r + 1.5 = 23.5, equals the outer radius of the dial's rim, so the two
        // meet without a gap when centred on the same point. A change to either ring has to be
        // matched in the other.
        cv.ring(cc, cc, r + 1.5f, r + 5, pal::uiEdge);
        cv.ring(cc, cc, r + 4, r + 5, pal::uiDark);
        for (int k = 0; k < 12; ++k) {
            // 0.5236 is about pi / 6, giving twelve marks. Those at k = 0, 3, 6 and 9 take the
            // accent colour and mark the quarters.
            float a = k * 0.5236f;
            cv.line(cc + std::cos(a) * (r + 2), cc + std::sin(a) * (r + 2),
                    cc + std::cos(a) * (r + 4), cc + std::sin(a) * (r + 4),
                    k % 3 ? pal::uiLight : pal::uiAccent);
        }
        set.add("ui/day_dial_frame", cv.result(), 0.5f, 0.5f);
    }
    {
        // The pointer, pointing up from its pivot at the dial's centre.
        Canvas cv(10, 30);
        cv.polygon({{5, 0}, {9, 8}, {6, 8}, {6, 26}, {4, 26}, {4, 8}, {1, 8}}, pal::uiAccent);
        cv.circle(5, 25, 3.5f, pal::uiAccent);
        cv.circle(5, 25, 1.5f, pal::uiDark);
        cv.outline(0.3f);
        // The pivot is the hub's centre: row 25 of 30 from the top is 5/30 from the bottom. The
        // pointer must turn about this point, not about the middle of its picture.
        set.add("ui/day_dial_pointer", cv.result(), 0.5f, 5.0f / 30);
    }
}

// ---- Bars, badges and frames
// ---------------------------------------------------------------------

void addBars(SpriteSet& set) {
    // Health bars: the pivot sits on the left end, so scaling x shrinks them to the left.
    auto bar = [&](const std::string& name, Rgba c, Rgba hi, int w, int h) {
        // The fill takes the whole canvas, with no outline or margin, so that scaling its width
        // changes nothing but the length of the bar. The light top row and dark bottom row make it
        // look rounded.
        Canvas cv(w, h);
        cv.rect(0, 0, w, h, c);
        cv.rect(0, 0, w, 1, hi);
        cv.rect(0, h - 1, w, 1, shade(c, 0.7f));
        set.add(name, cv.result(), 0.0f, 0.5f);
    };
    {
        // The trough inside the one pixel frame is 24 x 4, the same size as the three ordinary
        // fills. As both pivots are on the left end, a fill must sit one pixel further right than
        // its background.
        Canvas cv(26, 6);
        cv.rect(0, 0, 26, 6, pal::uiDark);
        cv.rect(1, 1, 24, 4, rgb(0x3a1a1a));
        set.add("ui/hp_bg", cv.result(), 0.0f, 0.5f);
    }
    bar("ui/hp_fill", rgb(0x5cc05a), rgb(0x9ae08a), 24, 4);
    bar("ui/hp_fill_zombie", rgb(0xd84a3a), rgb(0xf08a6a), 24, 4);
    bar("ui/hp_trail", rgb(0xf0e0a0), rgb(0xfff8e0), 24, 4);
    {
        // The same rule at boss size: a 54 x 8 frame around a 52 x 6 trough, matching
        // ui/hp_fill_boss.
        Canvas cv(54, 8);
        cv.rect(0, 0, 54, 8, pal::uiDark);
        cv.rect(1, 1, 52, 6, rgb(0x3a1a1a));
        set.add("ui/hp_bg_boss", cv.result(), 0.0f, 0.5f);
    }
    bar("ui/hp_fill_boss", rgb(0xb83a8a), rgb(0xe07ab8), 52, 6);
    // Level badges: chevrons, one to three, bronze to gold.
    const Rgba metals[3] = {rgb(0xc08040), rgb(0xc8d0d8), rgb(0xf0c850)};
    for (int lv = 1; lv <= 3; ++lv) {
        Canvas cv(14, 16);
        // Levels count from 1 and the array from 0. A further level needs its own entry in metals
        // as well as a larger loop bound.
        Rgba m = metals[lv - 1];
        cv.polygon({{1, 1}, {13, 1}, {13, 10}, {7, 15}, {1, 10}}, shade(m, 0.6f));
        cv.polygon({{2, 2}, {12, 2}, {12, 9.5f}, {7, 13.5f}, {2, 9.5f}}, m);
        for (int k = 0; k < lv; ++k) {
            // Chevrons start at 3, 6.3 and 9.6. The third ends at 13.2, just above the inner
            // plate's point at 13.5, so the badge has no room for a fourth at this spacing.
            float y = 3 + k * 3.3f;
            cv.polygon({{3.5f, y},
                        {7, y + 2.2f},
                        {10.5f, y},
                        {10.5f, y + 1.4f},
                        {7, y + 3.6f},
                        {3.5f, y + 1.4f}},
                       shade(m, 0.45f));
        }
        cv.outline(0.3f);
        set.add("ui/level_" + std::to_string(lv), cv.result(), 0.5f, 0.5f);
    }
    {
        // Minimap frame: a border around a see-through middle, with corner rivets.
        const int W = 110, H = 80;
        Canvas cv(W, H);
        cv.rect(0, 0, W, H, pal::uiDark);
        cv.rect(2, 2, W - 4, H - 4, pal::uiEdge);
        cv.rect(4, 4, W - 8, H - 8, pal::uiDark);
        // The middle is emptied first because the tint that follows is translucent; over the
        // opaque rectangles it would blend into a solid colour instead of letting the map show
        // through.
        cv.setMode(Canvas::Mode::Erase);
        cv.rect(5, 5, W - 10, H - 10, pal::clear);
        cv.setMode(Canvas::Mode::Over);
        cv.rect(5, 5, W - 10, H - 10, rgb(0x101418, 110));
        // The rivets begin at 3 and at W - 5. Being two pixels wide, they leave three pixels to
        // the outer edge on both sides.
        for (int x : {3, W - 5})
            for (int y : {3, H - 5})
                cv.rect(x, y, 2, 2, pal::uiAccent);
        set.add("ui/minimap_frame", cv.result(), 0.5f, 0.5f);
        auto dot = [&](const std::string& n, Rgba c, int size) {
            // The two extra pixels leave a one pixel margin all round for the outline: a dot of
            // size 5 becomes a 7 x 7 sprite.
            Canvas d(size + 2, size + 2);
            d.circle((size + 2) / 2.0f, (size + 2) / 2.0f, size / 2.0f, c);
            d.outline(0.3f);
            set.add(n, d.result(), 0.5f, 0.5f);
        };
        dot("ui/minimap_player", pal::uiGreen, 5);
        dot("ui/minimap_zombie", pal::uiRed, 3);
        dot("ui/minimap_boss", rgb(0xd050c0), 6);
        Canvas b(8, 8);
        b.rect(0, 0, 8, 8, rgb(0x9a9488));
        b.rect(0, 0, 8, 1, rgb(0xc8c0b0));
        set.add("ui/minimap_building", b.result(), 0.5f, 0.5f);
        // Plain white, stretched and tinted for the map's streets, blocks and buildings.
        Canvas f(16, 16);
        f.rect(0, 0, 16, 16, rgb(0xffffff));
        set.add("ui/minimap_fill", f.result(), 0.5f, 0.5f);
        Canvas e(9, 9);
        e.polygon({{8, 4.5f}, {4, 0.5f}, {4, 3}, {0.5f, 3}, {0.5f, 6}, {4, 6}, {4, 8.5f}},
                  pal::uiAccent);
        e.outline(0.3f);
        set.add("ui/minimap_exit", e.result(), 0.5f, 0.5f);
    }
}

// ---- Panels, buttons and controls
// ----------------------------------------------------------------

// A bevelled plate; interface pieces are drawn so the game can nine-slice them (4 logical pixel
// borders, 8 screen pixels).
void plate(Canvas& cv, int x, int y, int w, int h, Rgba base, Rgba edge) {
    // The base is inset by one pixel, leaving the edge colour as a border. The light and dark
    // lines stop three pixels short of each side to stay clear of the rounded corners, so w must
    // be more than 6.
    cv.roundRect(x, y, w, h, 3, edge);
    cv.roundRect(x + 1, y + 1, w - 2, h - 2, 2, base);
    cv.rect(x + 3, y + 1, w - 6, 1, shade(base, 1.25f));
    cv.rect(x + 3, y + h - 2, w - 6, 1, shade(base, 0.7f));
}

// Stretchable plates and the movable parts of controls. Parts that overlay each other, such as
// slider track and fill, have matching sizes and pivots, so one cannot be resized alone.
void addControls(SpriteSet& set) {
    const char* states[] = {"ui/button", "ui/button_hover", "ui/button_pressed"};
    const Rgba bases[] = {rgb(0x5a5068), rgb(0x8a6a3a), rgb(0x3a3444)};
    // The plate is 21 high on a canvas of 22. Normally the spare row is at the bottom; pressed,
    // the plate moves down by one and the spare row is on top. The face appears to sink while the
    // sprite keeps its size.
    for (int i = 0; i < 3; ++i) {
        Canvas cv(80, 22);
        plate(cv, 0, i == 2 ? 1 : 0, 80, 21, bases[i], pal::uiDark);
        if (i == 1) cv.frame(2, 2, 76, 17, pal::uiAccent);
        set.add(states[i], cv.result(), 0.5f, 0.5f);
    }
    {
        Canvas cv(120, 80);
        plate(cv, 0, 0, 120, 80, pal::uiPanel, pal::uiDark);
        cv.frame(4, 4, 112, 72, pal::uiEdge);
        for (int x : {6, 112})
            for (int y : {6, 72})
                cv.rect(x, y, 2, 2, pal::uiAccent);
        set.add("ui/panel", cv.result(), 0.5f, 0.5f);
    }
    {
        Canvas cv(120, 80);
        Rng rng(seedOf("parchment"));
        plate(cv, 0, 0, 120, 80, rgb(0xe8d8b0), rgb(0x6a4a2a));
        // Inside mode confines painting to pixels that are already drawn, so the flecks cannot
        // spill past the plate. The mode is reset before the frame is drawn.
        cv.setMode(Canvas::Mode::Inside);
        cv.speckle(2, 2, 116, 76, rgb(0xd0bc90), 0.08f, rng);
        cv.setMode(Canvas::Mode::Over);
        cv.frame(4, 4, 112, 72, rgb(0xb89a6a));
        set.add("ui/panel_light", cv.result(), 0.5f, 0.5f);
    }
    {
        Canvas cv(100, 8);
        cv.roundRect(0, 0, 100, 8, 3, pal::uiDark);
        // The groove is 98 x 4 and starts one pixel from the left, exactly the size of the fill
        // below. Both are centred vertically, so the fill needs just a one pixel shift to the
        // right.
        cv.roundRect(1, 2, 98, 4, 2, rgb(0x1a181f));
        set.add("ui/slider_track", cv.result(), 0.0f, 0.5f);
        Canvas f(98, 4);
        f.roundRect(0, 0, 98, 4, 2, pal::uiAccent);
        f.rect(2, 0, 94, 1, rgb(0xffd890));
        set.add("ui/slider_fill", f.result(), 0.0f, 0.5f);
        Canvas k(12, 14);
        k.roundRect(0, 0, 12, 14, 3, pal::uiDark);
        k.roundRect(1, 1, 10, 12, 2, pal::uiLight);
        k.rect(3, 4, 6, 1, shade(pal::uiLight, 0.7f));
        k.rect(3, 6, 6, 1, shade(pal::uiLight, 0.7f));
        k.rect(3, 8, 6, 1, shade(pal::uiLight, 0.7f));
        set.add("ui/slider_knob", k.result(), 0.5f, 0.5f);
    }
    const std::pair<const char*, int> arrows[] = {
        {"ui/arrow_left", 0}, {"ui/arrow_right", 1}, {"ui/arrow_up", 2}, {"ui/arrow_down", 3}};
    // The number paired with each name selects the triangle. The rows count downwards, so the up
    // arrow has its tip at the small y.
    for (auto [name, dir] : arrows) {
        Canvas cv(14, 14);
        std::vector<Pt> tri;
        switch (dir) {
        case 0:
            tri = {{2, 7}, {11, 1}, {11, 13}};
            break;
        case 1:
            tri = {{12, 7}, {3, 1}, {3, 13}};
            break;
        case 2:
            tri = {{7, 2}, {13, 11}, {1, 11}};
            break;
        default:
            tri = {{7, 12}, {13, 3}, {1, 3}};
            break;
        }
        cv.polygon(tri, pal::uiAccent);
        finish(set, name, cv);
    }
    {
        // The way to the exit, at the edge of the view: a shaft and a head, pointing right.
        Canvas cv(26, 18);
        cv.rect(2, 7, 12, 4, pal::uiAccent);
        cv.polygon({{24, 9}, {13, 1}, {13, 17}}, pal::uiAccent);
        finish(set, "ui/exit_arrow_edge", cv);
    }
    for (int on = 0; on < 2; ++on) {
        Canvas cv(14, 14);
        cv.rect(0, 0, 14, 14, pal::uiDark);
        cv.rect(1, 1, 12, 12, pal::uiLight);
        cv.rect(2, 2, 10, 10, rgb(0xf4eede));
        if (on) {
            // The two strokes share the point (6, 10), which closes the elbow of the tick. The
            // long one ends at (12, 2), close to the box's corner.
            cv.line(3, 7, 6, 10, pal::uiGreen, 2);
            cv.line(6, 10, 12, 2, pal::uiGreen, 2);
        }
        set.add(on ? "ui/check_on" : "ui/check_off", cv.result(), 0.5f, 0.5f);
    }
    {
        Canvas cv(80, 22);
        plate(cv, 0, 0, 80, 22, rgb(0x2a2630), pal::uiDark);
        set.add("ui/textbox", cv.result(), 0.5f, 0.5f);
    }
}

// ---- Banners -----------------------------------------------------------------------------------

void skull(Canvas& cv, float x, float y, float s, Rgba c, Rgba eye) {
    // The centre of the cranium is (x, y), and sizes grow with s except the tooth gaps, which stay
    // one pixel wide. Casts cut off fractions: for y = 20 and s = 1.3 the jaw fills rows 23 to 28
    // and the gaps rows 27 and 28, ending level. Another scale may round differently.
    cv.ellipse(x, y, 7 * s, 6.5f * s, c);
    cv.rect(static_cast<int>(x - 4 * s), static_cast<int>(y + 3 * s), static_cast<int>(8 * s),
            static_cast<int>(5 * s), c);
    cv.ellipse(x - 3 * s, y + 0.5f * s, 2.2f * s, 2.4f * s, eye);
    cv.ellipse(x + 3 * s, y + 0.5f * s, 2.2f * s, 2.4f * s, eye);
    cv.polygon({{x, y + 3 * s}, {x - 1.2f * s, y + 5 * s}, {x + 1.2f * s, y + 5 * s}}, eye);
    for (int k = -1; k <= 1; ++k)
        cv.rect(static_cast<int>(x + k * 2.5f * s), static_cast<int>(y + 6 * s), 1,
                static_cast<int>(2 * s), eye);
}

// Wide banners for announcements, then one medallion for each recruit. The medallions read
// prof/<name>/head from the set, so these heads must already be there.
void addBanners(SpriteSet& set) {
    {
        // Boss warning: hazard stripes around a dark band with a skull at each side.
        const int W = 220, H = 44;
        Canvas cv(W, H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // Pixels with the same x + y share a stripe, which makes the stripes diagonal.
                // Sums 0 to 5 are yellow, 6 to 11 dark, and so on.
                bool stripe = ((x + y) / 6) % 2 == 0;
                cv.plot(x, y, stripe ? rgb(0xe8c030) : rgb(0x1e1a1c));
            }
        // The band covers rows 7 to 36, leaving seven rows of stripes above and below. Its
        // highlight and shadow are its own first and last rows.
        cv.rect(0, 7, W, H - 14, rgb(0x5a0e0e));
        cv.rect(0, 7, W, 1, rgb(0xa82020));
        cv.rect(0, H - 8, W, 1, rgb(0x2a0606));
        // The eye colour is that of the band, so the sockets and tooth gaps look like holes
        // through the skull.
        skull(cv, 22, 20, 1.3f, pal::offWhite, rgb(0x5a0e0e));
        skull(cv, W - 22, 20, 1.3f, pal::offWhite, rgb(0x5a0e0e));
        for (int x = 44; x < W - 44; x += 8)
            cv.rect(x, H / 2, 4, 1, rgb(0x8a1a1a));
        set.add("ui/banner_boss", cv.result(), 0.5f, 0.5f);
    }
    {
        // Recruit banner: a ribbon with a star medallion on the left where the portrait sits.
        const int W = 220, H = 48;
        Canvas cv(W, H);
        // The ribbon's tails go down first; the main strip starts at column 10 and covers their
        // inner ends. The right tail is the left one mirrored as W - x.
        cv.polygon({{0, 10}, {14, 10}, {10, 24}, {14, 38}, {0, 38}}, rgb(0x8a5a1a));
        cv.polygon(
            {{W - 0.0f, 10}, {W - 14.0f, 10}, {W - 10.0f, 24}, {W - 14.0f, 38}, {W - 0.0f, 38}},
            rgb(0x8a5a1a));
        cv.rect(10, 8, W - 20, 32, rgb(0xd89a30));
        cv.rect(10, 8, W - 20, 2, rgb(0xffd870));
        cv.rect(10, 38, W - 20, 2, rgb(0x8a5a1a));
        cv.rect(14, 12, W - 28, 24, rgb(0x3a2a1a));
        // With radius 22 around row 24 the medallion spans rows 2 to 46, so it stands out above
        // and below the strip, which covers rows 8 to 39.
        cv.circle(34, 24, 22, rgb(0x8a5a1a));
        cv.circle(34, 24, 20, rgb(0xf0c850));
        cv.circle(34, 24, 17, rgb(0x3a2a1a));
        std::vector<Pt> star;
        for (int k = 0; k < 10; ++k) {
            // The angle starts at minus half pi, which is straight up as y points down, and
            // advances by a fifth of pi. Even points lie at radius 6 and odd ones at 2.5, making
            // five spikes.
            float a = -1.5708f + k * 3.14159f / 5;
            float rr = k % 2 ? 2.5f : 6.0f;
            star.push_back({W - 30 + std::cos(a) * rr, 24 + std::sin(a) * rr});
        }
        cv.polygon(star, rgb(0xffe070));
        set.add("ui/banner_recruit", cv.result(), 0.5f, 0.5f);
    }
    // The recruit pictures of the four professions that get a banner, in its order.
    for (const char* prof : {"CKS", "Knight", "HammerMan", "MachineGunner"}) {
        // The profession's own head, doubled, looking out of a medallion.
        const int S = 80;
        // The plate is drawn in logical pixels, half of S on each side, while the head is placed
        // in screen pixels. The loop below addresses the canvas result as S x S.
        Canvas cv(S / 2, S / 2);
        cv.circle(S / 4.0f, S / 4.0f, S / 4.0f - 0.5f, rgb(0xf0c850));
        cv.circle(S / 4.0f, S / 4.0f, S / 4.0f - 2.5f, rgb(0x4a6a9a));
        cv.circle(S / 4.0f, S / 4.0f + 6, S / 4.0f - 9, rgb(0x5a7aaa));
        Image big = cv.result();
        // The head gets a transparent layer of its own so that it can be clipped to the circle
        // before it is combined with the plate.
        Image head(S, S);
        placeSprite(head, set, std::string("prof/") + prof + "/head", S / 2.0f, S - 8.0f, 2);
        // The clip radius is 40 - 5 = 35 screen pixels. The gold rim's inner edge is at 17.5
        // logical pixels, the same distance, so the head never covers the rim.
        const float r = S / 2.0f - 5;
        for (int y = 0; y < S; ++y)
            for (int x = 0; x < S; ++x) {
                float dx = x + 0.5f - S / 2.0f, dy = y + 0.5f - S / 2.0f;
                // Blending, rather than setting, keeps the plate visible where the head layer is
                // transparent.
                if (dx * dx + dy * dy <= r * r) big.blend(x, y, head.get(x, y));
            }
        set.add(std::string("ui/recruit_") + prof, big, 0.5f, 0.5f);
    }
}

// ---- Story pictures ----------------------------------------------------------------------------

struct Scene {
    // What sky() needs for a backdrop: the two ends of the gradient, whether to draw stars and a
    // moon, and the position of the sun, which also serves for the moon at night.
    Rgba skyTop, skyBottom, ground;
    bool night;
    float sunX, sunY;
};

// Fills the whole canvas, so it must be the first step of a scene; whatever was there before is
// replaced.
void sky(Canvas& cv, const Scene& s) {
    const int W = cv.width(), H = cv.height();
    for (int y = 0; y < H; ++y) {
        // The gradient is complete at 70 percent of the height, about row 94 of 135. Rows below
        // that get the plain bottom colour.
        float t = static_cast<float>(y) / (H * 0.7f);
        for (int x = 0; x < W; ++x) {
            // Banded gradient with a dither between bands: the pixel-art way.
            float v = std::min(1.0f, t);
            // v is split into one of eight steps and the remainder towards the next. For v = 0.3,
            // v * 8 is 2.4: the band is 0.25 and the remainder 0.4.
            float band = std::floor(v * 8) / 8, frac = v * 8 - std::floor(v * 8);
            static const int bayer[4][4] = {
                {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
            // The 4 x 4 table gives each pixel its own threshold, repeated across the picture.
            // With a remainder of 0.4 the entries 0 to 5 pass, so 6 of 16 pixels take the next
            // band and the steps seem to merge.
            if ((bayer[y & 3][x & 3] + 0.5f) / 16 < frac) band += 1.0f / 8;
            cv.image().set(x, y, mix(s.skyTop, s.skyBottom, std::min(1.0f, band)));
        }
    }
    if (s.night) {
        // A fixed seed gives the same stars in each build. Varying alpha makes some fainter, and
        // the moon is drawn afterwards to cover those behind it.
        Rng rng(seedOf("stars"));
        for (int i = 0; i < 60; ++i)
            cv.plot(rng.range(0, W), rng.range(0, H / 2),
                    rgb(0xffffff, static_cast<uint8_t>(rng.range(90, 255))));
        cv.circle(s.sunX, s.sunY, 10, rgb(0xf0f0d8));
        // The crescent is cut by a disc in the top sky colour, which suits a moon high in the
        // picture; lower down the gradient would make the cover visible.
        cv.circle(s.sunX + 4, s.sunY - 3, 8.5f, s.skyTop);
    } else {
        // The larger, translucent disc forms a glow around the solid sun.
        cv.circle(s.sunX, s.sunY, 16, rgb(0xffe8a0, 90));
        cv.circle(s.sunX, s.sunY, 11, rgb(0xfff0b0));
    }
}

void skyline(Canvas& scene, int baseY, Rgba c, uint64_t seed, bool ruined, bool windows) {
    // Drawn on its own layer, so broken roofs cut into the buildings and not into the sky.
    Canvas cv(scene.width(), scene.height());
    // Sizes, damage and windows are drawn from one sequence, so an extra random call, or switching
    // ruined or windows, changes the buildings that follow it under the same seed.
    Rng rng(seed);
    // Starting left of the picture lets the first building be cut off by the edge instead of
    // lining up with it.
    int x = -5;
    while (x < cv.width()) {
        int w = rng.range(12, 30), h = rng.range(18, 60);
        cv.rect(x, baseY - h, w, h, c);
        if (ruined && rng.chance(0.5f))
            cv.polygon({{static_cast<float>(x), static_cast<float>(baseY - h)},
                        {x + w * 0.6f, static_cast<float>(baseY - h)},
                        {static_cast<float>(x), baseY - h - rng.range(4.0f, 10.0f)}},
                       c);
        // Some ruined buildings lose a triangle from the right half of their roof. Erase mode cuts
        // it out of this layer, so the scene behind shows through once the layer is composited.
        if (ruined && rng.chance(0.4f)) {
            cv.setMode(Canvas::Mode::Erase);
            cv.polygon({{x + w * 0.5f, static_cast<float>(baseY - h)},
                        {x + w + 1.0f, static_cast<float>(baseY - h)},
                        {x + w + 1.0f, baseY - h + rng.range(6.0f, 14.0f)}},
                       pal::clear);
            cv.setMode(Canvas::Mode::Over);
        }
        // Possible windows lie on a grid of 5 columns by 6 rows, inset from the walls, and about a
        // quarter of them are lit.
        if (windows)
            for (int wy = baseY - h + 4; wy < baseY - 4; wy += 6)
                for (int wx = x + 3; wx < x + w - 3; wx += 5)
                    if (rng.chance(0.25f)) cv.rect(wx, wy, 2, 3, rgb(0xf0c860, 200));
        // Moving on by at least the building's width keeps buildings from overlapping and ensures
        // that the loop ends.
        x += w + rng.range(0, 4);
    }
    blit(scene.image(), cv.image(), 0, 0);
}

void ground(Canvas& cv, int y0, Rgba c) {
    // Overwrites everything from y0 down, including the feet of buildings drawn earlier. The
    // colour darkens from full brightness at y0 to about three quarters at the bottom. If y0 is at
    // or below the canvas height the loop does not run, so the division by zero cannot occur.
    for (int y = y0; y < cv.height(); ++y)
        for (int x = 0; x < cv.width(); ++x)
            cv.image().set(x, y, shade(c, 1.0f - 0.25f * (y - y0) / (cv.height() - y0)));
}

// Figures in a scene are the game's own role sprites.
void role(Canvas& cv, const SpriteSet& set, const RoleParts& parts, float x, float y,
          bool faceRight) {
    Image img = cv.image();
    // Story pictures are drawn at logical resolution; place the parts at half size by drawing
    // into a doubled buffer and sampling it back down.
    Image big = scaled(img, 2);
    // Foot positions are given in scene pixels and doubled to match the enlarged buffer.
    composeRole(big, set, parts, x * 2, y * 2, faceRight);
    // The top-left pixel of each 2 x 2 block is kept. Scaling had made the four pixels of a block
    // equal, so the background returns unchanged and repeated calls do not blur it.
    for (int yy = 0; yy < img.height(); ++yy)
        for (int xx = 0; xx < img.width(); ++xx)
            img.set(xx, yy, big.get(xx * 2, yy * 2));
    cv.image() = img;
}

// Heads and bodies follow i while legs repeat after six: 7 gives head_7 and body_7 but leg_1. The
// values fill RoleParts in field order, and the empty ones leave out both arms and the hand.
RoleParts survivorParts(const std::string& gender, int i) {
    std::string n = std::to_string(i), l = std::to_string(i % 6);
    return {"survivor/" + gender + "/head_" + n,
            "survivor/" + gender + "/body_" + n,
            "survivor/" + gender + "/leg_" + l,
            "",
            "",
            ""};
}
// Night changes the head alone. For example, male, 3 and true gives zombie/male/head_night_3 with
// body_3, leg_3 and the arms arm_1_3 and arm_2_3.
RoleParts zombieParts(const std::string& gender, int i, bool night) {
    std::string n = std::to_string(i), l = std::to_string(i % 6);
    return {"zombie/" + gender + (night ? "/head_night_" : "/head_day_") + n,
            "zombie/" + gender + "/body_" + n,
            "zombie/" + gender + "/leg_" + l,
            "zombie/" + gender + "/arm_1_" + n,
            "zombie/" + gender + "/arm_2_" + n,
            ""};
}
// Without a weapon the hand name stays empty, so composing the role skips that part.
RoleParts professionParts(const std::string& p, bool weapon = true) {
    std::string b = "prof/" + p + "/";
    return {b + "head", b + "body", b + "leg", "", "", weapon ? b + "melee" : ""};
}

// Each scene is painted from back to front: sky, buildings, land, then figures, later ones
// covering earlier ones. Roles, corpse pieces and the dog are taken from the set, so they must
// have been added before this call.
void addStory(SpriteSet& set) {
    const int W = 240, H = 135;
    {
        // The beginning: dusk over a burning town, the first survivors run from a horde.
        Canvas cv(W, H);
        sky(cv, {rgb(0x3a2450), rgb(0xe87a4a), rgb(0x3a4a2a), false, 180, 78});
        // The lighter, more distant row goes first; the darker row four pixels lower overlaps it,
        // which gives depth.
        skyline(cv, 100, rgb(0x2a1e30), seedOf("begin_far"), true, false);
        skyline(cv, 104, rgb(0x1a1420), seedOf("begin_near"), true, true);
        // Smoke columns at x = 40, 110 and 180 are drawn over the buildings, each made of two
        // translucent ellipses, the upper one fainter and shifted right.
        for (int i = 0; i < 3; ++i) {
            float fx = 40 + i * 70;
            cv.ellipse(fx, 70, 6, 14, rgb(0x5a5060, 160));
            cv.ellipse(fx + 3, 55, 8, 10, rgb(0x5a5060, 120));
        }
        ground(cv, 104, rgb(0x4a4a40));
        cv.rect(0, 112, W, 2, rgb(0xe6c24a));
        // The horde stands 16 pixels apart from x = 150 to 214. Odd ones are female and stand four
        // pixels higher, which breaks up the line.
        for (int i = 0; i < 5; ++i)
            role(cv, set, zombieParts(i % 2 ? "female" : "male", i, false), 150 + i * 16,
                 126 - (i % 2) * 4, false);
        role(cv, set, survivorParts("male", 0), 60, 128, false);
        role(cv, set, survivorParts("female", 1), 42, 124, false);
        role(cv, set, professionParts("Police"), 84, 126, true);
        set.add("story/begin", cv.result(), 0.5f, 0.5f);
    }
    {
        // After the first level: leaving the suburbs at sunrise on an empty road.
        Canvas cv(W, H);
        sky(cv, {rgb(0x6a9ad0), rgb(0xf0c890), rgb(0x4a7a34), false, 60, 84});
        skyline(cv, 98, rgb(0x8a8aa0), seedOf("l0"), false, false);
        ground(cv, 98, rgb(0x5a8f3a));
        // The road narrows from the full width at the bottom to 40 pixels at the horizon,
        // suggesting distance.
        cv.polygon({{100, 98}, {140, 98}, {240, 135}, {0, 135}}, rgb(0x4a4a52));
        cv.polygon({{118, 98}, {122, 98}, {124, 135}, {116, 135}}, rgb(0xe6c24a));
        // The centre line was drawn solid; blocks in the road's own colour, four rows in every
        // eight, cut it into dashes. If the road colour changes, this one must follow.
        for (int y = 100; y < 135; y += 8)
            cv.rect(119, y, 2, 4, rgb(0x4a4a52));
        role(cv, set, survivorParts("male", 2), 90, 128, false);
        role(cv, set, professionParts("Nurse"), 110, 130, false);
        role(cv, set, survivorParts("female", 0), 140, 127, false);
        set.add("story/level_0", cv.result(), 0.5f, 0.5f);
    }
    {
        // After the second: a night in the city, glowing eyes between the towers.
        Canvas cv(W, H);
        sky(cv, {rgb(0x0c1028), rgb(0x2a3a6a), rgb(0x1a2a20), true, 190, 30});
        skyline(cv, 104, rgb(0x141828), seedOf("l1"), true, true);
        ground(cv, 104, rgb(0x2a2e34));
        Rng rng(seedOf("eyes"));
        // Each pair of eyes is two single pixels three columns apart. Their heights lie above the
        // ground line at 104, so they appear against the buildings.
        for (int i = 0; i < 9; ++i) {
            int x = rng.range(10, 230), y = rng.range(84, 100);
            cv.rect(x, y, 1, 1, pal::glowRed);
            cv.rect(x + 3, y, 1, 1, pal::glowRed);
        }
        role(cv, set, professionParts("Soldier"), 70, 128, true);
        role(cv, set, professionParts("Doctor", false), 92, 130, true);
        role(cv, set, zombieParts("male", 3, true), 170, 128, false);
        role(cv, set, zombieParts("female", 5, true), 190, 126, false);
        set.add("story/level_1", cv.result(), 0.5f, 0.5f);
    }
    {
        // After the third: the hospital reached, a red cross on its roof.
        Canvas cv(W, H);
        sky(cv, {rgb(0x5a7ab0), rgb(0xc8d8e8), rgb(0x5a8f3a), false, 200, 30});
        // The walls reach from row 40 to 104, exactly where the ground begins further down.
        cv.rect(70, 40, 100, 64, rgb(0xe8ecf0));
        cv.rect(70, 40, 100, 4, rgb(0xc0c8d0));
        for (int x = 78; x < 166; x += 14)
            for (int y = 50; y < 96; y += 14)
                cv.rect(x, y, 8, 8, rgb(0x7ab0d8));
        cv.rect(112, 22, 16, 18, pal::white);
        cv.rect(117, 25, 6, 12, pal::red);
        cv.rect(114, 28, 12, 6, pal::red);
        // The door comes after the windows because it covers those of the lower rows that lie
        // behind it.
        cv.rect(108, 84, 24, 20, rgb(0x5a8ab0));
        ground(cv, 104, rgb(0x5a8f3a));
        role(cv, set, professionParts("Doctor"), 100, 126, true);
        role(cv, set, professionParts("Nurse"), 84, 128, true);
        role(cv, set, professionParts("Cook"), 150, 128, false);
        set.add("story/level_2", cv.result(), 0.5f, 0.5f);
    }
    {
        // After the fourth: the boss falls; the group stands over it.
        Canvas cv(W, H);
        sky(cv, {rgb(0x5a2a2a), rgb(0xd8704a), rgb(0x3a3a2a), false, 120, 70});
        skyline(cv, 100, rgb(0x3a1e1e), seedOf("l3"), true, false);
        ground(cv, 100, rgb(0x5a4a3a));
        Image img = cv.image();
        // The same doubling as in role(), done once for a group of sprites. Positions here are in
        // screen pixels, so x = 220 is column 110 of the scene.
        Image big = scaled(img, 2);
        // The fallen boss lies on its side: its parts, turned, would need rotation, so a heap
        // of debris and a blood stain stand in for it.
        for (int i = 0; i < 8; ++i)
            placeSprite(big, set, "corpse/piece_" + std::to_string(i), 220 + i * 8.0f,
                        236 + (i % 3) * 4.0f);
        placeSprite(big, set, "corpse/blood_0", 250, 246);
        for (int yy = 0; yy < img.height(); ++yy)
            for (int xx = 0; xx < img.width(); ++xx)
                img.set(xx, yy, big.get(xx * 2, yy * 2));
        // The result must be stored before the role() calls, which start from the canvas image;
        // storing it later would wipe out their figures.
        cv.image() = img;
        role(cv, set, professionParts("Knight"), 70, 128, true);
        role(cv, set, professionParts("HammerMan"), 180, 128, false);
        role(cv, set, professionParts("MachineGunner", false), 200, 126, false);
        set.add("story/level_3", cv.result(), 0.5f, 0.5f);
    }
    {
        // The end: dawn from a hill over the lost town, the survivors together.
        Canvas cv(W, H);
        sky(cv, {rgb(0x4a6ab0), rgb(0xffd8a0), rgb(0x4a7a34), false, 120, 96});
        skyline(cv, 100, rgb(0x7a7aa0), seedOf("end"), true, false);
        // The hill is the top of an ellipse centred below the picture: 150 - 42 puts its crown at
        // row 108. The darker one drawn next peaks at 112, leaving a lighter rim of four pixels
        // there.
        cv.ellipse(120, 150, 150, 42, rgb(0x4a7a34));
        cv.ellipse(120, 152, 150, 40, rgb(0x3a6a2a));
        // The feet follow the curve of the hill, from 122 at both ends of the group up to 119 in
        // the middle.
        role(cv, set, survivorParts("male", 1), 80, 122, false);
        role(cv, set, professionParts("CKS", false), 100, 120, false);
        role(cv, set, professionParts("Police", false), 120, 119, false);
        role(cv, set, survivorParts("female", 3), 140, 120, false);
        role(cv, set, professionParts("Strong", false), 160, 122, false);
        Image img = cv.image();
        Image big = scaled(img, 2);
        // The dog is placed in the doubled buffer, so (360, 248) is (180, 124) in the scene, just
        // right of the last survivor.
        placeSprite(big, set, "dog/stand", 360, 248);
        for (int yy = 0; yy < img.height(); ++yy)
            for (int xx = 0; xx < img.width(); ++xx)
                img.set(xx, yy, big.get(xx * 2, yy * 2));
        cv.image() = img;
        set.add("story/end", cv.result(), 0.5f, 0.5f);
    }
}

void addLogo(SpriteSet& set) {
    const std::string title = "STRAGGLERS";
    // The canvas follows the title's measured width plus a margin. Glyphs are seven rows high, so
    // at scale 3 the height is 21 + 14 = 35.
    const int scale = 3, w = textWidth(title, scale) + 12, h = 7 * scale + 14;
    Canvas cv(w, h);
    // The dark copy, one pixel right and two down, goes first and remains visible as a shadow
    // behind the light one.
    drawText(cv, 7, 8, title, rgb(0x5a0e0e), scale);
    drawText(cv, 6, 6, title, rgb(0xd8c8a0), scale);
    cv.setMode(Canvas::Mode::Inside);
    // Darkens the lower three of the seven glyph rows, rows 18 to 26 at this scale. Inside mode
    // keeps the rectangle, and the red flecks after it, off the empty background.
    cv.rect(0, 6 + 4 * scale, w, 3 * scale, rgb(0xb8a880));
    Rng rng(seedOf("logo"));
    cv.speckle(0, 0, w, h, pal::bloodBright, 0.05f, rng);
    cv.setMode(Canvas::Mode::Over);
    cv.outline(0.2f);
    set.add("ui/logo", cv.result(), 0.5f, 0.5f);
}

} // namespace

// The groups do not read each other's sprites, so their order sets just the order in which names
// enter the set. What addBanners and addStory do need are the character, corpse and dog sprites
// added beforehand.
void addInterface(SpriteSet& set) {
    addCursors(set);
    addIcons(set);
    addDial(set);
    addBars(set);
    addControls(set);
    addBanners(set);
    addStory(set);
    addLogo(set);
}

} // namespace sg::art
