/*
 * Draws the game's scenery in code: ground tiles, buildings, room pieces, furniture and outdoor
 * props, each stored in the SpriteSet under a fixed name. addWorld runs the five groups one after
 * the other and then adds the aliases, which need their targets to be present. A picture is
 * painted on a Canvas in logical pixels from back to front, so the order of the drawing calls
 * decides what covers what. Variety comes from Rng and WrapNoise with fixed seeds; an additional
 * draw from a generator shifts the values of the draws after it in the same picture. Ground tiles
 * join up through noise that wraps and through shapes repeated across the edge.
 */
#include "World.h"

#include "Canvas.h"
#include "Looks.h"
#include "Palette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace sg::art {

namespace {

// ---- Seamless noise for tiles -----------------------------------------------------------------

// Value noise on a grid that wraps at the tile edge, so tiles repeat without seams.
class WrapNoise {
  public:
    // Fills the grid with one random value in [0, 1) per corner, row by row. Both cell counts must
    // be above zero, since at() takes remainders by them.
    WrapNoise(int cellsX, int cellsY, uint64_t seed)
        : cx_(cellsX), cy_(cellsY), v_(cellsX * cellsY) {
        Rng rng(seed);
        for (float& f : v_)
            f = rng.unit();
    }
    // x, y in cells.
    float at(float x, float y) const {
        // Floor, not a plain cast, so that a negative position falls in the cell below it: -0.5
        // gives cell -1 with a fraction of 0.5.
        int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        float fx = x - x0, fy = y - y0;
        // Smoothstep: the slope is zero at both ends of a cell, so no crease shows along the grid
        // lines. A fraction of 0.25 becomes 0.0625 * 2.5 = 0.156.
        fx = fx * fx * (3 - 2 * fx);
        fy = fy * fy * (3 - 2 * fy);
        // Wraps an index of either sign into the grid. With 5 cells, 5 becomes 0 and -1 becomes
        // (-1 + 5) % 5 = 4, so x = 5 reads the same corners as x = 0; that is what makes the noise
        // repeat.
        auto g = [&](int i, int j) {
            return v_[((j % cy_ + cy_) % cy_) * cx_ + ((i % cx_ + cx_) % cx_)];
        };
        // Blends along x on the cell's upper and lower side, then between the two along y. The
        // result is a weighted mean of four corners, so it stays within 0 to 1.
        float a = g(x0, y0) + (g(x0 + 1, y0) - g(x0, y0)) * fx;
        float b = g(x0, y0 + 1) + (g(x0 + 1, y0 + 1) - g(x0, y0 + 1)) * fx;
        return a + (b - a) * fy;
    }

  private:
    int cx_, cy_;
    std::vector<float> v_;
};

// Many patterns below write 50, 25, 10 or 5 directly and fit a tile of this size, so changing the
// constant alone would break their periods.
constexpr int kTile = 50; // logical pixels per world unit

// Draws a shape at (x, y) and at its wrapped copies, for features crossing a tile's edge.
template <class F> void wrapped(int w, int h, float x, float y, F draw) {
    // Nine calls to draw: a feature at x = 49 on a 50-pixel tile is drawn at -1, 49 and 99, so
    // what sticks out on the right also appears on the left. The callback has to paint the same
    // thing in each call, which is why callers take their random values before calling this.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            draw(x + dx * w, y + dy * h);
}

// The last argument marks the sprite as tiled, so its border pixels are extruded into the padding;
// a ground picture added without it could show a seam where copies meet.
void addTile(SpriteSet& set, const std::string& name, const Canvas& cv) {
    set.add(name, cv.result(), 0.5f, 0.5f, true);
}

// Paints one grass tile in layers: three greens chosen by noise, then blades of grass, then
// flowers if asked for. The flowers come last from the same generator, so a seed gives the same
// grass with or without them.
Canvas grassTile(uint64_t seed, bool flowers) {
    Canvas cv(kTile, kTile);
    // Cell count times cell size has to be the tile's 50 pixels for the noise to wrap at its edge:
    // 5 cells of 10 pixels here and 10 cells of 5 pixels, matching the divisors in the loop.
    WrapNoise n(5, 5, seed), fine(10, 10, seed ^ 99);
    Rng rng(seed);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            // The coarse noise sets the patches and the fine one frays their borders. With 0.8 and
            // 0.5 the value is 0.56 + 0.15 = 0.71, above 0.66, so the pixel takes the light green.
            float v = n.at(x / 10.0f, y / 10.0f) * 0.7f + fine.at(x / 5.0f, y / 5.0f) * 0.3f;
            Rgba c = v < 0.38f ? pal::grassDark : (v > 0.66f ? pal::grassLight : pal::grass);
            if (rng.chance(0.06f)) c = shade(c, rng.chance(0.5f) ? 0.9f : 1.08f);
            cv.image().set(x, y, c);
        }
    // Blades of grass.
    for (int i = 0; i < 26; ++i) {
        float x = rng.range(0.0f, 50.0f), y = rng.range(0.0f, 50.0f);
        Rgba c = rng.chance(0.5f) ? shade(pal::grassLight, 1.1f) : shade(pal::grassDark, 0.85f);
        // A blade is three pixels: a foot and, one row higher, a pixel to the left and one to the
        // right, which makes a small V.
        wrapped(kTile, kTile, x, y, [&](float px, float py) {
            cv.plot(static_cast<int>(px), static_cast<int>(py), c);
            cv.plot(static_cast<int>(px) + 1, static_cast<int>(py) - 1, c);
            cv.plot(static_cast<int>(px) - 1, static_cast<int>(py) - 1, c);
        });
    }
    if (flowers) {
        const Rgba fc[3] = {rgb(0xf4f1ea), rgb(0xf0d040), rgb(0xe07aa0)};
        for (int i = 0; i < 9; ++i) {
            float x = rng.range(0.0f, 50.0f), y = rng.range(0.0f, 50.0f);
            // The colours take turns, so the nine flowers are three of each colour whatever the
            // seed.
            Rgba c = fc[i % 3];
            wrapped(kTile, kTile, x, y, [&](float px, float py) {
                int ix = static_cast<int>(px), iy = static_cast<int>(py);
                cv.plot(ix, iy, c);
                cv.plot(ix + 1, iy, shade(c, 0.85f));
                cv.plot(ix, iy + 1, shade(c, 0.85f));
            });
        }
    }
    return cv;
}

// Grey asphalt: the noise blends between the dark and the normal tone, and loose grains go on top.
// The streets, crossings and the manhole start from this surface and paint their marks over it.
Canvas asphaltTile(uint64_t seed) {
    Canvas cv(kTile, kTile);
    WrapNoise n(5, 5, seed);
    Rng rng(seed);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            float v = n.at(x / 10.0f, y / 10.0f);
            Rgba c = mix(pal::asphaltDark, pal::asphalt, v);
            // One draw decides between three outcomes: below 0.08 the grain is lighter, from 0.08
            // to 0.14 darker, otherwise unchanged. That is about 8 and 6 pixels in a hundred.
            float r = rng.unit();
            if (r < 0.08f)
                c = shade(c, 1.18f);
            else if (r < 0.14f)
                c = shade(c, 0.85f);
            cv.image().set(x, y, c);
        }
    return cv;
}

// Walks from (x, y) in strokes of 3 pixels and turns by up to 0.8 radians after each, so the line
// bends without sharp corners. A crack of 8 steps ends at most 24 pixels from its start.
void crack(Canvas& cv, Rng& rng, float x, float y, int steps) {
    float a = rng.range(0.0f, 6.28f);
    for (int i = 0; i < steps; ++i) {
        float nx = x + std::cos(a) * 3, ny = y + std::sin(a) * 3;
        cv.line(x, y, nx, ny, rgb(0x2e2e34));
        x = nx, y = ny;
        a += rng.range(-0.8f, 0.8f);
    }
}

// Draws pavement in two passes: grain over the whole tile, then joints and bevels that replace the
// grain where they fall. The slab size has to divide 50 for the slabs to continue into the next
// tile; 25 gives four slabs, 10 gives twenty-five.
Canvas pavementTile(uint64_t seed, int slab) {
    Canvas cv(kTile, kTile);
    Rng rng(seed);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            Rgba c = pal::pavement;
            if (rng.chance(0.1f)) c = shade(c, rng.chance(0.5f) ? 0.94f : 1.05f);
            cv.image().set(x, y, c);
        }
    // Slabs: joints on the top and left edge of each, a light bevel below and right of them.
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            // Position inside the slab: 0 is the joint and 1 the bevel. With slab = 25, x = 26
            // gives sx = 1, the light column just right of the joint at 25. The joint is tested
            // first, so it wins where the two cross.
            int sx = x % slab, sy = y % slab;
            if (sx == 0 || sy == 0)
                cv.image().set(x, y, pal::pavementDark);
            else if (sx == 1 || sy == 1)
                cv.image().set(x, y, shade(pal::pavement, 1.07f));
        }
    return cv;
}

// Pavement with the kerb along one edge (n, s, e, w), facing the street.
Canvas curbTile(uint64_t seed, char side) {
    // The kerb is laid over finished pavement, so the rest of the tile has the same 25-pixel slabs
    // as the plain one.
    Canvas cv = pavementTile(seed, 25);
    const Rgba kerb = rgb(0xc4c0b6), kerbDark = rgb(0x77736c);
    for (int i = 0; i < kTile; ++i)
        for (int d = 0; d < 5; ++d) {
            // d counts inwards from the tile's edge: row 0 is the lit outer rim, rows 1 to 3 the
            // stone, and row 4 the dark line against the pavement.
            Rgba c = d == 4 ? kerbDark : (d == 0 ? shade(kerb, 1.08f) : kerb);
            if (i % 12 == 0) c = kerbDark;
            int x = 0, y = 0;
            // Turns the position along the kerb (i) and the distance from the edge (d) into
            // pixels. For 's' and d = 0 that is row 49, the bottom one. A letter other than n, s
            // or w is drawn as the east side.
            switch (side) {
            case 'n':
                x = i, y = d;
                break;
            case 's':
                x = i, y = kTile - 1 - d;
                break;
            case 'w':
                x = d, y = i;
                break;
            default:
                x = kTile - 1 - d, y = i;
                break;
            }
            cv.image().set(x, y, c);
        }
    return cv;
}

// The style picks the pattern: 0 is stone flags, 1 is bricks, and any other value is cobbles.
// addGround passes 0 to 2.
Canvas plazaTile(uint64_t seed, int style) {
    Canvas cv(kTile, kTile);
    Rng rng(seed);
    if (style == 0) {
        // Large stone flags in two tones.
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x) {
                // The four flags of a tile form a checker: (0, 0) and (1, 1) are light, the other
                // two dark. Two flags each way is an even number, so the pattern carries on across
                // the tile's edge.
                bool odd = ((x / 25) + (y / 25)) % 2;
                Rgba c = odd ? pal::plazaDark : pal::plaza;
                if (rng.chance(0.08f)) c = shade(c, 0.95f);
                int sx = x % 25, sy = y % 25;
                // A joint replaces the colour outright, grain included, while the bevel only
                // lightens what the flag already has.
                if (sx == 0 || sy == 0)
                    c = shade(pal::plazaDark, 0.8f);
                else if (sx == 1 || sy == 1)
                    c = shade(c, 1.08f);
                cv.image().set(x, y, c);
            }
    } else if (style == 1) {
        // Paving bricks in running bond; 50 is a whole number of bricks and of row pairs.
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x) {
                // A brick with its joint is 10 by 5 pixels, and odd rows shift by half a brick. At
                // x = 8, y = 7 the row is 1, bx is (8 + 5) % 10 = 3 and by is 2, which is inside a
                // brick.
                int row = y / 5, bx = (x + (row % 2) * 5) % 10, by = y % 5;
                int brick = ((x + (row % 2) * 5) / 10) * 7 + row * 3;
                Rgba c = brick % 3 == 0 ? rgb(0xa85e42)
                                        : (brick % 3 == 1 ? rgb(0xb86a4a) : rgb(0xb06448));
                // Mortar is the first column and the last row of the brick's cell; the row just
                // under the mortar above is lit.
                if (bx == 0 || by == 4)
                    c = rgb(0x7a4a3a);
                else if (by == 0)
                    c = shade(c, 1.1f);
                if (rng.chance(0.05f)) c = shade(c, 0.92f);
                cv.image().set(x, y, c);
            }
    } else {
        // Cobbles.
        for (Rgba& c : cv.image().pixels())
            c = rgb(0x6a665e);
        // A hundred stones on a 5-pixel grid, odd rows shifted by half a step. Ten rows is an even
        // number, so the shift carries on into the tile below. The last stone of an odd row is
        // centred near x = 50, and wrapped() puts its other half at the left edge.
        for (int gy = 0; gy < 10; ++gy)
            for (int gx = 0; gx < 10; ++gx) {
                float x = gx * 5 + 2.5f + (gy % 2) * 2.5f + rng.range(-0.5f, 0.5f),
                      y = gy * 5 + 2.5f;
                Rgba c = mix(rgb(0x9a958a), rgb(0xb8b2a4), rng.unit());
                wrapped(kTile, kTile, x, y, [&](float px, float py) {
                    cv.ellipse(px, py, 2.3f, 2.1f, c);
                    cv.plot(static_cast<int>(px) - 1, static_cast<int>(py) - 1, shade(c, 1.12f));
                });
            }
    }
    return cv;
}

// Winter on a tile: the surface darkened by the wet and, where the wrapped noise is above cover,
// flecks of old snow; a small scale, so the repeat of the tile does not show.
void snowOver(Canvas& cv, uint64_t seed, float cover) {
    // Works on what the canvas already shows, so the surface and its road markings have to be
    // finished first; they then get wet and snowy together.
    WrapNoise fine(10, 10, seed);
    Rng rng(seed);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            Rgba c = mix(cv.image().get(x, y), rgb(0x6a7488), 0.18f);
            // The small random offset roughens the edges of the flecks, which would otherwise
            // follow the smooth shapes of the noise.
            float v = fine.at(x / 5.0f, y / 5.0f) + rng.range(-0.08f, 0.08f);
            // Two levels of cover. With cover = 0.8, a value of 0.83 mixes in 45% snow as the thin
            // edge of a fleck, and 0.87 mixes in 85% as its core; at 0.8 or below the pixel is
            // just wet.
            if (v > cover) c = mix(c, rgb(0xe6ecf4), v > cover + 0.06f ? 0.85f : 0.45f);
            cv.image().set(x, y, c);
        }
}

