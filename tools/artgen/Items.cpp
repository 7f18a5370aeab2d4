/*
 * Paints the item and effect sprites pixel by pixel and registers them by name in the caller's
 * SpriteSet: pickups, held and dropped weapons, projectiles, flashes, explosions, hit effects and
 * corpse debris. addItems is the entry point and calls one helper per group. Each helper paints on
 * a fresh Canvas, where later shapes cover earlier ones, then hands the result to the set with a
 * name and a pivot given as fractions of the picture. Animations are stored as one sprite per
 * frame with the frame number as a suffix. Random details come from generators seeded with fixed
 * strings, and whether the frame number joins the seed decides if details move smoothly or are
 * redrawn each frame.
 */
#include "Items.h"

#include "Canvas.h"
#include "Palette.h"
#include "Weapons.h"

#include <cmath>
#include <string>
#include <vector>

namespace sg::art {

namespace {

// Pickups get a dark outline and a pale rim so they stand out on grass and asphalt alike.
void addPickup(SpriteSet& set, const std::string& name, Canvas& cv) {
    // The dark line has to come first: the rim is then laid around the already outlined shape.
    // Swapped, the pale colour would sit against the item and the dark line outside it.
    cv.outline(0.3f);
    cv.outlineWith(rgb(0xfff6d8, 150));
    // Food, medicine and ammunition all get this same pivot, centred across and low in the
    // picture, so sizes from 16 by 14 to 32 by 26 can be swapped without setting one per item.
    set.add(name, cv.result(), 0.5f, 0.3f);
}

// The numeric suffix is the size step, 0 for the smallest and 2 for the largest. Medicine and
// ammunition use the same scheme.
void addFood(SpriteSet& set) {
    {
        // Small: a tin can.
        Canvas cv(16, 18);
        cv.ellipse(8, 4, 5.5f, 2.2f, rgb(0xd8dce0));
        cv.rect(2, 4, 12, 10, rgb(0xc8ccd0));
        cv.ellipse(8, 14, 6, 2.2f, rgb(0xa8acb0));
        cv.rect(2, 6, 12, 6, pal::red);
        cv.rect(2, 8, 12, 2, pal::white);
        // The translucent shine goes on after the label, so it runs over tin and label alike;
        // painted earlier it would be hidden where the label is.
        cv.rect(10, 5, 2, 9, withAlpha(pal::white, 110));
        cv.ellipse(8, 4, 4, 1.3f, rgb(0x9a9ea4));
        addPickup(set, "item/food_0", cv);
    }
    {
        // Medium: a paper bag of groceries.
        Canvas cv(22, 24);
        // The groceries are painted before the bag so that its front hides their lower ends. The
        // yellow piece, for example, covers rows 1 to 8 and the bag starts at row 7, so only its
        // top sticks out.
        cv.ellipse(7, 6, 3, 4, rgb(0x4a9a3a));
        cv.rect(11, 1, 3, 8, rgb(0xe8c870));
        cv.ellipse(15, 6, 3.5f, 3, pal::red);
        cv.polygon({{3, 7}, {19, 7}, {20, 22}, {2, 22}}, rgb(0xc89a5a));
        cv.rect(3, 7, 16, 2, rgb(0xa87a3a));
        cv.rect(14, 9, 3, 12, rgb(0xd8aa6a));
        addPickup(set, "item/food_1", cv);
    }
    {
        // Large: a crate of food.
        Canvas cv(30, 26);
        cv.rect(2, 6, 26, 18, rgb(0xa88050));
        cv.rect(2, 2, 26, 6, rgb(0xc8a070));
        // Centres fall at x = 6, 12, 18 and 24. With a radius of 2.6 the pieces are 5.2 wide,
        // which leaves a narrow gap at the 6 pixel step. Odd ones are red.
        for (int i = 0; i < 4; ++i)
            cv.ellipse(6 + i * 6, 4, 2.6f, 2.4f, i % 2 ? pal::red : rgb(0xe0a040));
        cv.ellipse(9, 2, 2, 1.5f, rgb(0x5aa040));
        cv.frame(2, 8, 26, 16, rgb(0x7a5a2a));
        cv.rect(2, 15, 26, 1, rgb(0x7a5a2a));
        cv.rect(9, 10, 12, 4, pal::white);
        cv.rect(11, 11, 8, 2, pal::red);
        addPickup(set, "item/food_2", cv);
    }
}

void addMedicine(SpriteSet& set) {
    {
        // Small: a pill bottle.
        Canvas cv(14, 20);
        cv.rect(3, 1, 8, 4, pal::white);
        cv.rect(3, 4, 8, 1, rgb(0xc8c8c8));
        cv.roundRect(2, 5, 10, 14, 2, rgb(0xe88a2a));
        cv.rect(2, 9, 10, 6, pal::white);
        // The cross is two overlapping bars sharing the centre (7, 12): 2 by 4 upright and 4 by 2
        // across. Move or resize both together to keep it symmetrical; the larger medicine
        // pictures build theirs the same way.
        cv.rect(6, 10, 2, 4, pal::red);
        cv.rect(5, 11, 4, 2, pal::red);
        cv.rect(9, 6, 2, 12, withAlpha(pal::white, 100));
        addPickup(set, "item/medicine_0", cv);
    }
    {
        // Medium: a first-aid box.
        Canvas cv(22, 20);
        cv.rect(8, 1, 6, 3, rgb(0xb8b8b8));
        cv.roundRect(1, 3, 20, 16, 2, pal::white);
        cv.rect(1, 15, 20, 4, rgb(0xd0d0d0));
        cv.rect(9, 6, 4, 10, pal::red);
        cv.rect(6, 9, 10, 4, pal::red);
        addPickup(set, "item/medicine_1", cv);
    }
    {
        // Large: a medical bag.
        Canvas cv(30, 24);
        cv.ring(15, 6, 3, 5, rgb(0x8a1a1a));
        cv.roundRect(1, 6, 28, 17, 4, pal::red);
        cv.rect(1, 18, 28, 5, rgb(0x9a2424));
        cv.rect(1, 10, 28, 1, rgb(0x9a2424));
        cv.rect(12, 11, 6, 10, pal::white);
        cv.rect(9, 13, 12, 6, pal::white);
        addPickup(set, "item/medicine_2", cv);
    }
}

// Draws one upright cartridge whose tip block starts at (x, y). It covers columns x to x + 2 and
// rows y - 1 to y + 7, because the point is a single pixel above y. Fractions are cut off, so
// callers may pass uneven spacing.
void bullet(Canvas& cv, float x, float y) {
    cv.rect(static_cast<int>(x), static_cast<int>(y) + 2, 3, 6, rgb(0xd8a040));
    cv.rect(static_cast<int>(x), static_cast<int>(y), 3, 2, rgb(0xb87a4a));
    cv.plot(static_cast<int>(x) + 1, static_cast<int>(y) - 1, rgb(0xb87a4a));
    // The highlight lies on the case's right column, so it must follow the case.
    cv.rect(static_cast<int>(x) + 2, static_cast<int>(y) + 2, 1, 6, rgb(0xf0d070));
}

void addAmmo(SpriteSet& set) {
    {
        Canvas cv(16, 14);
        // A step of 4 with cartridges 3 wide leaves one clear column between them, and the middle
        // one stands a pixel higher.
        bullet(cv, 2, 4);
        bullet(cv, 6, 3);
        bullet(cv, 10, 4);
        addPickup(set, "item/ammo_0", cv);
    }
    {
        // An ammunition can.
        Canvas cv(24, 20);
        cv.rect(2, 3, 20, 4, rgb(0x6a7a44));
        cv.rect(9, 1, 6, 2, rgb(0x4a5a2a));
        cv.rect(2, 7, 20, 12, rgb(0x56663a));
        cv.rect(2, 7, 20, 1, rgb(0x7a8a54));
        cv.rect(5, 10, 14, 5, rgb(0xe0c040));
        // Marks 2 wide at x = 6, 9, 12 and 15 end at column 16, inside the yellow label that spans
        // columns 5 to 18.
        for (int i = 0; i < 4; ++i)
            cv.rect(6 + i * 3, 11, 2, 3, rgb(0x3a3a2a));
        addPickup(set, "item/ammo_1", cv);
    }
    {
        // A crate of ammunition, lid off.
        Canvas cv(32, 26);
        cv.rect(2, 8, 28, 16, rgb(0x5a6a3a));
        cv.rect(2, 3, 28, 6, rgb(0x3a3424));
        // The 3.2 step is truncated in bullet, giving x = 4, 7, 10, 13, 16, 20, 23 and 26. The row
        // therefore ends at column 28, within the dark opening that runs from 2 to 29.
        for (int i = 0; i < 8; ++i)
            bullet(cv, 4 + i * 3.2f, 0);
        cv.frame(2, 9, 28, 15, rgb(0x3a4424));
        cv.rect(8, 13, 16, 6, rgb(0xe0c040));
        cv.rect(10, 15, 12, 2, rgb(0x3a3a2a));
        addPickup(set, "item/ammo_2", cv);
    }
}

void addWeapons(SpriteSet& set) {
    // Hand pictures face left like the roles holding them: the grip is the pivot and the muzzle
    // (or blade tip) is an anchor for the projectile emitter.
    auto flipped = [](WeaponPicture w) {
        // Mirroring the image turns a horizontal fraction x into 1 - x, so a grip at 0.2 moves to
        // 0.8. Image, pivot and muzzle must change together or the hand and the projectile origin
        // drift off the drawing; the vertical values stay as they are.
        w.image = flippedH(w.image);
        w.pivotX = 1 - w.pivotX;
        w.muzzleX = 1 - w.muzzleX;
        return w;
    };
    // The kind is part of the sprite name, so each entry of meleeKinds() yields one held and one
    // ground sprite without further changes here. The gun loop below works the same way but names
    // its anchor "muzzle" instead of "tip".
    for (const std::string& k : meleeKinds()) {
        WeaponPicture hand = flipped(weaponInHand(k));
        set.add("hand/melee/" + k, hand.image, hand.pivotX, hand.pivotY, false,
                {{"tip", hand.muzzleX, hand.muzzleY}});
        WeaponPicture ground = weaponOnGround(k);
        // Ground weapons bypass addPickup, so they receive no outline or rim here and pivot at
        // their centre instead of at 0.3.
        set.add("item/melee/" + k, ground.image, 0.5f, 0.5f);
    }
    for (const std::string& k : gunKinds()) {
        WeaponPicture hand = flipped(weaponInHand(k));
        set.add("hand/ranged/" + k, hand.image, hand.pivotX, hand.pivotY, false,
                {{"muzzle", hand.muzzleX, hand.muzzleY}});
        WeaponPicture ground = weaponOnGround(k);
        set.add("item/ranged/" + k, ground.image, 0.5f, 0.5f);
    }
}

// ---- Projectiles and effects ------------------------------------------------------------------

void addProjectiles(SpriteSet& set) {
    // Projectiles fly along +x; the game rotates them to their direction.
    {
        // The trail is painted first and the brighter head over it. The pivot at 0.8 of the width
        // is x = 8, where the gold tip begins, so rotation turns the bullet about its head and the
        // trail swings behind.
        Canvas cv(10, 4);
        cv.rect(0, 1, 6, 2, rgb(0xffe08a, 150));
        cv.rect(4, 1, 5, 2, rgb(0xfff4c0));
        cv.rect(8, 1, 2, 2, pal::gold);
        set.add("fx/bullet", cv.result(), 0.8f, 0.5f);
    }
    {
        Canvas cv(16, 6);
        cv.rect(0, 2, 10, 2, rgb(0xff8a3a, 140));
        cv.rect(6, 1, 8, 4, rgb(0xffd070));
        cv.rect(9, 2, 6, 2, pal::white);
        set.add("fx/bullet_max", cv.result(), 0.8f, 0.5f);
    }
    {
        Canvas cv(12, 4);
        cv.rect(0, 1, 8, 2, rgb(0x6ab0ff, 150));
        cv.rect(5, 1, 7, 2, rgb(0xd0ecff));
        set.add("fx/bullet_blue", cv.result(), 0.8f, 0.5f);
    }
    {
        Canvas cv(4, 4);
        cv.rect(1, 1, 2, 2, rgb(0xfff0b0));
        set.add("fx/pellet", cv.result(), 0.5f, 0.5f);
    }
    {
        Canvas cv(10, 10);
        cv.circle(5, 5, 3.8f, rgb(0x4a5a34));
        cv.rect(4, 0, 2, 3, rgb(0x8a8e94));
        cv.rect(3, 5, 4, 1, rgb(0x3a4424));
        cv.plot(3, 3, rgb(0x7a8a54));
        cv.outline(0.3f);
        set.add("fx/shell", cv.result(), 0.5f, 0.5f);
        // The shadow is a separate sprite with the same width and a centred pivot, so it can be
        // placed independently of the shell. It stays without an outline to remain soft.
        Canvas sh(10, 6);
        sh.ellipse(5, 3, 4.5f, 2.2f, rgb(0x000000, 80));
        set.add("fx/shell_shadow", sh.result(), 0.5f, 0.5f);
    }
    {
        Canvas cv(10, 8);
        cv.ellipse(6, 4, 3.5f, 3, rgb(0xa8e040));
        cv.ellipse(3, 4, 2.5f, 1.5f, rgb(0xa8e040, 150));
        cv.plot(6, 3, rgb(0xe8ffa0));
        set.add("fx/spit", cv.result(), 0.6f, 0.5f);
        for (int f = 0; f < 3; ++f) {
            Canvas sp(20, 16);
            // The frame number is part of the seed, so the droplets get new directions in each
            // frame instead of travelling outward along fixed ones.
            Rng rng(seedOf("spit_splash") + f);
            float r = 3 + f * 2.5f;
            // Opacity runs 230, 170, 110 while the radius grows 3, 5.5, 8. The formula stays
            // positive only up to f = 3; at f = 4 it gives -10, which would wrap to a nearly
            // opaque 246.
            uint8_t a = static_cast<uint8_t>(230 - f * 60);
            sp.ellipse(10, 8, r, r * 0.6f, rgb(0x8ac030, a));
            for (int i = 0; i < 6; ++i) {
                float ang = rng.range(0.0f, 6.283f);
                sp.circle(10 + std::cos(ang) * (r + 2), 8 + std::sin(ang) * (r + 2) * 0.6f, 1.2f,
                          rgb(0xb8e850, a));
            }
            set.add("fx/spit_splash_" + std::to_string(f), sp.result(), 0.5f, 0.5f);
        }
    }
}

// Star-shaped flash pointing along +x (the barrel), facing left like the guns: flipped.
void addMuzzle(SpriteSet& set) {
    // Makes three growing frames in each of two colour sets. Length goes 12, 15, 18 and half-width
    // 4, 5, 6, which still fits the 20 by 14 canvas around the middle row 7.
    for (int blue = 0; blue < 2; ++blue)
        for (int f = 0; f < 3; ++f) {
            Canvas cv(20, 14);
            float len = 12 + f * 3, wid = 4 + f;
            Rgba outer = blue ? rgb(0x4a8aff) : rgb(0xff9a2a),
                 mid = blue ? rgb(0x9ad0ff) : rgb(0xffd84a);
            cv.polygon({{1, 7},
                        {len, 7 - wid * 0.35f},
                        {len * 0.55f, 7 - wid},
                        {len * 0.45f, 7},
                        {len * 0.55f, 7 + wid},
                        {len, 7 + wid * 0.35f}},
                       outer);
            cv.polygon({{1, 7}, {len * 0.8f, 5.5f}, {len * 0.8f, 8.5f}}, mid);
            cv.ellipse(4, 7, 3, 2.5f, pal::white);
            // The flash is painted with its root at x = 1 and then mirrored, which moves the root
            // to 19 of 20. That is the 0.95 pivot, so the flash stays attached to the barrel as it
            // lengthens.
            set.add(std::string(blue ? "fx/muzzle_blue_" : "fx/muzzle_") + std::to_string(f),
                    flippedH(cv.result()), 0.95f, 0.5f);
        }
}

void addExplosion(SpriteSet& set) {
    const int frames = 8;
    for (int f = 0; f < frames; ++f) {
        Canvas cv(64, 64);
        Rng rng(seedOf("explosion") + f);
        // Runs from 0 to exactly 1 in steps of 1/7, so the thresholds below select whole frames:
        // white core in 1 and 2, sparks in 1 to 4, fire in 1 to 5, grey centre from 4 on. Changing
        // the frame count shifts these ranges.
        float t = f / float(frames - 1);
        const float cx = 32, cy = 34;
        if (f == 0) {
            cv.circle(cx, cy, 10, rgb(0xffe890));
            cv.circle(cx, cy, 6, pal::white);
            for (int i = 0; i < 8; ++i) {
                // 0.785 is an eighth of a turn in radians, so the eight rays are evenly spaced.
                float a = i * 0.785f;
                cv.line(cx, cy, cx + std::cos(a) * 18, cy + std::sin(a) * 18, rgb(0xfff0b0), 2);
            }
        } else {
            // The square root makes the blast swell fast and then slow down: the radius is already
            // about 17.6 in frame 1 and reaches 30 in frame 7.
            float r = 10 + 20 * std::sqrt(t);
            // Smoke grows as the fire dies.
            int puffs = 10;
            for (int i = 0; i < puffs; ++i) {
                float a = i * 6.283f / puffs + rng.range(-0.2f, 0.2f);
                float pr = r * rng.range(0.35f, 0.55f);
                float d = r * 0.65f;
                Rgba smoke = mix(rgb(0x5a4a44), rgb(0x8a8480), t);
                // Smoke stays opaque until t passes 0.6 and then fades to 60 percent in the last
                // frame. The cap at 1 keeps the product within a byte.
                smoke.a = static_cast<uint8_t>(255 * std::min(1.0f, 1.6f - t));
                cv.circle(cx + std::cos(a) * d, cy + std::sin(a) * d * 0.85f - t * 6, pr, smoke);
            }
            if (t > 0.5f) {
                Rgba core = mix(rgb(0x6a5a54), rgb(0x9a9490), t);
                core.a = static_cast<uint8_t>(255 * std::min(1.0f, 1.5f - t));
                cv.circle(cx, cy - t * 6, r * 0.5f, core);
            }
            if (t < 0.75f) {
                // The fire takes a shrinking share of a growing radius, 0.75 of it in frame 1 and
                // 0.35 in frame 5, so it goes from about 13 pixels to 9. It is painted after the
                // smoke and so covers it while it lasts.
                float fr = r * (0.85f - t * 0.7f);
                cv.circle(cx, cy, fr, rgb(0xe8541e));
                cv.circle(cx - fr * 0.1f, cy - fr * 0.1f, fr * 0.72f, rgb(0xff9a2a));
                cv.circle(cx - fr * 0.15f, cy - fr * 0.2f, fr * 0.42f, rgb(0xffe070));
                if (t < 0.35f) cv.circle(cx - fr * 0.2f, cy - fr * 0.25f, fr * 0.2f, pal::white);
            }
            // Flying sparks.
            if (t < 0.6f)
                for (int i = 0; i < 10; ++i) {
                    float a = rng.range(0.0f, 6.283f), d = r + rng.range(2.0f, 8.0f);
                    cv.plot(static_cast<int>(cx + std::cos(a) * d),
                            static_cast<int>(cy + std::sin(a) * d), rgb(0xffd060));
                }
        }
        set.add("fx/explosion_" + std::to_string(f), cv.result(), 0.5f, 0.45f);
    }
}

void addHitEffects(SpriteSet& set) {
    for (int f = 0; f < 4; ++f) {
        // Blood burst, flying to the left (away from a hit coming from the right).
        Canvas cv(32, 26);
        // The seed is the same for all four frames, and each droplet takes exactly three random
        // numbers per frame. Droplet i thus keeps its angle, speed and size factor and appears to
        // fly. An extra or conditional draw in this loop would make droplets jump between frames.
        Rng rng(seedOf("blood_fx"));
        float t = f / 3.0f;
        for (int i = 0; i < 14; ++i) {
            // Angles from 2.1 to 4.2 radians centre on about half a turn, which is left on the
            // canvas.
            float a = rng.range(2.1f, 4.2f), sp = rng.range(0.4f, 1.0f);
            float d = 2 + t * 13 * sp;
            float r = (3.2f - t * 2.0f) * rng.range(0.6f, 1.2f);
            Rgba c = i % 3 ? pal::bloodBright : pal::blood;
            if (f == 3) c = withAlpha(c, 170);
            // The t * t term bends the paths downward, by 5 pixels in the last frame, since canvas
            // y grows down.
            cv.circle(20 + std::cos(a) * d, 12 + std::sin(a) * d + t * t * 5, std::max(0.7f, r), c);
        }
        if (f < 2) cv.circle(20, 12, 4.5f - f * 1.5f, pal::bloodBright);
        cv.outline(0.5f);
        // The pivot matches the burst origin (20, 12) on the 32 by 26 canvas: 20/32 is about 0.62,
        // and 14/26 counted up from the bottom edge is about 0.54.
        set.add("fx/blood_" + std::to_string(f), cv.result(), 0.62f, 0.55f);
    }
    for (int f = 0; f < 3; ++f) {
        Canvas cv(16, 16);
        float r = 3 + f * 2.5f;
        Rgba c = f == 2 ? rgb(0xffffff, 140) : pal::white;
        for (int i = 0; i < 4; ++i) {
            // 1.5708 is a quarter turn and 0.785 half of that, which puts the four short ticks on
            // the diagonals between the arms of the cross.
            float a = i * 1.5708f + 0.785f;
            cv.line(8 + std::cos(a) * (r - 2), 8 + std::sin(a) * (r - 2), 8 + std::cos(a) * r,
                    8 + std::sin(a) * r, c);
        }
        cv.line(8 - r, 8, 8 + r, 8, c);
        cv.line(8, 8 - r, 8, 8 + r, c);
        if (f == 0) cv.circle(8, 8, 2, rgb(0xfff0a0));
        set.add("fx/hit_" + std::to_string(f), cv.result(), 0.5f, 0.5f);
    }
    for (int f = 0; f < 4; ++f) {
        // Healing: green crosses rising around the survivor.
        Canvas cv(30, 40);
        const float xs[4] = {6, 22, 12, 25}, ys[4] = {30, 26, 20, 12};
        const int sizes[4] = {2, 2, 1, 1};
        uint8_t a = static_cast<uint8_t>(std::max(0, 255 - f * 60));
        for (int i = 0; i < 4; ++i) {
            int x = static_cast<int>(xs[i]), y = static_cast<int>(ys[i] - f * 4), s2 = sizes[i];
            // Each cross is two bars, first dark and one pixel larger on every side, then bright,
            // which gives it its own border; no outline call follows. For s2 = 1 the upright
            // bright bar is 3 by 7 over a dark 5 by 9.
            cv.rect(x - s2 - 1, y - 2 * s2 - 2, 2 * s2 + 3, 4 * s2 + 5, rgb(0x1a6a2a, a));
            cv.rect(x - 2 * s2 - 2, y - s2 - 1, 4 * s2 + 5, 2 * s2 + 3, rgb(0x1a6a2a, a));
            cv.rect(x - s2, y - 2 * s2 - 1, 2 * s2 + 1, 4 * s2 + 3, rgb(0x6af08a, a));
            cv.rect(x - 2 * s2 - 1, y - s2, 4 * s2 + 3, 2 * s2 + 1, rgb(0x6af08a, a));
            cv.rect(x - s2, y - 2 * s2 - 1, 1, 2 * s2, rgb(0xe0ffe0, a));
        }
        cv.ellipse(15, 36, 12, 3, rgb(0x6aff8a, static_cast<uint8_t>(110 - f * 25)));
        set.add("fx/cure_" + std::to_string(f), cv.result(), 0.5f, 0.1f);
    }
    for (int f = 0; f < 4; ++f) {
        // Level up: a golden ring rising with an arrow and sparkles.
        Canvas cv(40, 56);
        float y = 46 - f * 8;
        uint8_t a = static_cast<uint8_t>(f == 3 ? 140 : 255);
        cv.ellipse(20, y, 16, 5, rgb(0xffd84a, a));
        // Erasing a smaller ellipse turns the disc into a ring. This has to happen before the
        // arrow is painted, as it would cut into it, and the mode must go back to Over or the
        // following shapes would erase too.
        cv.setMode(Canvas::Mode::Erase);
        cv.ellipse(20, y, 13, 3.5f, pal::clear);
        cv.setMode(Canvas::Mode::Over);
        // The arrow climbs 6 pixels per frame and the ring 8. In the last frame ay is 12, so the
        // arrow tip lies at row 0 and a faster climb would cut it off.
        float ay = 30 - f * 6;
        cv.polygon({{20, ay - 12},
                    {29, ay - 3},
                    {24, ay - 3},
                    {24, ay + 6},
                    {16, ay + 6},
                    {16, ay - 3},
                    {11, ay - 3}},
                   rgb(0xffe070, a));
        cv.polygon({{20, ay - 9},
                    {25, ay - 4},
                    {22, ay - 4},
                    {22, ay + 4},
                    {18, ay + 4},
                    {18, ay - 4},
                    {15, ay - 4}},
                   rgb(0xfff8c0, a));
        // Reseeding identically in each frame gives the same six sparkles, which then simply rise
        // 4 pixels per frame.
        Rng rng(seedOf("levelup"));
        for (int i = 0; i < 6; ++i) {
            float sx = rng.range(3.0f, 37.0f), sy = rng.range(10.0f, 50.0f) - f * 4;
            cv.plot(static_cast<int>(sx), static_cast<int>(sy), rgb(0xffffff, a));
            cv.plot(static_cast<int>(sx) + 1, static_cast<int>(sy), rgb(0xffe070, a));
            cv.plot(static_cast<int>(sx) - 1, static_cast<int>(sy), rgb(0xffe070, a));
            cv.plot(static_cast<int>(sx), static_cast<int>(sy) - 1, rgb(0xffe070, a));
            cv.plot(static_cast<int>(sx), static_cast<int>(sy) + 1, rgb(0xffe070, a));
        }
        cv.outline(0.6f);
        set.add("fx/levelup_" + std::to_string(f), cv.result(), 0.5f, 0.1f);
    }
    // The melee attack arc, and the fiercer one shown from the highest level on.
    for (int maxLevel = 0; maxLevel < 2; ++maxLevel) {
        Canvas cv(36, 36);
        Rgba c = maxLevel ? rgb(0xffb040) : rgb(0xffffff);
        float r0 = maxLevel ? 10 : 12, r1 = maxLevel ? 17 : 16;
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 36; ++x) {
                // Measured from the pixel's centre to the middle of the canvas, with dy flipped so
                // that positive means up and angles run counterclockwise.
                float dx = x + 0.5f - 18, dy = 18 - (y + 0.5f);
                float d = std::sqrt(dx * dx + dy * dy);
                float a = std::atan2(dy, dx) * 57.3f;
                // Keeps 100 degrees either side of +x. The jump of atan2 at 180 degrees lies
                // outside that range, so k rises smoothly along the arc.
                if (a < -100 || a > 100 || d < r0 || d > r1) continue;
                float k = (a + 100) / 200; // thin at the tail, full at the leading edge
                // The outer edge widens with k while the inner edge stays at r0. For the plain
                // swing at angle 0, k is 0.5, so the band covers radii 12 to 14 with opacity 150;
                // at 100 degrees it reaches 16 with 240.
                float th = r0 + (r1 - r0) * k;
                if (d > th) continue;
                cv.plot(x, y, withAlpha(c, static_cast<uint8_t>(60 + 180 * k)));
            }
        if (maxLevel) cv.ring(18, 18, r1 - 1, r1, rgb(0xff6a20, 200));
        set.add(maxLevel ? "fx/swing_max" : "fx/swing", flippedH(cv.result()), 0.5f, 0.5f);
    }
}

void addCorpses(SpriteSet& set) {
    // Debris pieces flung from a dying zombie: flesh, bone and cloth.
    const Rgba flesh = rgb(0x8aa06a), fleshDark = rgb(0x5a7a4a), bone = rgb(0xe8e0c8);
    for (int i = 0; i < 8; ++i) {
        Canvas cv(14, 12);
        Rng rng(seedOf("piece") + i);
        // Pieces 0 to 3 and 4 to 7 repeat the same four shapes; the second set adds dark blood
        // speckles. As i is in the seed, the two cloth pieces draw their colour mix separately.
        switch (i % 4) {
        case 0:
            cv.ellipse(7, 6, 5, 3.5f, flesh);
            cv.ellipse(6, 7, 3, 2, pal::blood);
            break;
        case 1:
            cv.line(2, 8, 11, 3, bone, 2);
            cv.circle(2, 8, 1.8f, bone);
            cv.circle(11, 3, 1.8f, bone);
            break;
        case 2:
            cv.polygon({{2, 3}, {11, 2}, {12, 8}, {4, 10}}, mix(pal::grey, pal::brown, rng.unit()));
            cv.line(4, 4, 10, 8, pal::blood);
            break;
        default:
            cv.ellipse(7, 6, 4, 4, fleshDark);
            cv.ellipse(6, 5, 2, 2, pal::bloodBright);
            cv.plot(9, 7, bone);
            break;
        }
        if (i >= 4) cv.speckle(0, 0, 14, 12, pal::bloodDark, 0.08f, rng);
        cv.outline(0.4f);
        set.add("corpse/piece_" + std::to_string(i), cv.result(), 0.5f, 0.5f);
    }
    for (int i = 0; i < 4; ++i) {
        // Blood stains on the ground, a few big blots with spatter around them.
        Canvas cv(40, 26);
        Rng rng(seedOf("stain") + i);
        const Rgba c = rgb(0x7a1414, 215);
        for (int k = 0; k < 5; ++k)
            cv.ellipse(20 + rng.range(-8.0f, 8.0f), 13 + rng.range(-4.0f, 4.0f),
                       rng.range(4.0f, 8.0f), rng.range(3.0f, 5.0f), c);
        for (int k = 0; k < 10; ++k) {
            // Spatter lies up to 17 pixels out, with height squashed to 0.55 to look flat on the
            // ground. Even with the largest dot radius of 1.5 it spans x from 1.5 to 38.5, within
            // the 40 pixel canvas.
            float a = rng.range(0.0f, 6.283f), d = rng.range(10.0f, 17.0f);
            cv.circle(20 + std::cos(a) * d, 13 + std::sin(a) * d * 0.55f, rng.range(0.6f, 1.5f), c);
        }
        // The lighter patch is tied to what is already painted, so it must come after the randomly
        // placed blots.
        cv.setMode(Canvas::Mode::Inside);
        cv.ellipse(17, 11, 3, 2, rgb(0x9a2020, 120));
        cv.setMode(Canvas::Mode::Over);
        set.add("corpse/blood_" + std::to_string(i), cv.result(), 0.5f, 0.5f);
    }
}

} // namespace

// No helper reads what another has added, so the order here only decides the order in which
// sprites reach the set.
void addItems(SpriteSet& set) {
    addFood(set);
    addMedicine(set);
    addAmmo(set);
    addWeapons(set);
    addProjectiles(set);
    addMuzzle(set);
    addExplosion(set);
    addHitEffects(set);
    addCorpses(set);
}

} // namespace sg::art