// Pavement under a thin cover of snow: the joints of the slabs still show through.
Canvas snowyPavement(uint64_t seed) {
    Canvas cv = pavementTile(seed, 25);
    WrapNoise n(5, 5, seed);
    Rng rng(seed);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            Rgba c = cv.image().get(x, y);
            // The noise moves the snow between a bluish and a nearly white tone, and about 2
            // pixels in a hundred sparkle in pure white.
            Rgba s = mix(rgb(0xd4dce8), rgb(0xf0f3f8), n.at(x / 10.0f, y / 10.0f));
            if (rng.chance(0.02f)) s = rgb(0xffffff);
            // 22% of the pavement's own colour remains in each pixel, and that is what keeps the
            // dark joints visible. A higher share of snow would fade them out.
            cv.image().set(x, y, mix(c, s, 0.78f));
        }
    return cv;
}

// Autumn leaves, each two pixels lying one way or the other, strewn over a tile.
void scatterLeaves(Canvas& cv, uint64_t seed, int count) {
    Rng rng(seed);
    const Rgba leaf[4] = {rgb(0xe07a2a), rgb(0xc0402a), rgb(0xe3b43a), rgb(0xa86a2a)};
    for (int i = 0; i < count; ++i) {
        float x = rng.range(0.0f, 50.0f), y = rng.range(0.0f, 50.0f);
        Rgba c = leaf[rng.range(0, 3)];
        // The second, darker pixel lies below the first for an upright leaf and to its right for a
        // flat one. The choice is made once per leaf, so its wrapped copies lie the same way.
        bool tall = rng.chance(0.5f);
        wrapped(kTile, kTile, x, y, [&](float px, float py) {
            int ix = static_cast<int>(px), iy = static_cast<int>(py);
            cv.plot(ix, iy, c);
            cv.plot(ix + (tall ? 0 : 1), iy + (tall ? 1 : 0), shade(c, 0.8f));
        });
    }
}

// Pavement with the autumn's leaves blown onto it.
Canvas leafyPavement(uint64_t seed) {
    Canvas cv = pavementTile(seed, 25);
    // The altered seed gives the leaves a different run of random numbers from the one that placed
    // the pavement's grain.
    scatterLeaves(cv, seed ^ 11, 22);
    return cv;
}

Canvas snowTile(uint64_t seed) {
    Canvas cv(kTile, kTile);
    // 4 cells of 12.5 pixels and 10 cells of 5 pixels: both span the tile's 50 pixels, so the
    // drifts wrap.
    WrapNoise n(4, 4, seed), fine(10, 10, seed ^ 5);
    Rng rng(seed);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            float v = n.at(x / 12.5f, y / 12.5f) * 0.7f + fine.at(x / 5.0f, y / 5.0f) * 0.3f;
            // Both ends of the blend are light, so drifts show as soft shading and not as patches.
            Rgba c = mix(rgb(0xc8d2e2), rgb(0xeef2f8), v);
            if (rng.chance(0.02f)) c = rgb(0xffffff);
            cv.image().set(x, y, c);
        }
    // A few tufts of grass through the snow.
    for (int i = 0; i < 5; ++i) {
        float x = rng.range(0.0f, 50.0f), y = rng.range(0.0f, 50.0f);
        wrapped(kTile, kTile, x, y, [&](float px, float py) {
            cv.plot(static_cast<int>(px), static_cast<int>(py), rgb(0x6a7a58));
            cv.plot(static_cast<int>(px) + 1, static_cast<int>(py) - 1, rgb(0x7a8a62));
        });
    }
    return cv;
}

// Grass gone brown with fallen leaves lying on it.
Canvas leavesTile(uint64_t seed) {
    Canvas cv = grassTile(seed, false);
    // The browning runs over the finished grass, blades included, and before the leaves are
    // strewn, so the leaves keep their full colour.
    for (Rgba& c : cv.image().pixels())
        c = mix(c, rgb(0x8a7a3a), 0.45f);
    scatterLeaves(cv, seed ^ 3, 70);
    return cv;
}

// Dark wet earth, low in contrast: any bold mark on a one-unit tile would show its repeat as a
// grid over a whole block. Pebbles and a few wet glints break it up.
Canvas mudTile(uint64_t seed) {
    Canvas cv(kTile, kTile);
    WrapNoise n(5, 5, seed), fine(10, 10, seed ^ 9);
    Rng rng(seed);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            float v = n.at(x / 10.0f, y / 10.0f) * 0.6f + fine.at(x / 5.0f, y / 5.0f) * 0.4f;
            // The two browns lie close together, which keeps the contrast low wherever the noise
            // falls.
            Rgba c = mix(rgb(0x5e4834), rgb(0x6e563e), v);
            if (rng.chance(0.08f)) c = shade(c, rng.chance(0.5f) ? 0.9f : 1.08f);
            // A glint replaces the colour of about one pixel in a hundred, whatever the shading
            // before it did.
            if (rng.chance(0.01f)) c = rgb(0x7a7e80);
            cv.image().set(x, y, c);
        }
    for (int i = 0; i < 6; ++i) {
        float x = rng.range(0.0f, 50.0f), y = rng.range(0.0f, 50.0f);
        // Each pebble gets its own grey before it is wrapped. It is two pixels wide, the right one
        // darker.
        Rgba c = mix(rgb(0x7a7268), rgb(0x9a9288), rng.unit());
        wrapped(kTile, kTile, x, y, [&](float px, float py) {
            int ix = static_cast<int>(px), iy = static_cast<int>(py);
            cv.plot(ix, iy, c);
            cv.plot(ix + 1, iy, shade(c, 0.8f));
        });
    }
    return cv;
}

// Adds the tiles under "ground/". Most tiles take their seed from a name, so adding a tile does
// not change the look of the others; numbered variants add their index to a shared seed.
void addGround(SpriteSet& set) {
    // Four grass tiles with seeds one apart; the last is the one with flowers. Number 0, without
    // flowers, is the one addWorld later makes available as "ground/grass".
    for (int i = 0; i < 4; ++i)
        addTile(set, "ground/grass_" + std::to_string(i), grassTile(seedOf("grass") + i, i == 3));
    {
        Canvas dirt(kTile, kTile);
        WrapNoise n(5, 5, 77);
        Rng rng(78);
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x) {
                Rgba c = mix(rgb(0x8a6a48), rgb(0xa0805a), n.at(x / 10.0f, y / 10.0f));
                if (rng.chance(0.08f)) c = shade(c, rng.chance(0.5f) ? 0.85f : 1.12f);
                dirt.image().set(x, y, c);
            }
        addTile(set, "ground/dirt", dirt);
    }
    // Number 0 stays plain and number 1 gets two cracks, drawn from one generator, so changing the
    // length of the first would also change the course of the second.
    for (int i = 0; i < 2; ++i) {
        Canvas a = asphaltTile(seedOf("asphalt") + i);
        if (i == 1) {
            Rng rng(5);
            crack(a, rng, 18, 20, 8);
            crack(a, rng, 30, 32, 5);
        }
        addTile(set, "ground/asphalt_" + std::to_string(i), a);
    }
    {
        // Street with a dashed yellow centre line; the dash period divides the tile.
        Canvas h = asphaltTile(seedOf("street_h"));
        // The dash is 14 pixels painted and 11 left open, twice per tile, so it runs on unbroken
        // into the next one. Rows 24 and 25 are the middle two of 50.
        for (int x = 0; x < kTile; ++x)
            if (x % 25 < 14) h.rect(x, 24, 1, 2, pal::laneYellow);
        addTile(set, "ground/street_h", h);
        Canvas v = asphaltTile(seedOf("street_v"));
        // The same dash turned by 90 degrees, on its own asphalt seed so that the grain differs
        // from the horizontal street.
        for (int y = 0; y < kTile; ++y)
            if (y % 25 < 14) v.rect(24, y, 2, 1, pal::laneYellow);
        addTile(set, "ground/street_v", v);
        // Solid white edge lines.
        Canvas eh = asphaltTile(seedOf("street_edge_h"));
        eh.rect(0, 3, kTile, 1, pal::offWhite);
        addTile(set, "ground/street_edge_n", eh);
        Canvas es = asphaltTile(seedOf("street_edge_s"));
        // Row 46 mirrors row 3 of the north tile: both leave three rows of asphalt between the
        // line and the tile's edge.
        es.rect(0, kTile - 4, kTile, 1, pal::offWhite);
        addTile(set, "ground/street_edge_s", es);
        Canvas ew = asphaltTile(seedOf("street_edge_w"));
        ew.rect(3, 0, 1, kTile, pal::offWhite);
        addTile(set, "ground/street_edge_w", ew);
        Canvas ee = asphaltTile(seedOf("street_edge_e"));
        ee.rect(kTile - 4, 0, 1, kTile, pal::offWhite);
        addTile(set, "ground/street_edge_e", ee);
        // Zebra crossings: the bars lie along the traffic, side by side across the street.
        Canvas ch = asphaltTile(seedOf("crossing_h"));
        // Five bars of 5 pixels with equal gaps; the period of 10 divides 50, so crossings can be
        // laid side by side. A bar runs from x = 4 to 45, which leaves a strip of asphalt at both
        // ends.
        for (int y = 0; y < kTile; ++y)
            if (y % 10 < 5) ch.rect(4, y, kTile - 8, 1, mix(pal::offWhite, pal::asphalt, 0.1f));
        addTile(set, "ground/crossing_h", ch);
        Canvas cvv = asphaltTile(seedOf("crossing_v"));
        for (int x = 0; x < kTile; ++x)
            if (x % 10 < 5) cvv.rect(x, 4, 1, kTile - 8, mix(pal::offWhite, pal::asphalt, 0.1f));
        addTile(set, "ground/crossing_v", cvv);
        Canvas manhole = asphaltTile(seedOf("manhole"));
        // Painted from back to front: the lid, its rim, then five slots at rows 19, 22, 25, 28 and
        // 31.
        manhole.circle(25, 25, 9, rgb(0x3a3a40));
        manhole.ring(25, 25, 7.5f, 9, rgb(0x5a5a62));
        for (int k = -6; k <= 6; k += 3)
            manhole.rect(19, 25 + k, 13, 1, rgb(0x2a2a30));
        addTile(set, "ground/manhole", manhole);
    }
    addTile(set, "ground/pavement_0", pavementTile(seedOf("pavement0"), 25));
    addTile(set, "ground/pavement_1", pavementTile(seedOf("pavement1"), 10));
    // The letter serves three times: at the end of the name, as the edge to draw, and through its
    // character code as a seed offset that gives the four kerbs different grain.
    for (char side : {'n', 's', 'e', 'w'})
        addTile(set, std::string("ground/curb_") + side, curbTile(seedOf("curb") + side, side));
    // The index is both the seed offset and the pattern, so plaza_0 is flags, plaza_1 bricks and
    // plaza_2 cobbles.
    for (int i = 0; i < 3; ++i)
        addTile(set, "ground/plaza_" + std::to_string(i), plazaTile(seedOf("plaza") + i, i));
    // The later towns' own ground: autumn leaves, mud, and the winter city's snow over the grass,
    // the streets and the pavements.
    addTile(set, "ground/leaves", leavesTile(seedOf("leaves")));
    addTile(set, "ground/mud", mudTile(seedOf("mud")));
    addTile(set, "ground/pavement_leaves", leafyPavement(seedOf("pavement_leaves")));
    addTile(set, "ground/snow", snowTile(seedOf("snow")));
    {
        Canvas a = asphaltTile(seedOf("asphalt_snow"));
        snowOver(a, seedOf("asphalt_snow"), 0.8f);
        addTile(set, "ground/asphalt_snow", a);
        Canvas h = asphaltTile(seedOf("street_snow_h"));
        for (int x = 0; x < kTile; ++x)
            if (x % 25 < 14) h.rect(x, 24, 1, 2, pal::laneYellow);
        // The snow comes after the dashes so that the yellow paint is wetted and flecked like the
        // asphalt around it.
        snowOver(h, seedOf("street_snow_h"), 0.8f);
        addTile(set, "ground/street_snow_h", h);
        Canvas v = asphaltTile(seedOf("street_snow_v"));
        for (int y = 0; y < kTile; ++y)
            if (y % 25 < 14) v.rect(24, y, 2, 1, pal::laneYellow);
        snowOver(v, seedOf("street_snow_v"), 0.8f);
        addTile(set, "ground/street_snow_v", v);
        addTile(set, "ground/pavement_snow", snowyPavement(seedOf("pavement_snow")));
    }
}

// ---- Buildings --------------------------------------------------------------------------------

enum class Kind { Houses, Hospital, Police, GunShop, School, Restaurant, Shop, NotEnter };
// Ruined is a gable roof with holes broken into it, so changes to the gable show on ruins as well.
enum class Roof { Gable, Flat, Ruined };
// TownLook gives wall kinds as numbers, which building() translates through a table of its own;
// reordering these names therefore does not change the towns, but a new kind needs an entry there
// and a case in wallTexture.
enum class Wall { Siding, Brick, Concrete, Planks, Stucco };

// The colours and materials of one building. The defaults hold for what a kind does not set:
// houses keep the white trim, and the hospital leaves doorColor alone since a glass door never
// reads it.
struct BuildingStyle {
    Roof roof = Roof::Gable;
    Rgba roofColor = rgb(0xb04a3a);
    Wall wall = Wall::Siding;
    Rgba wallColor = pal::cream;
    Rgba doorColor = rgb(0x8a5a34);
    Rgba trim = pal::white;
    bool glassDoor = false;
};

// The picture is split at wallTop: rows from 0 up to it are roof seen from above, the rows from it
// to h are the front wall. A small building is 100 by 150 with the wall from row 92, so the wall
// is 58 rows high.
struct Geometry {
    int w, h;    // footprint in logical pixels
    int wallTop; // first row of the front wall
    bool large;
};

// Roof tiles in staggered rows; each tile has its own slight tint, a lit top and a dark lip.
void shingles(Canvas& cv, int x0, int y0, int x1, int y1, Rgba c, int rowH, Rng& rng) {
    const int tileW = 6;
    for (int y = y0; y < y1; ++y) {
        int row = (y - y0) / rowH, ly = (y - y0) % rowH;
        // Odd rows shift by half a tile, 3 of 6 pixels. In row 1 the pixel at x0 + 3 has lx = 0
        // and starts a tile; in row 0 it lies in the middle of one.
        int off = (row % 2) * (tileW / 2);
        for (int x = x0; x < x1; ++x) {
            int tile = (x - x0 + off) / tileW, lx = (x - x0 + off) % tileW;
            // The tint comes from a hash of the row and tile numbers and not from rng, because the
            // pixels of one tile must agree on it. It has 16 steps from 0.94 to 1.06.
            uint64_t h = (static_cast<uint64_t>(row) * 73856093u) ^
                         (static_cast<uint64_t>(tile) * 19349663u);
            float tint = 0.94f + 0.12f * static_cast<float>((h >> 3) % 16) / 15.0f;
            Rgba p = shade(c, tint);
            // The order of the tests sets which mark wins. With rows of 5, ly = 4 is the dark lip,
            // ly = 3 darkens both corners so that the tile looks rounded, then come the dark left
            // side and the lit top.
            if (ly == rowH - 1)
                p = shade(c, 0.62f);
            else if (ly == rowH - 2 && (lx == 0 || lx == tileW - 1))
                p = shade(c, 0.7f);
            else if (lx == 0)
                p = shade(p, 0.88f);
            else if (ly == 0)
                p = shade(p, 1.1f);
            if (rng.chance(0.02f)) p = shade(p, 0.9f);
            cv.image().set(x, y, p);
        }
    }
}

// Fills the front wall from wallTop down, then lays shadow, foundation and corners over it. It
// overwrites each pixel there, so windows, door and signs have to be drawn later.
void wallTexture(Canvas& cv, const Geometry& g, const BuildingStyle& st, Rng& rng) {
    const int y0 = g.wallTop, y1 = g.h;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < g.w; ++x) {
            Rgba c = st.wallColor;
            int ly = y - y0;
            switch (st.wall) {
            case Wall::Siding:
                // Boards of 4 rows: the last is the shadow of the gap and the first catches the
                // light.
                if (ly % 4 == 3)
                    c = shade(c, 0.82f);
                else if (ly % 4 == 0)
                    c = shade(c, 1.06f);
                break;
            case Wall::Brick: {
                int row = ly / 3;
                int off = (row % 2) * 3;
                // A course is two rows of brick and one of mortar, bricks are 6 pixels wide, and
                // odd courses shift by 3. In course 1 the upright joint is at x = 3, since (3 + 3)
                // % 6 = 0.
                if (ly % 3 == 2 || (x + off) % 6 == 0)
                    c = mix(c, pal::offWhite, 0.45f);
                else if (rng.chance(0.12f))
                    c = shade(c, 0.9f);
                break;
            }
            case Wall::Concrete:
                // Cast panels, 25 pixels wide and 24 rows high, marked off by dark joints.
                if (x % 25 == 0 || ly % 24 == 23)
                    c = shade(c, 0.85f);
                else if (rng.chance(0.05f))
                    c = shade(c, 0.94f);
                break;
            case Wall::Planks:
                // Upright planks 7 pixels wide, with the gap in the first column of each.
                if (x % 7 == 0)
                    c = shade(c, 0.7f);
                else if (rng.chance(0.08f))
                    c = shade(c, 0.88f);
                break;
            case Wall::Stucco:
                if (rng.chance(0.1f)) c = shade(c, rng.chance(0.5f) ? 0.95f : 1.04f);
                break;
            }
            cv.image().set(x, y, c);
        }
    // Eaves shadow and foundation.
    cv.rect(0, y0, g.w, 2, withAlpha(pal::ink, 110));
    // The foundation covers the wall's last three rows. The door's step uses the same three and is
    // painted later, so it stands in front.
    cv.rect(0, y1 - 3, g.w, 3, shade(st.wallColor, 0.6f));
    // Corners.
    cv.rect(0, y0, 2, y1 - y0, shade(st.wallColor, 0.75f));
    // The corner strips go on last and run the full height, over both the eaves shadow and the
    // foundation.
    cv.rect(g.w - 2, y0, 2, y1 - y0, shade(st.wallColor, 0.75f));
}

// Here x, y, w and h give the glass alone. The frame adds 1 pixel around it, the sill 2 on each
// side and the shutters 4, so a 14-pixel window with shutters takes 22 pixels of wall.
void window(Canvas& cv, int x, int y, int w, int h, const BuildingStyle& st, bool shutters,
            bool lit = false) {
    cv.rect(x - 1, y - 1, w + 2, h + 2, st.trim);
    Rgba glass = lit ? rgb(0xf0d890) : rgb(0x7ab0d8);
    cv.rect(x, y, w, h, glass);
    // The upper half is lighter. It has to come after the full pane and before the glint and the
    // bars, which lie on top.
    cv.rect(x, y, w, h / 2, shade(glass, 1.12f));
    // Diagonal glint.
    for (int i = 0; i < std::min(w, h) - 1; ++i)
        cv.plot(x + 1 + i, y + h - 2 - i, withAlpha(pal::white, 150));
    // The bars cross the glass after the glint, so the streak of light seems to lie behind them.
    cv.rect(x + w / 2, y, 1, h, st.trim);
    cv.rect(x, y + h / 2, w, 1, st.trim);
    cv.rect(x - 2, y + h + 1, w + 4, 1, shade(st.trim, 0.75f));
    if (shutters) {
        // Shutters take their colour from the roof, so a town's look that changes the roofs
        // changes them as well.
        Rgba sc = shade(st.roofColor, 0.9f);
        cv.rect(x - 4, y - 1, 3, h + 2, sc);
        cv.rect(x + w + 1, y - 1, 3, h + 2, sc);
        // A darker pixel in the middle column of both shutters on every second row suggests the
        // slats.
        for (int k = 0; k < h + 2; k += 2) {
            cv.plot(x - 3, y - 1 + k, shade(sc, 0.75f));
            cv.plot(x + w + 2, y - 1 + k, shade(sc, 0.75f));
        }
    }
}

// A dark opening with three planks across it, for buildings that cannot be entered. It takes the
// same rectangle as window(), so either can fill a place in the wall.
void boardedWindow(Canvas& cv, int x, int y, int w, int h, Rng& rng) {
    cv.rect(x - 1, y - 1, w + 2, h + 2, rgb(0x3a3430));
    cv.rect(x, y, w, h, rgb(0x1e1a1c));
    const Rgba plank = rgb(0x9a7a50);
    for (int i = 0; i < 3; ++i) {
        // Spreads the planks from top to bottom: for h = 14 they lie near y + 1, y + 7 and y + 13,
        // moved by up to a pixel. The left end then goes up and the right end down by up to 2
        // pixels, so they sit crooked.
        float yy = y + 1 + i * (h - 2) / 2.0f + rng.range(-1.0f, 1.0f);
        cv.line(x - 2, yy + rng.range(-2.0f, 0.0f), x + w + 1, yy + rng.range(0.0f, 2.0f), plank,
                2);
    }
    cv.plot(x + 1, y + 2, pal::steel);
    cv.plot(x + w - 2, y + h - 3, pal::steel);
}

// Returns the door's centre at its threshold, in logical pixels.
Pt door(Canvas& cv, const Geometry& g, const BuildingStyle& st, int cx, int w, int h, bool boarded,
        Rng& rng) {
    // The door stands on the three-row step at the foot of the wall. In a small building y1 is 150
    // - 3 = 147 and, with a height of 36, the door begins at row 111.
    const int y1 = g.h - 3, y0 = y1 - h, x0 = cx - w / 2;
    cv.rect(x0 - 2, y0 - 2, w + 4, h + 2, shade(st.trim, 0.9f));
    // Tested before the glass door, so a boarded entrance looks the same whatever the style says.
    if (boarded) {
        cv.rect(x0, y0, w, h, rgb(0x1e1a1c));
        // Four planks spread over the height: for h = 36 they start at about 3, 13, 24 and 34 rows
        // down, and both ends stick out past the frame by a few pixels.
        for (int i = 0; i < 4; ++i) {
            float yy = y0 + 3 + i * (h - 5) / 3.0f;
            cv.line(x0 - 3, yy + rng.range(-2.0f, 1.0f), x0 + w + 2, yy + rng.range(-1.0f, 2.0f),
                    rgb(0x9a7a50), 2.5f);
        }
    } else if (st.glassDoor) {
        cv.rect(x0, y0, w, h, rgb(0x5a8ab0));
        cv.rect(x0, y0, w, h / 3, rgb(0x8ab8d8));
        cv.rect(x0 + w / 2, y0, 1, h, shade(st.trim, 0.7f));
        // The streak stays in the left leaf: a door 22 wide gives min(11, 36) - 2 = 9 pixels, from
        // x0 + 2 to x0 + 10, just short of the middle bar at x0 + 11.
        for (int i = 0; i < std::min(w / 2, h) - 2; ++i)
            cv.plot(x0 + 2 + i, y0 + h - 4 - i, withAlpha(pal::white, 140));
        cv.rect(x0 + w / 2 - 3, y0 + h / 2, 2, 4, pal::steel);
        cv.rect(x0 + w / 2 + 2, y0 + h / 2, 2, 4, pal::steel);
    } else {
        cv.rect(x0, y0, w, h, st.doorColor);
        // Four sunken panels in two columns and two rows, outlined in a darker door colour.
        for (int px = 0; px < 2; ++px)
            for (int py = 0; py < 2; ++py)
                cv.frame(x0 + 2 + px * (w - 4) / 2, y0 + 3 + py * (h - 5) / 2, (w - 4) / 2 - 1,
                         (h - 5) / 2 - 1, shade(st.doorColor, 0.75f));
        cv.rect(x0 + w - 4, y0 + h / 2, 2, 2, pal::gold);
        cv.rect(x0, y0, 1, h, shade(st.doorColor, 1.2f));
    }
    // Step.
    cv.rect(x0 - 3, y1, w + 6, 3, rgb(0x9a968e));
    cv.rect(x0 - 3, y1, w + 6, 1, rgb(0xc4c0b6));
    // One row below the top of the step: row 148 in a small building. addBuildings turns this
    // point into the "door" anchor, so moving the door moves the anchor with it.
    return {static_cast<float>(cx), static_cast<float>(y1 + 1)};
}

// Draws an empty board centred on cx with a one-pixel edge and a lit top row; the caller paints
// the emblem on it afterwards.
void sign(Canvas& cv, int cx, int y, int w, int h, Rgba board, Rgba edge) {
    cv.rect(cx - w / 2 - 1, y - 1, w + 2, h + 2, edge);
    cv.rect(cx - w / 2, y, w, h, board);
    cv.rect(cx - w / 2, y, w, 1, shade(board, 1.2f));
}

void awning(Canvas& cv, int x, int y, int w, int h, Rgba a, Rgba b) {
    // The cloth flares out as it comes down, by one pixel per side for every three rows: row 0
    // spans w pixels and row 7 spans w + 4.
    for (int yy = 0; yy < h; ++yy)
        for (int xx = -yy / 3; xx < w + yy / 3; ++xx) {
            // xx starts below zero where the cloth flares, and integer division rounds towards
            // zero, which would make the stripe around 0 too wide. Adding 40 keeps the sum
            // positive, and as a multiple of the 8-pixel pattern it does not shift the colours.
            Rgba c = ((xx + 40) / 4) % 2 ? a : b;
            if (yy == h - 1) c = shade(c, 0.8f);
            cv.plot(x + xx, y + yy, c);
        }
    // Scalloped edge.
    for (int xx = -h / 3; xx < w + h / 3; xx += 4)
        cv.rect(x + xx + 1, y + h, 2, 1, shade(((xx + 40) / 4) % 2 ? a : b, 0.8f));
    // A translucent strip of shadow on the wall below the cloth. It darkens what is there already,
    // so the windows must be drawn before the awning.
    cv.rect(x - h / 3, y + h + 1, w + 2 * (h / 3), 2, withAlpha(pal::ink, 70));
}

// Draws a pitched roof from above as two slopes meeting at a ridge, then the edges, the dormers
// and a chimney. roofRuined uses it as its base.
void roofGable(Canvas& cv, const Geometry& g, const BuildingStyle& st, Rng& rng) {
    // The ridge lies at 40% of the roof's depth, row 36 of 92 or row 81 of 204, so the slope
    // facing the street is the longer one. weather() and the school's bell tower repeat this
    // fraction and have to change with it.
    const int ridge = g.wallTop * 4 / 10;
    shingles(cv, 0, 0, g.w, ridge, shade(st.roofColor, 1.12f), 5, rng);
    shingles(cv, 0, ridge, g.w, g.wallTop, shade(st.roofColor, 0.86f), 5, rng);
    // A dark band with a bright first row covers the seam between the two slopes, so it is drawn
    // after both.
    cv.rect(0, ridge - 1, g.w, 3, shade(st.roofColor, 0.65f));
    cv.rect(0, ridge - 1, g.w, 1, shade(st.roofColor, 1.3f));
    cv.rect(0, 0, g.w, 2, shade(st.roofColor, 0.7f));
    cv.rect(0, 0, 2, g.wallTop, shade(st.roofColor, 0.6f));
    cv.rect(g.w - 2, 0, 2, g.wallTop, shade(st.roofColor, 0.6f));
    cv.rect(0, g.wallTop - 3, g.w, 3, shade(st.roofColor, 0.55f));
    // The roof kind is tested too because ruins come through here: a large ruin gets no dormers.
    if (g.large && st.roof == Roof::Gable) {
        // Dormer windows on the slope facing the street.
        for (int i = 0; i < 3; ++i) {
            int dx = 30 + i * 60, dy = g.wallTop - 50;
            cv.rect(dx, dy + 8, 22, 18, shade(st.wallColor, 0.95f));
            cv.rect(dx + 5, dy + 12, 12, 11, rgb(0x7ab0d8));
            cv.rect(dx + 5, dy + 12, 12, 4, rgb(0x9ac8e8));
            cv.rect(dx + 10, dy + 12, 1, 11, st.trim);
            // The larger dark triangle goes first; the smaller light one over it leaves a dark rim
            // as the dormer's edge.
            cv.polygon({{dx - 3.0f, dy + 10.0f}, {dx + 11.0f, dy - 2.0f}, {dx + 25.0f, dy + 10.0f}},
                       shade(st.roofColor, 0.7f));
            cv.polygon({{dx - 1.0f, dy + 9.0f}, {dx + 11.0f, dy + 0.0f}, {dx + 23.0f, dy + 9.0f}},
                       shade(st.roofColor, 1.05f));
            cv.rect(dx, dy + 26, 22, 2, withAlpha(pal::ink, 80));
        }
    }
    // Chimney.
    int chx = g.w / 4 + rng.range(0, g.w / 2);
    int chy = ridge / 3;
    cv.rect(chx, chy, 9, 12, rgb(0x8a4a3a));
    cv.rect(chx, chy, 9, 3, rgb(0x5a3a30));
    cv.rect(chx + 2, chy, 5, 2, pal::ink);
    cv.rect(chx + 9, chy + 2, 3, 10, withAlpha(pal::ink, 80));
}

// Fills the roof with grainy colour and draws a parapet around it. The equipment, crosses and
// badges on flat roofs are added by building() afterwards.
void roofFlat(Canvas& cv, const Geometry& g, const BuildingStyle& st, Rng& rng) {
    const Rgba base = st.roofColor;
    for (int y = 0; y < g.wallTop; ++y)
        for (int x = 0; x < g.w; ++x) {
            Rgba c = base;
            if (rng.chance(0.15f)) c = shade(c, rng.chance(0.5f) ? 0.92f : 1.06f);
            cv.image().set(x, y, c);
        }
    // Parapet: light rim, shadow inside it.
    cv.frame(0, 0, g.w, g.wallTop, shade(base, 1.25f));
    cv.frame(1, 1, g.w - 2, g.wallTop - 2, shade(base, 1.15f));
    // The inner shadow lies along the top and left sides alone, which makes the rim look higher
    // than the roof it encloses.
    cv.rect(2, 2, g.w - 4, 2, shade(base, 0.75f));
    cv.rect(2, 2, 2, g.wallTop - 4, shade(base, 0.8f));
    cv.rect(0, g.wallTop - 3, g.w, 3, shade(base, 0.6f));
}

// Takes 16 by 13 pixels from (x, y), counting the front face and the shadow on the right; callers
// have to leave that much room on the roof.
void acUnit(Canvas& cv, int x, int y) {
    cv.rect(x, y, 14, 10, rgb(0xc8ccd0));
    cv.rect(x, y + 10, 14, 3, rgb(0x8a8e94));
    cv.circle(x + 7, y + 5, 3.5f, rgb(0x5a5e64));
    cv.line(x + 4, y + 5, x + 10, y + 5, rgb(0x9aa0a6));
    cv.line(x + 7, y + 2, x + 7, y + 8, rgb(0x9aa0a6));
    cv.rect(x + 14, y + 2, 2, 11, withAlpha(pal::ink, 70));
}

void roofRuined(Canvas& cv, const Geometry& g, const BuildingStyle& st, Rng& rng) {
    // The roof is drawn whole first, since the holes are painted over its shingles and chimney.
    roofGable(cv, g, st, rng);
    // Holes open onto the dark interior, with broken rafters across them.
    int holes = g.large ? 4 : 2;
    for (int i = 0; i < holes; ++i) {
        // Hole centres keep to the middle 60% of the width and between 15% and 75% of the depth,
        // which keeps the holes on the roof and off the front wall.
        float cx = rng.range(g.w * 0.2f, g.w * 0.8f),
              cy = rng.range(g.wallTop * 0.15f, g.wallTop * 0.75f);
        std::vector<Pt> pts;
        int n = 9;
        float r = g.large ? rng.range(12.0f, 22.0f) : rng.range(8.0f, 13.0f);
        for (int k = 0; k < n; ++k) {
            float a = k * 6.283f / n;
            // Each of the nine corners gets its own distance, 55% to 100% of the hole's radius, so
            // the outline is ragged; the factor 0.8 on the next line flattens it for the slanted
            // view.
            float rr = r * rng.range(0.55f, 1.0f);
            pts.push_back({cx + std::cos(a) * rr, cy + std::sin(a) * rr * 0.8f});
        }
        std::vector<Pt> rim = pts;
        // The same outline grown by 15% around the centre. Painted first, it remains visible as a
        // strip of broken edge around the dark hole.
        for (Pt& p : rim)
            p = {cx + (p.x - cx) * 1.15f, cy + (p.y - cy) * 1.15f};
        cv.polygon(rim, shade(st.roofColor, 0.5f));
        cv.polygon(pts, rgb(0x1e1a1c));
        for (int k = 0; k < 2; ++k) {
            // A rafter starts at the left side of the hole and stops between 20% and 90% of the
            // radius right of the centre, so it looks snapped off.
            float yy = cy + rng.range(-r * 0.4f, r * 0.4f);
            cv.line(cx - r, yy, cx + r * rng.range(0.2f, 0.9f), yy + rng.range(-3.0f, 3.0f),
                    rgb(0x6a4a30), 2);
        }
    }
    cv.speckle(0, 0, g.w, g.wallTop, rgb(0x5a5048), 0.02f, rng);
}

// What the season leaves on a building: fallen leaves in the roof's gutter, moss and damp
// streaks, or snow over the whole roof with icicles along the eaves.
void weather(Canvas& cv, const Geometry& g, Season season, int salt) {
    if (season == Season::None) return;
    Rng rng(seedOf("weather") + static_cast<uint64_t>(salt));
    // The grid gets about one cell per 12 pixels, 8 by 7 for a small roof. The lower limit of 2
    // keeps the counts above zero for at().
    WrapNoise n(std::max(2, g.w / 12), std::max(2, g.wallTop / 12), seedOf("weather") + salt);
    Image& im = cv.image();
    const int eave = g.wallTop;
    // Snow and leaves each finish with a return, so the code after both is the moss.
    if (season == Season::Snow) {
        const Rgba snow = rgb(0xeef2f8), snowShade = rgb(0xb8c4d8);
        for (int y = 2; y < eave; ++y)
            for (int x = 2; x < g.w - 2; ++x) {
                Rgba c = im.get(x, y);
                if (c.a == 0) continue;
                // Thinner in patches; a lit upper slope, a shaded lower one. The roof's own
                // edge stays clear, so a white roof still stands apart from white ground.
                float v = n.at(x / 12.0f, y / 12.0f);
                // The split at 40% follows the ridge in roofGable: snow above it is bright and
                // snow below it is shaded. Flat roofs are split at the same row.
                Rgba s = y < eave * 4 / 10 ? snow : mix(snow, snowShade, 0.7f);
                // Brightness of the roof pixel beneath, 0 to 1. It scales the snow by 0.9 to 1.02,
                // so the rows of tiles still show faintly through the cover.
                float lum = (c.r * 0.3f + c.g * 0.59f + c.b * 0.11f) / 255.0f;
                s = shade(s, 0.9f + 0.12f * lum);
                // Where the noise is below 0.12 the snow covers 60% and the roof shows through;
                // elsewhere it covers 88%.
                im.set(x, y, mix(c, s, v < 0.12f ? 0.6f : 0.88f));
            }
        // The snow's lip over the eaves and the icicles hanging from it.
        for (int x = 0; x < g.w; ++x) {
            // The lip is 1 to 3 rows deep. Reading the noise along one fixed row makes its depth
            // change gradually from column to column.
            int lip = 1 + static_cast<int>(n.at(x / 6.0f, 3.0f) * 3);
            for (int d = 0; d < lip; ++d)
                im.set(x, eave - 1 + d, d == lip - 1 ? snowShade : snow);
            if (x > 2 && x < g.w - 3 && rng.chance(0.12f)) {
                // An icicle is 2 to 6 pixels long, starts right under the lip and turns a deeper
                // blue towards its tip. About one column in eight has one, and the three columns
                // at either end stay free.
                int len = rng.range(2, 7);
                for (int d = 0; d < len; ++d)
                    im.set(x, eave + lip - 1 + d,
                           mix(rgb(0xdfeaf6), rgb(0x9ab8d8), d / float(len)));
            }
        }
        // Snow on the step in front of the door and along the foot of the wall.
        for (int x = 0; x < g.w; ++x)
            if (n.at(x / 5.0f, 7.0f) > 0.45f) im.set(x, g.h - 1, snow);
        return;
    }
    if (season == Season::Leaves) {
        const Rgba leaf[4] = {rgb(0xe07a2a), rgb(0xc0402a), rgb(0xe3b43a), rgb(0x9a5a2a)};
        // A few on the slopes, a drift of them in the gutter.
        int scattered = g.w * eave / 90;
        // The first leaves go to the slopes, then half as many as the roof is wide go to the
        // gutter. A small building has 100 * 92 / 90 = 102 on the slopes and 50 in the gutter.
        for (int i = 0; i < scattered + g.w / 2; ++i) {
            bool gutter = i >= scattered;
            int x = rng.range(1, g.w - 2);
            // Gutter leaves fall in the six rows from eave - 7 to eave - 2, rows 85 to 90 of a
            // small roof.
            int y = gutter ? eave - 2 - rng.range(0, 6) : rng.range(2, eave - 4);
            Rgba c = leaf[rng.range(0, 3)];
            im.set(x, y, c);
            im.set(x + 1, y, shade(c, 0.85f));
            if (rng.chance(0.5f)) im.set(x, y - 1, shade(c, 1.1f));
        }
        return;
    }
    // Moss on the roof, thickest low on the slope, and damp streaks down the wall.
    const Rgba moss = rgb(0x5a7a3a), mossDark = rgb(0x3e5a2c);
    for (int y = 0; y < eave; ++y)
        for (int x = 0; x < g.w; ++x) {
            Rgba c = im.get(x, y);
            if (c.a == 0) continue;
            // The added term grows from 0 at the top to nearly 0.25 at the eaves, so the same
            // limits are passed more often lower down: full moss needs noise above 0.72 at the top
            // but about 0.47 at the bottom.
            float v = n.at(x / 10.0f, y / 10.0f) + 0.25f * y / eave;
            if (v > 0.72f)
                im.set(x, y, mix(c, rng.chance(0.3f) ? mossDark : moss, 0.75f));
            else if (v > 0.62f && rng.chance(0.4f))
                im.set(x, y, mix(c, moss, 0.5f));
        }
    // One streak for every 9 pixels of width, 6 to 17 rows long from the eaves down. It fades out:
    // with len = 10 the factor is 0.82 at the top and 0.895 halfway.
    for (int i = 0; i < g.w / 9; ++i) {
        int x = rng.range(3, g.w - 4), len = rng.range(6, 18);
        for (int d = 0; d < len; ++d) {
            Rgba c = im.get(x, eave + d);
            im.set(x, eave + d, shade(c, 0.82f + 0.15f * d / len));
        }
    }
}

// Draws one complete building. The style is chosen from kind and variant, then come roof, wall,
// weather, roof marks, windows, door and signs, each over the one before. A null look means the
// shared palette without weather. doorPos is set in every case, hasDoor is false for ruins, whose
// boarded door is no entrance.
Image building(Kind kind, bool large, int variant, const TownLook* look, Pt& doorPos,
               bool& hasDoor) {
    // Width, height and first wall row: the large wall has 96 rows, exactly two storeys of 48.
    Geometry g{large ? 200 : 100, large ? 300 : 150, large ? 204 : 92, large};
    Canvas cv(g.w, g.h);
    // No two pictures share a seed: size and variant add at most 22, the kind counts in hundreds
    // up to 700, and a level adds 1009 or more. The kind's place in the enum is part of it, so
    // reordering the enum changes the random details of buildings.
    Rng rng(seedOf("building") + static_cast<uint64_t>(kind) * 100 + variant * 7 + (large ? 1 : 0) +
            (look ? static_cast<uint64_t>(look->level) * 1009 : 0));
    BuildingStyle st;
    hasDoor = kind != Kind::NotEnter;
    // Doors are a little taller than a survivor (0.72 units against 0.9 with the head).
    const int doorW = large ? 30 : 22, doorH = 36;
    const int storey = 48;
    const int floors = large ? 2 : 1;

    switch (kind) {
    case Kind::Houses: {
        const Rgba roofs[4] = {rgb(0xb04a3a), rgb(0x3a5a8a), rgb(0x4a7a3a), rgb(0x7a5a3a)};
        const Rgba walls[4] = {pal::cream, rgb(0xa8c8e0), rgb(0xe8d080), rgb(0xe8e4dc)};
        const Wall wt[4] = {Wall::Siding, Wall::Siding, Wall::Stucco, Wall::Brick};
        st.roof = Roof::Gable;
        st.roofColor = roofs[variant % 4];
        // A brick house ignores the walls table and takes a brick red; with the kinds listed above
        // that is variant 3.
        st.wallColor = wt[variant % 4] == Wall::Brick ? rgb(0xb0603e) : walls[variant % 4];
        st.wall = wt[variant % 4];
        st.doorColor = variant % 2 ? rgb(0x6a3a2a) : rgb(0x3a6a5a);
        break;
    }
    case Kind::Hospital:
        st.roof = Roof::Flat;
        st.roofColor = variant ? rgb(0xc4d4d0) : rgb(0xd8dce0);
        st.wall = Wall::Concrete;
        st.wallColor = variant ? rgb(0xd8ece8) : rgb(0xf0f2f4);
        st.trim = variant ? rgb(0x8ab8b0) : rgb(0xb8c0c8);
        if (variant) st.wall = Wall::Stucco;
        st.glassDoor = true;
        break;
    case Kind::Police:
        st.roof = Roof::Flat;
        st.roofColor = variant ? rgb(0x4a4c58) : rgb(0x5a6478);
        st.wall = Wall::Concrete;
        st.wallColor = variant ? rgb(0x8a6a5a) : rgb(0x8a9ab8);
        if (variant) st.wall = Wall::Brick;
        st.trim = rgb(0xd8dce8);
        st.doorColor = rgb(0x2c3e66);
        st.glassDoor = true;
        break;
    case Kind::GunShop:
        st.roof = Roof::Flat;
        st.roofColor = rgb(0x6a6a6e);
        st.wall = Wall::Concrete;
        st.wallColor = variant ? rgb(0x7a5a48) : rgb(0x9a9aa0);
        if (variant) st.wall = Wall::Planks;
        st.trim = rgb(0x5a5a60);
        st.doorColor = rgb(0x3a3a40);
        break;
    case Kind::School:
        st.roof = Roof::Gable;
        st.roofColor = variant ? rgb(0x4a5a7a) : rgb(0x9a4a3a);
        st.wall = Wall::Brick;
        st.wallColor = variant ? rgb(0xb85a3a) : rgb(0xd8a040);
        st.trim = rgb(0xf4ead0);
        st.doorColor = rgb(0x2a5a8a);
        break;
    case Kind::Restaurant:
        st.roof = Roof::Flat;
        st.roofColor = rgb(0x8a5a4a);
        st.wall = variant ? Wall::Siding : Wall::Brick;
        st.wallColor = variant ? rgb(0xe8d0a0) : rgb(0xc86a4a);
        st.trim = rgb(0xf0e0c0);
        st.glassDoor = true;
        break;
    case Kind::Shop:
        st.roof = Roof::Flat;
        st.roofColor = rgb(0x7a8a7a);
        st.wall = Wall::Stucco;
        st.wallColor = variant ? rgb(0xc8d8e8) : rgb(0xe8e0c8);
        st.trim = variant ? rgb(0xb8602a) : rgb(0x4a7a4a);
        st.glassDoor = true;
        break;
    case Kind::NotEnter:
        st.roof = Roof::Ruined;
        st.roofColor = variant % 2 ? rgb(0x6a5a50) : rgb(0x7a4a3a);
        st.wall = variant % 2 ? Wall::Planks : Wall::Brick;
        st.wallColor = variant % 2 ? rgb(0x8a7a60) : rgb(0x8a5a44);
        st.trim = rgb(0x5a5048);
        break;
    }
    // A look recolours houses alone. Other kinds keep their own colours and take just the season
    // from it; door colour and trim stay as chosen above.
    if (look && kind == Kind::Houses) {
        const Wall kinds[5] = {Wall::Siding, Wall::Brick, Wall::Concrete, Wall::Planks,
                               Wall::Stucco};
        st.roofColor = look->houseRoof[variant % 4];
        st.wallColor = look->houseWall[variant % 4];
        // houseWallKind is used directly as an index, so the numbers in kTownLooks must stay
        // within 0 to 4, in the order of this table.
        st.wall = kinds[look->houseWallKind[variant % 4]];
    }

    // Roof.
    switch (st.roof) {
    case Roof::Gable:
        roofGable(cv, g, st, rng);
        break;
    case Roof::Flat:
        roofFlat(cv, g, st, rng);
        break;
    case Roof::Ruined:
        roofRuined(cv, g, st, rng);
        break;
    }
    wallTexture(cv, g, st, rng);
    // Weather comes after roof and wall but before the marks, windows, door and signs, which
    // therefore stay free of snow, leaves and moss and readable from above.
    if (look) weather(cv, g, look->season, look->level * 31 + static_cast<int>(kind) * 7 + variant);

    // Roof marks visible from above.
    const int rcx = g.w / 2, rcy = g.wallTop / 2;
    if (kind == Kind::Hospital) {
        // Disc radius and thickness of the cross. In the large size the disc reaches 43 pixels
        // from the centre and the arms 34, which leaves a white margin around the red.
        int r = large ? 40 : 22, t = large ? 14 : 8;
        cv.circle(rcx, rcy, r + 3, pal::white);
        cv.rect(rcx - t / 2, rcy - r + 6, t, 2 * r - 12, pal::red);
        cv.rect(rcx - r + 6, rcy - t / 2, 2 * r - 12, t, pal::red);
        if (large) acUnit(cv, 16, 16), acUnit(cv, g.w - 34, g.wallTop - 36);
    } else if (kind == Kind::Police) {
        int r = large ? 34 : 20;
        cv.circle(rcx, rcy, r + 2, rgb(0xd8dce8));
        // A star badge.
        std::vector<Pt> star;
        for (int k = 0; k < 10; ++k) {
            // Ten points 36 degrees apart, starting straight up because y grows downwards. Even
            // ones lie far out and odd ones at under half that distance, which gives a
            // five-pointed star.
            float a = -1.5708f + k * 3.14159f / 5;
            float rr = k % 2 ? r * 0.45f : r * 0.95f;
            star.push_back({rcx + std::cos(a) * rr, rcy + std::sin(a) * rr});
        }
        cv.polygon(star, pal::gold);
        cv.circle(rcx, rcy, r * 0.3f, pal::navy);
        if (large) acUnit(cv, 14, g.wallTop - 34);
    } else if (kind == Kind::GunShop || kind == Kind::Restaurant || kind == Kind::Shop) {
        // The unit's place varies with the seed, 12 to 31 pixels from the top and left; the small
        // vent is always near the opposite corner.
        acUnit(cv, 12 + rng.range(0, 20), 12 + rng.range(0, 20));
        cv.rect(g.w - 30, g.wallTop - 30, 8, 8, rgb(0x9aa0a6));
        cv.rect(g.w - 29, g.wallTop - 29, 6, 6, rgb(0x5a5e64));
    }
    if (kind == Kind::School && large) {
        // Bell tower on the ridge.
        int bx = rcx - 14, by = g.wallTop * 4 / 10 - 26;
        // The tower starts 26 rows above the ridge and is 30 high, so it stands across the ridge
        // line: rows 55 to 84 with the ridge at 81. Its own roof rises another 16 rows.
        cv.rect(bx, by, 28, 30, rgb(0xe0c070));
        cv.rect(bx + 6, by + 8, 16, 14, rgb(0x3a2a20));
        cv.circle(bx + 14, by + 14, 4, pal::gold);
        cv.polygon({{static_cast<float>(bx - 3), static_cast<float>(by)},
                    {static_cast<float>(bx + 14), static_cast<float>(by - 16)},
                    {static_cast<float>(bx + 31), static_cast<float>(by)}},
                   st.roofColor);
    }

    // Front wall: windows per floor, the door on the ground floor.
    const int wallTop = g.wallTop;
    const int dcx = g.w / 2;
    for (int f = 0; f < floors; ++f) {
        // Floor 0 is the ground floor and so lies lowest: in a large building its windows start
        // from row 258 and those of floor 1 from row 210.
        int top = wallTop + 6 + (floors - 1 - f) * storey;
        bool ground = f == 0;
        int winW = 14, winH = 14;
        int cols = large ? 5 : 2;
        for (int c = 0; c < cols; ++c) {
            // Five columns 38 pixels apart in a large building; a small one has just two, one on
            // each side of the door.
            int wx = large ? 12 + c * 38 : (c == 0 ? 10 : g.w - 26);
            // Leaves out windows that would run into the door. The middle column of a large
            // building has its centre at 95, 5 pixels from the door's, and is dropped; the next at
            // 57 is 43 away, more than the door's width of 30, and stays.
            if (ground && std::abs(wx + winW / 2 - dcx) < doorW) continue;
            int wy = top + (ground ? 4 : 2);
            if (kind == Kind::NotEnter)
                boardedWindow(cv, wx, wy, winW, winH, rng);
            else if ((kind == Kind::Shop || kind == Kind::Restaurant) && ground) {
                // Big display windows.
                window(cv, wx - 2, wy - 2, winW + 4, winH + 8, st, false, kind == Kind::Restaurant);
            } else {
                // Houses have shutters, and some of their windows are lit: in variant 0 these are
                // columns 0 and 3, and the next variant moves them by one.
                window(cv, wx, wy, winW, winH, st, kind == Kind::Houses,
                       kind == Kind::Houses && (c + variant) % 3 == 0);
                // The bars go over the finished window, one every 3 pixels.
                if (kind == Kind::GunShop)
                    for (int k = 1; k < winW; k += 3)
                        cv.rect(wx + k, wy, 1, winH, rgb(0x3a3a40));
            }
        }
        // A band across the wall where the storeys meet. For a large building it begins at row 210
        // + 48 - 6 = 252, which is wallTop plus one storey.
        if (!ground) cv.rect(2, top + storey - 6, g.w - 4, 2, shade(st.wallColor, 0.78f));
    }
    doorPos = door(cv, g, st, dcx, doorW, doorH, kind == Kind::NotEnter, rng);

    // Signs and decorations of each kind, above the door.
    const int signY = g.h - 3 - doorH - (large ? 16 : 14);
    // signY places the board just above the door: in a small building it is row 97, so an 11-row
    // sign ends at 107 and the door frame begins at 109. A taller door or sign needs this distance
    // adjusted.
    switch (kind) {
    case Kind::Hospital: {
        sign(cv, dcx, signY, large ? 40 : 24, 11, pal::white, pal::red);
        cv.rect(dcx - 1, signY + 1, 3, 9, pal::red);
        cv.rect(dcx - 4, signY + 4, 9, 3, pal::red);
        // The coloured stripe starts right below the two-row shadow of the eaves and leaves the
        // corner strips free.
        cv.rect(2, wallTop + 2, g.w - 4, 3, pal::red);
        break;
    }
    case Kind::Police: {
        sign(cv, dcx, signY, large ? 44 : 28, 11, pal::navy, pal::gold);
        std::vector<Pt> badge;
        for (int k = 0; k < 10; ++k) {
            float a = -1.5708f + k * 3.14159f / 5;
            // A small copy of the star on the roof, with radii in pixels; the half pixels in the
            // next line centre it on the board.
            float rr = k % 2 ? 2.0f : 4.6f;
            badge.push_back({dcx + 0.5f + std::cos(a) * rr, signY + 5.5f + std::sin(a) * rr});
        }
        cv.polygon(badge, pal::gold);
        // Blue and red lights either side of the door.
        cv.rect(dcx - doorW / 2 - 8, signY + 2, 4, 4, rgb(0x4a8aff));
        cv.rect(dcx + doorW / 2 + 4, signY + 2, 4, 4, rgb(0xff4a4a));
        cv.rect(2, wallTop + 2, g.w - 4, 3, pal::navy);
        break;
    }
    case Kind::GunShop: {
        sign(cv, dcx, signY - 1, 34, 13, rgb(0x2a2a2e), rgb(0xe0b040));
        // Pistol silhouette.
        int gx = dcx - 10, gy = signY + 3;
        cv.rect(gx, gy, 17, 4, rgb(0xd8d8dc));
        cv.rect(gx + 1, gy + 4, 5, 5, rgb(0xd8d8dc));
        cv.rect(gx + 6, gy + 4, 3, 2, rgb(0xd8d8dc));
        cv.rect(gx + 15, gy - 1, 2, 1, rgb(0xd8d8dc));
        break;
    }
    case Kind::School: {
        // Clock above the door.
        int r = large ? 9 : 7;
        cv.circle(dcx, signY + 1, r + 1.5f, st.trim);
        cv.circle(dcx, signY + 1, r, pal::white);
        cv.ring(dcx, signY + 1, r - 1, r, rgb(0x3a3a40));
        // The hands show three o'clock: the long one points up, the shorter one to the right.
        cv.line(dcx, signY + 1, dcx, signY + 1 - r + 2, pal::ink);
        cv.line(dcx, signY + 1, dcx + r - 3, signY + 1, pal::ink);
        // Four marks, at 12, 3, 6 and 9. The angle is measured clockwise from the top, so sine
        // gives x and minus cosine gives y.
        for (int k = 0; k < 12; k += 3) {
            float a = k * 3.14159f / 6;
            cv.plot(static_cast<int>(dcx + std::sin(a) * (r - 2)),
                    static_cast<int>(signY + 1 - std::cos(a) * (r - 2)), pal::ink);
        }
        break;
    }
    case Kind::Restaurant: {
        // The awning comes after the display windows and hangs over their tops, rows 98 to 105
        // against glass that starts at row 100. The sign follows and covers the middle of the
        // cloth.
        awning(cv, 4, wallTop + 6, g.w - 8, 8, variant ? rgb(0x2a5aa8) : pal::red,
               variant ? pal::yellow : pal::white);
        sign(cv, dcx, signY - 2, 30, 13, rgb(0x3a2a20), pal::gold);
        // Plate with knife and fork.
        cv.circle(dcx, signY + 4.5f, 4.5f, pal::white);
        cv.circle(dcx, signY + 4.5f, 2.5f, rgb(0xd8d4c8));
        cv.rect(dcx - 9, signY, 1, 10, pal::steel);
        cv.rect(dcx - 10, signY, 3, 3, pal::steel);
        cv.rect(dcx + 8, signY, 2, 10, pal::steel);
        break;
    }
    case Kind::Shop: {
        const Rgba shopColor = variant ? rgb(0xe07a2a) : rgb(0x3a8a4a);
        awning(cv, 4, wallTop + 6, g.w - 8, 8, shopColor, pal::white);
        sign(cv, dcx, signY - 2, 30, 13, pal::white, shopColor);
        // Shopping cart.
        int cx = dcx - 7, cy = signY + 1;
        cv.rect(cx, cy, 2, 1, rgb(0x2a5a2a));
        cv.polygon({{cx + 2.0f, cy + 1.0f},
                    {cx + 14.0f, cy + 1.0f},
                    {cx + 12.0f, cy + 7.0f},
                    {cx + 4.0f, cy + 7.0f}},
                   rgb(0x2a5a2a));
        cv.rect(cx + 4, cy + 2, 8, 1, pal::white);
        cv.rect(cx + 4, cy + 4, 7, 1, pal::white);
        cv.rect(cx + 4, cy + 9, 2, 2, rgb(0x2a5a2a));
        cv.rect(cx + 10, cy + 9, 2, 2, rgb(0x2a5a2a));
        break;
    }
    case Kind::Houses: {
        // House number plate and a lamp.
        cv.rect(dcx + doorW / 2 + 3, signY + 6, 5, 4, pal::white);
        cv.rect(dcx + doorW / 2 + 4, signY + 7, 3, 2, pal::ink);
        cv.rect(dcx - doorW / 2 - 6, signY + 5, 3, 4, rgb(0xf0d070));
        break;
    }
    case Kind::NotEnter: {
        // Cracks and a hazard sign nailed on.
        for (int k = 0; k < (large ? 4 : 2); ++k)
            crack(cv, rng, rng.range(5.0f, g.w - 5.0f), rng.range(wallTop + 5.0f, g.h - 10.0f), 6);
        // The warning triangle hangs 4 pixels right of the door opening, so it follows the door's
        // width in both sizes.
        int hx = dcx + doorW / 2 + 4;
        cv.polygon(
            {{hx + 0.0f, signY + 14.0f}, {hx + 7.0f, signY + 2.0f}, {hx + 14.0f, signY + 14.0f}},
            pal::yellow);
        cv.rect(hx + 6, signY + 6, 2, 4, pal::ink);
        cv.rect(hx + 6, signY + 11, 2, 2, pal::ink);
        // Rubble at the foot of the wall.
        for (int k = 0; k < (large ? 14 : 7); ++k) {
            // The rubble is drawn last of all, so it can lie over the wall's foot and the step.
            float rx = rng.range(2.0f, g.w - 4.0f);
            cv.ellipse(rx, g.h - 2.5f, rng.range(1.5f, 3.5f), 1.8f,
                       mix(rgb(0x6a645c), rgb(0x9a948a), rng.unit()));
        }
        break;
    }
    }
    return cv.result();
}

// Draws the buildings for each kind, size and variant and stores them under names such as
// "building/Houses/2x3_0" or, for a level's own look, "building/Houses/2x3_0_level2". The sizes in
// the names are world units: 100 by 150 pixels at 50 per unit.
void addBuildings(SpriteSet& set) {
    struct Entry {
        Kind kind;
        const char* tag;
        // A count of 0 means the kind has no picture in that size, as the loop over variants then
        // does not run.
        int small, large; // variants per size
    };
    // Gun shops, restaurants and shops only ever stand on small plots.
    const Entry entries[] = {{Kind::Houses, "Houses", 4, 3}, {Kind::Hospital, "Hospital", 2, 2},
                             {Kind::Police, "Police", 2, 2}, {Kind::GunShop, "GunShop", 2, 0},
                             {Kind::School, "School", 2, 2}, {Kind::Restaurant, "Restaurant", 2, 0},
                             {Kind::Shop, "Shop", 2, 0},     {Kind::NotEnter, "NotEnter", 2, 2}};
    auto add = [&](const Entry& e, const TownLook* look) {
        for (int large = 0; large < 2; ++large)
            for (int v = 0; v < (large ? e.large : e.small); ++v) {
                Pt doorPos;
                bool hasDoor = false;
                Image img = building(e.kind, large, v, look, doorPos, hasDoor);
                // These must equal the width and height that building() uses for the size, since
                // they turn the door's pixel position into a share of the picture.
                const float w = large ? 200.0f : 100.0f, h = large ? 300.0f : 150.0f;
                std::vector<Anchor> anchors;
                // Anchors count from the bottom, pixels from the top, hence the 1 minus. The door
                // of a small building at (50, 148) becomes (0.5, 0.013). Ruins get no anchor.
                if (hasDoor) anchors.push_back({"door", doorPos.x / w, 1 - doorPos.y / h});
                std::string name = std::string("building/") + e.tag + (large ? "/4x6_" : "/2x3_") +
                                   std::to_string(v);
                if (look) name += "_level" + std::to_string(look->level);
                set.add(name, std::move(img), 0.5f, 0.5f, false, std::move(anchors));
            }
    };
    // The shared set comes first, 29 pictures without a suffix. Levels 1 to 3 then add their 7
    // houses each, and level 4, whose look has allKinds set, adds the full 29 again.
    for (const Entry& e : entries)
        add(e, nullptr);
    // The later levels' own pictures: only the kinds their look changes, so the atlas grows by
    // what the towns show.
    for (const TownLook& look : kTownLooks)
        for (const Entry& e : entries)
            if (e.kind == Kind::Houses || look.allKinds || (e.kind == Kind::NotEnter && look.ruins))
                add(e, &look);
}

// ---- Rooms ------------------------------------------------------------------------------------

Canvas floorTile(int style) {
    // The style number is the position of the floor's name in addRoomWalls: 0 wood, 1 kitchen, 2
    // carpet, 3 hospital, and anything else concrete.
    Canvas cv(kTile, kTile);
    Rng rng(seedOf("floor") + style);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            Rgba c{};
            switch (style) {
            case 0: { // wooden boards
                int board = y / 6;
                // Moves the joint between two board ends along from row to row. Boards are 50
                // pixels long, so each row has one joint per tile: at x = 33 in row 1, where the
                // shift is 17, and at x = 16 in row 2.
                int off = (board * 17) % 50;
                Rgba base = board % 2 ? rgb(0xa8784a) : rgb(0x9a6c42);
                c = base;
                if (y % 6 == 5)
                    c = shade(base, 0.7f);
                else if ((x + off) % 50 == 0)
                    c = shade(base, 0.75f);
                else if (rng.chance(0.08f))
                    c = shade(base, 0.92f);
                else if ((x + y * 3) % 23 == 0)
                    c = shade(base, 0.88f);
                break;
            }
            case 1: { // kitchen checker
                bool odd = ((x / 10) + (y / 10)) % 2;
                c = odd ? rgb(0x3a3a44) : rgb(0xe8e4dc);
                if (x % 10 == 0 || y % 10 == 0) c = shade(c, 0.85f);
                break;
            }
            case 2: { // carpet
                c = rgb(0x8a3a3a);
                if (rng.chance(0.2f)) c = shade(c, rng.chance(0.5f) ? 0.9f : 1.08f);
                // Golden lines through the middle of each 25-pixel square replace the grain under
                // them. 25 divides the tile, so the grid goes on into the next one.
                int bx = x % 25, by = y % 25;
                if (bx == 12 || by == 12) c = rgb(0xb88a4a);
                break;
            }
            case 3: { // hospital tiles
                c = rgb(0xdce4e8);
                if (x % 12 == 0 || y % 12 == 0)
                    c = rgb(0xb0bcc4);
                else if (rng.chance(0.05f))
                    c = shade(c, 0.97f);
                break;
            }
            default: { // concrete
                c = rgb(0x8a8a88);
                if (rng.chance(0.12f)) c = shade(c, rng.chance(0.5f) ? 0.9f : 1.08f);
                break;
            }
            }
            cv.image().set(x, y, c);
        }
    // Done after the loop, since the fill would paint over it. Five steps of 3 pixels from the
    // middle reach at most 15 pixels, so the crack cannot touch the tile's edge.
    if (style == 4) {
        Rng r(3);
        crack(cv, r, 25, 25, 5);
    }
    return cv;
}

// A wall piece seen from above: a dark top edge over a visible face (horizontal walls) or just
// the top edge (vertical walls).
void addRoomWalls(SpriteSet& set) {
    // These colours are shared by the wall pieces below, so that the straight walls, the corner
    // and the door's lintel match where they meet.
    const Rgba face = rgb(0xc8b898), faceDark = rgb(0x9a8a70), top = rgb(0x4a4038),
               trim = rgb(0x6a5040);
    {
        // From the top: 6 rows of wall top, the face with its lines, 3 rows of skirting and 3 of
        // translucent shadow on the floor. The pivot on the bottom edge sets the piece down by its
        // foot.
        Canvas cv(kTile, 30);
        cv.rect(0, 0, kTile, 6, top);
        cv.rect(0, 5, kTile, 1, shade(top, 1.4f));
        cv.rect(0, 6, kTile, 21, face);
        for (int y = 8; y < 24; y += 4)
            cv.rect(0, y, kTile, 1, mix(face, faceDark, 0.35f));
        cv.rect(0, 24, kTile, 3, trim);
        cv.rect(0, 27, kTile, 3, withAlpha(pal::ink, 90));
        set.add("room/wall_h", cv.result(), 0.5f, 0.0f, true);
    }
    {
        Canvas cv(8, kTile);
        // A wall running up the screen shows its top surface alone, with a light line and a shadow
        // on the right. Its pivot is the centre, unlike that of the horizontal piece.
        cv.rect(0, 0, 8, kTile, top);
        cv.rect(6, 0, 1, kTile, shade(top, 1.4f));
        cv.rect(7, 0, 1, kTile, withAlpha(pal::ink, 90));
        set.add("room/wall_v", cv.result(), 0.5f, 0.5f, true);
    }
    {
        Canvas cv(8, 30);
        // Filled for 27 rows, the height of the horizontal wall without its floor shadow, so the
        // two end level. It is a single piece and so is not marked as tiled.
        cv.rect(0, 0, 8, 27, top);
        cv.rect(0, 5, 8, 1, shade(top, 1.4f));
        set.add("room/wall_corner", cv.result(), 0.5f, 0.0f);
    }
    {
        // The room's way out: an open door in the bottom wall with a mat and an arrow.
        Canvas cv(30, 40);
        // Built up from the back: lintel, dark opening, the way through with pale translucent
        // light at its far end, then the frame, the mat and the arrow.
        cv.rect(0, 0, 30, 6, top);
        cv.rect(2, 6, 26, 30, rgb(0x2a2420));
        cv.rect(4, 8, 22, 28, rgb(0x5a4a3a));
        cv.rect(4, 8, 22, 10, rgb(0xe8d8a0, 120));
        cv.frame(1, 6, 28, 31, trim);
        cv.rect(3, 36, 24, 4, rgb(0x8a5a3a));
        // The arrow's tip is at (15, 30), its lowest point, so it points down and out through the
        // bottom wall.
        cv.polygon({{15, 30}, {9, 22}, {13, 22}, {13, 14}, {17, 14}, {17, 22}, {21, 22}},
                   pal::uiGreen);
        set.add("room/door_exit", cv.result(), 0.5f, 0.0f);
    }
    {
        Canvas cv(20, 14);
        cv.rect(0, 0, 20, 14, rgb(0x6a5040));
        cv.rect(2, 2, 16, 10, rgb(0x8ab8d8));
        cv.rect(2, 2, 16, 4, rgb(0xb0d8f0));
        cv.rect(9, 2, 2, 10, rgb(0x6a5040));
        set.add("room/window", cv.result(), 0.5f, 0.5f);
    }
    // The order has to follow the case numbers in floorTile, because the index is passed on as the
    // style.
    const char* floors[] = {"room/floor_wood", "room/floor_kitchen", "room/floor_carpet",
                            "room/floor_hospital", "room/floor_concrete"};
    for (int i = 0; i < 5; ++i)
        addTile(set, floors[i], floorTile(i));
}

// Furniture in the same oblique view as the buildings: the top surface, then the front face.
void addFurniture(SpriteSet& set) {
    const Rgba wood = rgb(0x9a6a3a), woodDark = rgb(0x6a4424), woodLight = rgb(0xc08a52);
    // Outlines the finished drawing and then stores it; the outline has to come before result() to
    // be part of the sprite. The usual pivot is 10% above the bottom edge, so a piece stands on
    // its front legs or base.
    auto finish = [&](Canvas& cv, const char* name, float pivotY = 0.1f) {
        cv.outline(0.35f);
        set.add(name, cv.result(), 0.5f, pivotY);
    };
    {
        Canvas cv(32, 54);
        cv.rect(1, 1, 30, 6, woodDark);
        cv.rect(2, 6, 28, 42, pal::white);
        cv.rect(2, 6, 28, 10, rgb(0xe8eef4));
        cv.roundRect(6, 8, 20, 7, 2, pal::white);
        cv.rect(2, 20, 28, 28, rgb(0x4a7ab0));
        cv.rect(2, 20, 28, 3, rgb(0x6a9ad0));
        // Folds in the blanket, one dark row in five, painted before the footboard.
        for (int y = 26; y < 46; y += 5)
            cv.rect(2, y, 28, 1, rgb(0x3a6aa0));
        cv.rect(1, 48, 30, 5, woodDark);
        finish(cv, "room/bed");
    }
    {
        Canvas cv(56, 56);
        cv.rect(1, 1, 54, 6, woodDark);
        cv.rect(2, 6, 52, 44, pal::white);
        cv.roundRect(6, 8, 20, 7, 2, rgb(0xf4f4f4));
        cv.roundRect(30, 8, 20, 7, 2, rgb(0xf4f4f4));
        cv.rect(2, 20, 52, 30, rgb(0xc05a6a));
        cv.rect(2, 20, 52, 3, rgb(0xe07a8a));
        cv.rect(27, 23, 2, 27, rgb(0xa04a5a));
        cv.rect(1, 50, 54, 5, woodDark);
        finish(cv, "room/bed_double");
    }
    {
        Canvas cv(32, 54);
        cv.rect(2, 4, 28, 44, rgb(0xe8eef4));
        cv.roundRect(6, 6, 20, 7, 2, pal::white);
        cv.rect(2, 22, 28, 26, rgb(0x8ac0d8));
        cv.rect(2, 22, 28, 3, rgb(0xa8d8ec));
        // The rail goes around the mattress after the bedding is laid, so it stays unbroken.
        cv.frame(1, 3, 30, 46, pal::steel);
        cv.rect(1, 48, 30, 4, pal::steel);
        cv.rect(3, 52, 2, 2, pal::ink);
        cv.rect(27, 52, 2, 2, pal::ink);
        cv.rect(24, 0, 2, 8, pal::steel);
        cv.rect(22, 0, 6, 2, pal::steel);
        finish(cv, "room/hospital_bed");
    }
    {
        Canvas cv(44, 34);
        cv.rect(1, 1, 42, 22, woodLight);
        cv.rect(1, 1, 42, 2, shade(woodLight, 1.15f));
        cv.rect(1, 23, 42, 5, wood);
        cv.rect(3, 28, 3, 5, woodDark);
        cv.rect(38, 28, 3, 5, woodDark);
        cv.circle(14, 11, 5, pal::white);
        cv.circle(14, 11, 3, rgb(0xe0a040));
        cv.circle(30, 12, 5, pal::white);
        // Translucent, so the table top shows through the glass.
        cv.rect(22, 6, 2, 8, rgb(0x8ab0d0, 200));
        finish(cv, "room/table");
    }
    {
        Canvas cv(14, 22);
        cv.rect(2, 0, 10, 10, wood);
        cv.rect(2, 0, 10, 2, woodLight);
        cv.rect(1, 10, 12, 4, woodLight);
        cv.rect(1, 14, 12, 2, woodDark);
        cv.rect(2, 16, 2, 6, woodDark);
        cv.rect(10, 16, 2, 6, woodDark);
        finish(cv, "room/chair");
    }
    {
        Canvas cv(50, 40);
        cv.rect(1, 1, 48, 5, woodDark);
        cv.rect(1, 6, 48, 33, wood);
        Rng rng(seedOf("shelf"));
        const Rgba books[6] = {pal::red,    pal::blue,   pal::green,
                               pal::yellow, pal::purple, pal::cream};
        // Three compartments 10 rows apart: a dark recess, the books in it, then the board they
        // stand on.
        for (int row = 0; row < 3; ++row) {
            int y = 8 + row * 10;
            cv.rect(3, y, 44, 8, rgb(0x3a2a1a));
            // The step is taken inside the loop, by the width of the book just drawn and sometimes
            // a gap of 2. A book is at least 2 wide, so the loop ends; the last can start at 44
            // and be 3 wide, which still fits the recess ending at 46.
            for (int x = 4; x < 45;) {
                int w = rng.range(2, 4), h = rng.range(5, 8);
                // Heights of 5 to 7 are measured up from the board at y + 8, so the books differ
                // at the top and stand level at the bottom.
                cv.rect(x, y + 8 - h, w, h, books[rng.range(0, 6)]);
                x += w + (rng.chance(0.15f) ? 2 : 0);
            }
            cv.rect(1, y + 8, 48, 2, woodLight);
        }
        finish(cv, "room/shelf");
    }
    {
        // Shop shelf with cans and boxes.
        Canvas cv(50, 40);
        cv.rect(1, 1, 48, 5, rgb(0x8a9098));
        cv.rect(1, 6, 48, 33, rgb(0xb8c0c8));
        Rng rng(seedOf("shopshelf"));
        for (int row = 0; row < 3; ++row) {
            int y = 8 + row * 10;
            cv.rect(3, y, 44, 8, rgb(0x5a6068));
            // Eight goods per row, 4 pixels wide and one apart, each in one of four random colours
            // with a white label band.
            for (int x = 4; x < 44; x += 5) {
                Rgba c = std::array<Rgba, 4>{pal::red, pal::yellow, pal::green,
                                             pal::orange}[rng.range(0, 4)];
                cv.rect(x, y + 2, 4, 6, c);
                cv.rect(x, y + 4, 4, 2, pal::white);
            }
            cv.rect(1, y + 8, 48, 2, rgb(0xd8dce0));
        }
        finish(cv, "room/shop_shelf");
    }
    {
        Canvas cv(80, 30);
        cv.rect(1, 1, 78, 10, rgb(0xd8d0c0));
        cv.rect(1, 1, 78, 2, pal::white);
        cv.rect(1, 11, 78, 18, rgb(0x7a5a3a));
        for (int x = 1; x < 79; x += 13)
            cv.rect(x, 11, 1, 18, rgb(0x5a3a24));
        // The till with its green display and a box stand on the counter's top surface, rows 1 to
        // 10, and leave the front free.
        cv.rect(60, 2, 14, 8, rgb(0x3a3a40));
        cv.rect(62, 3, 10, 3, rgb(0x6ad05a));
        cv.rect(10, 3, 10, 6, rgb(0xe0c080));
        finish(cv, "room/counter");
    }
    {
        Canvas cv(48, 34);
        cv.rect(1, 1, 46, 18, rgb(0x8a7a6a));
        cv.rect(1, 1, 46, 2, rgb(0xaa9a8a));
        cv.rect(1, 19, 46, 12, rgb(0x6a5a4a));
        cv.rect(30, 19, 16, 12, rgb(0x5a4a3a));
        cv.rect(36, 24, 4, 1, pal::gold);
        // The screen and the sheet of paper lie on the top surface, which ends at row 18; the
        // drawer is part of the front below.
        cv.rect(6, 2, 16, 11, rgb(0x2a2a30));
        cv.rect(7, 3, 14, 8, rgb(0x5a9ad0));
        cv.rect(12, 13, 6, 3, rgb(0x2a2a30));
        cv.rect(26, 6, 10, 8, pal::white);
        cv.rect(28, 8, 6, 1, pal::grey);
        cv.rect(28, 10, 5, 1, pal::grey);
        finish(cv, "room/desk");
    }
    {
        Canvas cv(30, 26);
        cv.rect(1, 1, 28, 12, rgb(0xb08a5a));
        cv.rect(1, 1, 28, 2, rgb(0xd0aa7a));
        cv.rect(1, 13, 28, 7, rgb(0x8a6a3a));
        cv.rect(3, 20, 3, 5, rgb(0x5a4424));
        cv.rect(24, 20, 3, 5, rgb(0x5a4424));
        cv.rect(6, 4, 8, 6, pal::white);
        cv.rect(16, 5, 6, 4, rgb(0x3a3a40));
        finish(cv, "room/school_desk");
    }
    {
        Canvas cv(70, 36);
        cv.rect(0, 0, 70, 32, rgb(0x8a6a3a));
        cv.rect(3, 3, 64, 26, rgb(0x2a4a3a));
        cv.line(8, 10, 30, 10, pal::white);
        cv.line(8, 16, 24, 16, pal::white);
        cv.line(36, 8, 44, 20, pal::white);
        cv.line(44, 8, 36, 20, pal::white);
        cv.circle(56, 14, 5, rgb(0x3a5a4a));
        cv.ring(56, 14, 4, 5, pal::white);
        cv.rect(2, 31, 66, 4, rgb(0xa88a5a));
        cv.rect(50, 32, 6, 2, pal::white);
        // Stored directly, without the outline, and with its pivot on the bottom edge like the
        // horizontal wall piece.
        set.add("room/blackboard", cv.result(), 0.5f, 0.0f);
    }
    {
        Canvas cv(60, 34);
        cv.roundRect(1, 1, 58, 14, 3, rgb(0x4a6a8a));
        cv.rect(1, 14, 58, 14, rgb(0x5a7a9a));
        cv.rect(1, 14, 58, 2, rgb(0x7a9aba));
        cv.rect(20, 14, 1, 14, rgb(0x3a5a7a));
        cv.rect(40, 14, 1, 14, rgb(0x3a5a7a));
        // The arms come after back and seat so that they cover both ends of them.
        cv.rect(0, 8, 6, 22, rgb(0x3a5a7a));
        cv.rect(54, 8, 6, 22, rgb(0x3a5a7a));
        cv.rect(2, 30, 3, 3, pal::ink);
        cv.rect(55, 30, 3, 3, pal::ink);
        finish(cv, "room/sofa");
    }
    {
        Canvas cv(24, 44);
        cv.rect(1, 1, 22, 6, rgb(0xd0d4d8));
        cv.rect(1, 7, 22, 36, rgb(0xeef0f2));
        cv.rect(1, 20, 22, 1, rgb(0xa0a4a8));
        cv.rect(19, 10, 2, 7, rgb(0x8a8e94));
        cv.rect(19, 24, 2, 10, rgb(0x8a8e94));
        cv.rect(4, 10, 6, 4, rgb(0xf0d040));
        finish(cv, "room/fridge");
    }
    {
        Canvas cv(30, 30);
        cv.rect(1, 1, 28, 12, rgb(0x3a3a40));
        // Burners in two columns and two rows, centred at (8, 5), (22, 5), (8, 11) and (22, 11).
        // The dot drawn next sits in the first one and makes it glow.
        for (int i = 0; i < 4; ++i)
            cv.ring(8 + (i % 2) * 14, 4 + (i / 2) * 6 + 1, 2, 3.2f, rgb(0x8a8e94));
        cv.ring(8, 5, 0, 1, rgb(0xff7a3a));
        cv.rect(1, 13, 28, 16, rgb(0xd8dce0));
        cv.rect(5, 16, 20, 10, rgb(0x2a2a30));
        cv.rect(6, 17, 18, 3, rgb(0x5a5e64));
        cv.rect(8, 14, 14, 1, rgb(0x8a8e94));
        finish(cv, "room/stove");
    }
    {
        Canvas cv(34, 44);
        cv.rect(1, 1, 32, 5, rgb(0x8a9aa8));
        cv.rect(1, 6, 32, 37, rgb(0xd8e0e8));
        cv.rect(3, 8, 28, 14, rgb(0xa8d0e8));
        cv.rect(3, 8, 28, 4, rgb(0xc8e8f8));
        cv.rect(16, 8, 1, 14, rgb(0x8a9aa8));
        for (int i = 0; i < 4; ++i)
            cv.rect(5 + i * 6, 16, 4, 5, i % 2 ? pal::white : rgb(0xe0a040));
        cv.rect(3, 25, 28, 16, rgb(0xc0c8d0));
        cv.rect(16, 25, 1, 16, rgb(0x8a9aa8));
        cv.rect(12, 31, 2, 4, pal::steel);
        cv.rect(19, 31, 2, 4, pal::steel);
        // The red cross goes on after the glass, its middle bar and the bottles, so nothing cuts
        // through it.
        cv.rect(13, 11, 8, 2, pal::red);
        cv.rect(16, 9, 2, 6, pal::red);
        finish(cv, "room/medicine_cabinet");
    }
    {
        Canvas cv(50, 36);
        cv.rect(1, 1, 48, 33, rgb(0x5a4a3a));
        cv.rect(3, 3, 44, 29, rgb(0x3a2e24));
        // Four guns on rails 7 rows apart, each 2 pixels further right than the one above.
        for (int i = 0; i < 4; ++i) {
            int y = 6 + i * 7;
            cv.rect(5, y, 40, 2, rgb(0x8a6a44));
            cv.rect(8 + i * 2, y - 2, 28, 2, rgb(0x3a3d45));
            cv.rect(8 + i * 2, y - 2, 6, 3, rgb(0x6a4a2a));
        }
        finish(cv, "room/gun_rack");
    }
    {
        Canvas cv(40, 44);
        // Three doors of 12 pixels at a spacing of 13, so a one-pixel gap separates them.
        for (int i = 0; i < 3; ++i) {
            int x = 1 + i * 13;
            cv.rect(x, 1, 12, 42, rgb(0x5a7a9a));
            cv.rect(x, 1, 12, 2, rgb(0x7a9aba));
            for (int y = 6; y < 14; y += 2)
                cv.rect(x + 3, y, 6, 1, rgb(0x3a5a7a));
            cv.rect(x + 9, 20, 2, 5, pal::steel);
        }
        finish(cv, "room/locker");
    }
    {
        Canvas cv(24, 24);
        cv.rect(1, 1, 22, 8, rgb(0xc8a070));
        cv.rect(1, 9, 22, 14, rgb(0xa88050));
        cv.rect(1, 4, 22, 2, rgb(0x8a6a3a));
        cv.line(1, 9, 22, 22, rgb(0x8a6a3a));
        cv.line(22, 9, 1, 22, rgb(0x8a6a3a));
        cv.frame(1, 9, 22, 14, rgb(0x7a5a2a));
        finish(cv, "room/crate");
    }
    {
        Canvas cv(18, 30);
        Rng rng(seedOf("plant"));
        cv.rect(4, 20, 10, 9, rgb(0xb0603e));
        cv.rect(3, 19, 12, 3, rgb(0xc87a50));
        for (int i = 0; i < 9; ++i) {
            // The leaves fan out from -2.6 to about -0.44 radians. Negative angles point up here
            // because y grows downwards, so the foliage spreads above the pot; the large ellipse
            // after the loop covers the point where they meet.
            float a = -2.6f + i * 0.27f;
            cv.ellipse(9 + std::cos(a) * 5, 12 + std::sin(a) * 7, 3, 2,
                       i % 2 ? pal::green : pal::grassLight);
        }
        cv.ellipse(9, 10, 4, 5, pal::green);
        (void)rng;
        finish(cv, "room/plant");
    }
    {
        Canvas cv(40, 22);
        cv.rect(0, 0, 40, 22, rgb(0x6a3a8a, 230));
        cv.frame(2, 2, 36, 18, rgb(0xe0c060));
        cv.frame(5, 5, 30, 12, rgb(0xe0c060));
        // The rug lies flat on the floor, so it has no outline and its pivot is the centre.
        set.add("room/rug", cv.result(), 0.5f, 0.5f);
    }
}

// ---- Outdoor props ---------------------------------------------------------------------------

void addProps(SpriteSet& set) {
    // Works like the helper in addFurniture, but takes a std::string because several names here
    // are put together from a number.
    auto finish = [&](Canvas& cv, const std::string& name, float pivotY = 0.1f) {
        cv.outline(0.35f);
        set.add(name, cv.result(), 0.5f, pivotY);
    };
    for (int v = 0; v < 2; ++v) {
        // A tree: trunk and a round canopy of leaf clusters, lit from the top right.
        Canvas cv(64, 76);
        Rng rng(seedOf("tree") + v);
        cv.ellipse(32, 70, 18, 5, rgb(0x000000, 70));
        cv.rect(28, 44, 8, 26, rgb(0x6a4a2a));
        cv.rect(33, 44, 3, 26, rgb(0x8a6a3a));
        const Rgba leaf = v ? rgb(0x3a7a3a) : rgb(0x4a8a34);
        // The canopy is built in three layers: 16 large dark clusters, then 12 middle ones, then 8
        // small bright ones. Their centres move from (32, 30) to (34, 27) to (36, 24), up and to
        // the right, towards the light.
        for (int i = 0; i < 16; ++i) {
            float a = rng.range(0.0f, 6.283f), r = rng.range(0.0f, 16.0f);
            cv.circle(32 + std::cos(a) * r, 30 + std::sin(a) * r * 0.8f, rng.range(8.0f, 12.0f),
                      shade(leaf, 0.8f));
        }
        // Switched on for the two lighter layers and back to Over before finish(), so the outline
        // is drawn in the normal mode.
        cv.setMode(Canvas::Mode::Inside);
        for (int i = 0; i < 12; ++i) {
            // Angles from -2.8 to -0.2 radians are the upper half of the circle, as y grows
            // downwards; the lighter leaves thus stay on top and the underside remains dark.
            float a = rng.range(-2.8f, -0.2f), r = rng.range(4.0f, 16.0f);
            cv.circle(34 + std::cos(a) * r, 27 + std::sin(a) * r * 0.8f, rng.range(4.0f, 7.0f),
                      leaf);
        }
        for (int i = 0; i < 8; ++i) {
            float a = rng.range(-2.4f, -0.6f), r = rng.range(6.0f, 16.0f);
            cv.circle(36 + std::cos(a) * r, 24 + std::sin(a) * r * 0.8f, rng.range(2.0f, 3.5f),
                      shade(leaf, 1.25f));
        }
        cv.setMode(Canvas::Mode::Over);
        finish(cv, "prop/tree_" + std::to_string(v), 0.08f);
    }
    {
        Canvas cv(30, 22);
        Rng rng(seedOf("bush"));
        for (int i = 0; i < 7; ++i)
            cv.circle(rng.range(9.0f, 21.0f), rng.range(9.0f, 14.0f), rng.range(5.0f, 7.0f),
                      rgb(0x3a7a34));
        cv.setMode(Canvas::Mode::Inside);
        for (int i = 0; i < 6; ++i)
            cv.circle(rng.range(10.0f, 22.0f), rng.range(5.0f, 11.0f), rng.range(2.0f, 4.0f),
                      rgb(0x5a9a44));
        cv.setMode(Canvas::Mode::Over);
        finish(cv, "prop/bush");
    }
    const Rgba carColors[3] = {rgb(0xc23b2e), rgb(0x3a6ea5), rgb(0xe0c040)};
    for (int v = 0; v < 4; ++v) {
        // Parked car seen from above, nose to the right.
        bool wreck = v == 3;
        // The wreck is number 3 and carColors has three entries, so the test also keeps the index
        // within the table.
        Rgba body = wreck ? rgb(0x7a6a5a) : carColors[v];
        Canvas cv(90, 46);
        Rng rng(seedOf("car") + v);
        // The same shape in a darker tone, reaching further down, is drawn first; what the body
        // leaves uncovered, rows 36 to 39, becomes the car's lower side.
        cv.roundRect(2, 6, 86, 34, 8, shade(body, 0.8f));
        cv.roundRect(2, 4, 86, 32, 8, body);
        cv.roundRect(24, 8, 40, 24, 4, shade(body, 1.12f));
        cv.rect(24, 8, 10, 24, rgb(0x5a8ab0));
        cv.rect(56, 8, 8, 24, rgb(0x4a7aa0));
        cv.rect(25, 9, 4, 10, rgb(0xa8d0ec));
        cv.rect(84, 8, 3, 6, rgb(0xfff0b0));
        cv.rect(84, 26, 3, 6, rgb(0xfff0b0));
        cv.rect(3, 8, 2, 5, rgb(0xe04a3a));
        cv.rect(3, 27, 2, 5, rgb(0xe04a3a));
        // Wheels at both ends, 12 pixels wide, as dark strips along the upper and lower side of
        // the body.
        for (int wx : {16, 70}) {
            cv.rect(wx - 6, 2, 12, 4, pal::ink);
            cv.rect(wx - 6, 36, 12, 4, pal::ink);
        }
        if (wreck) {
            cv.setMode(Canvas::Mode::Inside);
            for (int i = 0; i < 12; ++i)
                cv.circle(rng.range(4.0f, 86.0f), rng.range(6.0f, 36.0f), rng.range(2.0f, 5.0f),
                          rgb(0x8a4a2a, 200));
            // The burnt-out cabin covers the roof, the windows and the rust spots drawn there, so
            // it comes after them. The crack then runs over it in normal mode.
            cv.rect(24, 8, 40, 24, rgb(0x2a2420));
            cv.setMode(Canvas::Mode::Over);
            crack(cv, rng, 40, 20, 6);
        }
        // A car is seen from straight above, so its pivot is the centre instead of the foot.
        finish(cv, wreck ? "prop/car_wreck" : "prop/car_" + std::to_string(v), 0.5f);
    }
    {
        Canvas cv(18, 24);
        cv.ellipse(9, 4, 8, 3, rgb(0x4a6a8a));
        cv.rect(1, 4, 16, 16, rgb(0x3a5a7a));
        cv.ellipse(9, 20, 8, 3, rgb(0x3a5a7a));
        // The dark inside of the lid must follow the body, whose rectangle starts at row 4 and
        // covers the lower half of the first ellipse.
        cv.ellipse(9, 4, 6, 2, rgb(0x2a4a6a));
        cv.rect(1, 9, 16, 2, rgb(0x5a7a9a));
        cv.rect(1, 15, 16, 2, rgb(0x5a7a9a));
        cv.rect(12, 5, 3, 14, rgb(0x6a8aaa));
        finish(cv, "prop/barrel");
    }
    {
        Canvas cv(22, 22);
        cv.rect(1, 1, 20, 7, rgb(0xc8a070));
        cv.rect(1, 8, 20, 13, rgb(0xa88050));
        cv.line(1, 8, 20, 20, rgb(0x8a6a3a));
        cv.line(20, 8, 1, 20, rgb(0x8a6a3a));
        cv.frame(1, 8, 20, 13, rgb(0x7a5a2a));
        finish(cv, "prop/crate");
    }
    {
        Canvas cv(16, 24);
        cv.ellipse(8, 5, 7, 3, rgb(0x4a7a4a));
        cv.rect(2, 5, 12, 17, rgb(0x3a6a3a));
        cv.rect(2, 8, 12, 1, rgb(0x2a4a2a));
        cv.rect(10, 6, 2, 15, rgb(0x5a8a5a));
        finish(cv, "prop/trash_bin");
    }
    {
        Canvas cv(60, 34);
        cv.rect(1, 1, 58, 12, rgb(0x3a6a4a));
        cv.rect(1, 1, 58, 2, rgb(0x5a8a6a));
        cv.rect(29, 1, 2, 12, rgb(0x2a4a3a));
        cv.rect(1, 13, 58, 18, rgb(0x2e5a3e));
        for (int x = 8; x < 56; x += 10)
            cv.rect(x, 15, 2, 14, rgb(0x24483a));
        cv.rect(4, 31, 4, 3, pal::ink);
        cv.rect(52, 31, 4, 3, pal::ink);
        finish(cv, "prop/dumpster");
    }
    {
        Canvas cv(12, 20);
        cv.ellipse(6, 4, 4, 3, rgb(0xd84a3a));
        cv.rect(2, 4, 8, 13, pal::red);
        cv.rect(0, 8, 12, 3, pal::red);
        cv.rect(2, 17, 8, 2, rgb(0x8a2a2a));
        cv.rect(7, 5, 2, 11, rgb(0xe87a6a));
        finish(cv, "prop/hydrant");
    }
    {
        Canvas cv(44, 18);
        cv.rect(4, 10, 3, 8, pal::grey);
        cv.rect(37, 10, 3, 8, pal::grey);
        // The colour depends on x + y, so the stripes slant: (5, 2) gives 7 / 4 = 1 and is white,
        // (6, 2) gives 8 / 4 = 2 and is red.
        for (int x = 0; x < 44; ++x)
            for (int y = 2; y < 10; ++y)
                cv.plot(x, y, ((x + y) / 4) % 2 ? pal::white : pal::red);
        finish(cv, "prop/barrier");
    }
    {
        Canvas cv(12, 16);
        cv.polygon({{6, 0}, {10, 13}, {2, 13}}, pal::orange);
        cv.rect(4, 6, 5, 2, pal::white);
        cv.rect(0, 13, 12, 3, rgb(0xb05a1a));
        finish(cv, "prop/cone");
    }
    {
        Canvas cv(20, 80);
        cv.ellipse(10, 77, 6, 2, rgb(0, 60));
        cv.rect(8, 10, 4, 68, rgb(0x4a4e57));
        cv.rect(10, 10, 1, 68, rgb(0x6a6e77));
        cv.rect(4, 6, 12, 5, rgb(0x3a3d45));
        cv.rect(5, 10, 10, 2, rgb(0xfff0b0));
        // 3% of 80 rows is 2.4 pixels above the bottom, close to the middle of the shadow at the
        // post's foot.
        finish(cv, "prop/lamp_post", 0.03f);
    }
    {
        Canvas cv(44, 22);
        cv.rect(1, 2, 42, 4, rgb(0x8a5a34));
        cv.rect(1, 8, 42, 4, rgb(0x9a6a3a));
        cv.rect(1, 12, 42, 2, rgb(0x6a4424));
        cv.rect(4, 14, 3, 7, pal::darkGrey);
        cv.rect(37, 14, 3, 7, pal::darkGrey);
        finish(cv, "prop/bench");
    }
    {
        Canvas cv(50, 24);
        for (int x = 2; x < 50; x += 8) {
            cv.rect(x, 2, 4, 20, rgb(0x9a7a50));
            cv.rect(x, 2, 4, 1, rgb(0xc09a6a));
        }
        cv.rect(0, 7, 50, 3, rgb(0x8a6a40));
        cv.rect(0, 15, 50, 3, rgb(0x8a6a40));
        // The comma runs the outline first and then takes the result, so the sprite includes it.
        // finish() is not used because it cannot mark a sprite as tiled.
        set.add("prop/fence", (cv.outline(0.35f), cv.result()), 0.5f, 0.1f, true);
    }
    {
        Canvas cv(48, 24);
        Rng rng(seedOf("sandbags"));
        // Built from the ground up, so higher bags overlap lower ones. Two rows hold four bags and
        // the top one three, with the middle row shifted by half a bag.
        for (int row = 0; row < 3; ++row)
            for (int i = 0; i < 4 - (row == 2); ++i) {
                float x = 7 + i * 11 + (row % 2) * 5.5f, y = 18 - row * 6;
                cv.ellipse(x, y, 6, 3.6f, mix(rgb(0xb8a070), rgb(0xc8b080), rng.unit()));
                cv.line(x - 4, y, x + 4, y, rgb(0x9a8050));
            }
        finish(cv, "prop/sandbags");
    }
    {
        // The level exit: a road sign with an arrow, and an arrow painted on the ground.
        Canvas cv(34, 50);
        // The post is painted first and the board over its upper end; the board's arrow points
        // right.
        cv.rect(15, 20, 4, 30, pal::grey);
        cv.rect(1, 1, 32, 20, rgb(0x2a8a4a));
        cv.frame(1, 1, 32, 20, pal::white);
        cv.polygon({{27, 11}, {19, 4}, {19, 8}, {7, 8}, {7, 14}, {19, 14}, {19, 18}}, pal::white);
        finish(cv, "world/exit_sign", 0.02f);
        Canvas ar(40, 40);
        ar.polygon({{38, 20}, {22, 4}, {22, 13}, {2, 13}, {2, 27}, {22, 27}, {22, 36}},
                   rgb(0xf4f1ea, 200));
        // The painted arrow lies flat: translucent, without an outline and turned about its
        // centre. addWorld gives it the second name "ground/exit".
        set.add("world/exit_arrow", ar.result(), 0.5f, 0.5f);
    }
    {
        // Shadow under roles and props, drawn by the game beneath the sprite.
        Canvas cv(24, 8);
        cv.ellipse(12, 4, 11.5f, 3.8f, rgb(0x000000, 60));
        // A smaller ellipse over the first makes the shadow darker in the middle and lighter at
        // the rim.
        cv.ellipse(12, 4, 8, 2.6f, rgb(0x000000, 40));
        set.add("fx/shadow_role", cv.result(), 0.5f, 0.5f);
        // The same two layers in a larger size. Neither shadow is outlined, as a hard edge would
        // spoil the soft look.
        Canvas big(60, 18);
        big.ellipse(30, 9, 29.5f, 8.5f, rgb(0x000000, 60));
        big.ellipse(30, 9, 20, 6, rgb(0x000000, 40));
        set.add("fx/shadow_boss", big.result(), 0.5f, 0.5f);
    }
}

} // namespace

// Adds the whole scenery to the set. The aliases have to stay last: alias() throws when its target
// is not there yet, and add() throws when a name is used twice, so a second call on the same set
// fails.
void addWorld(SpriteSet& set) {
    addGround(set);
    addBuildings(set);
    addRoomWalls(set);
    addFurniture(set);
    addProps(set);
    // Short names the level content already uses for the plain tiles.
    set.alias("ground/grass", "ground/grass_0");
    // Like the other aliases for plain ground, this one points to variant 0, the asphalt without
    // cracks.
    set.alias("ground/asphalt", "ground/asphalt_0");
    set.alias("ground/pavement", "ground/pavement_0");
    set.alias("ground/plaza", "ground/plaza_0");
    set.alias("ground/exit", "world/exit_arrow");
}

} // namespace sg::art
