/*
 * Renders PNG contact sheets from a finished sprite set so the art can be judged by eye.
 * writePreviews drives everything: it makes the directory, draws a sample street, plots the sounds
 * as spectrograms, lists sprites by name prefix and then lines up assembled roles. Each sheet is
 * an Image painted back to front and handed to save, so the order of the put and figure calls
 * decides what overlaps what. Sprites are looked up by name, so renaming one in the generators
 * means changing the strings here too.
 */
#include "Preview.h"

#include "Canvas.h"
#include "Compose.h"
#include "PixelFont.h"
#include "Png.h"
#include "Sounds.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace sg::art {

namespace {

// The stream is a temporary that dies at the end of the statement, so the file is closed before
// save returns. Binary mode keeps Windows from expanding the newline bytes inside the PNG data.
void save(const Image& img, const std::filesystem::path& file) {
    std::vector<uint8_t> png = encodePng(img);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

using Parts = RoleParts;

void put(Image& sheet, const SpriteSet& set, const std::string& name, float x, float y) {
    placeSprite(sheet, set, name, x, y);
}

void figure(Image& sheet, const SpriteSet& set, const Parts& p, float fx, float fy) {
    composeRole(sheet, set, p, fx, fy);
}

// A patch of town: tiles, buildings of every kind, props and a few roles.
void town(const SpriteSet& set, const std::filesystem::path& file) {
    const int T = 100;
    Image sheet(16 * T, 10 * T);
    // Each cell starts as one of four grass variants and the tests below overwrite that choice, so
    // the last match wins. Cell (1, 0) gives 7 % 4 = 3 and cell (1, 1) gives 10 % 4 = 2, so
    // neighbours differ. Rows 3 to 7 become the street with its kerbs, and the bottom right corner
    // becomes plaza.
    for (int ty = 0; ty < 10; ++ty)
        for (int tx = 0; tx < 16; ++tx) {
            std::string t = "ground/grass_" + std::to_string((tx * 7 + ty * 3) % 4);
            if (ty == 4) t = tx % 4 == 1 ? "ground/crossing_h" : "ground/street_edge_n";
            if (ty == 5) t = "ground/street_h";
            if (ty == 6) t = tx == 5 ? "ground/manhole" : "ground/street_edge_s";
            if (ty == 3) t = "ground/curb_s";
            if (ty == 7) t = "ground/curb_n";
            if (tx >= 13 && ty >= 8) t = "ground/plaza_" + std::to_string(tx % 3);
            // Adding half a tile gives the centre of the cell: tile (2, 1) is placed at (250,
            // 150).
            put(sheet, set, t, tx * T + 50.0f, ty * T + 50.0f);
        }
    // Buildings stand with their footprint centre on the plot.
    const char* top[] = {"building/Houses/_2x3_0", "building/Hospital/_2x3_0",
                         "building/Police/_2x3_0", "building/GunShop/_2x3_0",
                         "building/School/_2x3_0", "building/Restaurant/_2x3_0",
                         "building/Shop/_2x3_0",   "building/NotEnter/_2x3_0"};
    // Eight plots of 200 pixels fill the 1600 pixel width, with centres from 100 to 1500.
    for (int i = 0; i < 8; ++i)
        put(sheet, set, top[i], 100 + i * 200.0f, 150);
    const char* bottom[] = {"building/Houses/_4x6_0", "building/Hospital/_4x6_0",
                            "building/School/_4x6_0"};
    for (int i = 0; i < 3; ++i)
        put(sheet, set, bottom[i], 250 + i * 420.0f, 1000);
    put(sheet, set, "prop/car_0", 300, 520);
    put(sheet, set, "prop/car_wreck", 900, 580);
    put(sheet, set, "prop/tree_0", 1480, 980);
    put(sheet, set, "prop/tree_1", 1380, 860);
    put(sheet, set, "prop/lamp_post", 620, 390);
    put(sheet, set, "prop/hydrant", 700, 385);
    put(sheet, set, "prop/barrier", 1100, 470);
    put(sheet, set, "prop/cone", 1160, 490);
    put(sheet, set, "prop/bush", 1500, 760);
    // Parts is filled by position: head, body, leg, two arms, then the held weapon. Slots a role
    // does not use get an empty name.
    Parts a{"prof/Police/head", "prof/Police/body", "prof/Police/leg", "", "", "prof/Police/melee"};
    figure(sheet, set, a, 520, 520);
    Parts z{"zombie/male/head_day_1", "zombie/male/body_1",  "zombie/male/leg_1",
            "zombie/male/arm_1_1",    "zombie/male/arm_2_1", ""};
    figure(sheet, set, z, 760, 560);
    figure(
        sheet, set,
        {"survivor/female/head_2", "survivor/female/body_3", "survivor/female/leg_1", "", "", ""},
        560, 580);
    save(sheet, file);
}

// Every sprite whose name starts with prefix, in rows on a neutral background.
void sheetOf(const SpriteSet& set, const std::string& prefix, int zoom,
             const std::filesystem::path& file) {
    // Width before enlargement. The sheet is scaled by zoom at the end, so zoom 2 lays out in 700
    // pixels and still saves 1400 wide.
    const int W = 1400 / zoom;
    std::vector<const Sprite*> list;
    // Searching backwards from position 0 can match at the very start alone, which makes this a
    // prefix test. The list holds pointers, so the set has to stay alive and unchanged until the
    // blits are done.
    for (const Sprite& s : set.sprites())
        if (s.name.rfind(prefix, 0) == 0) list.push_back(&s);
    int x = 4, y = 4, rowH = 0;
    std::vector<std::pair<int, int>> pos;
    for (const Sprite* s : list) {
        // Simple shelf packing: a sprite that would cross the right edge opens a new row below the
        // tallest one so far. At W = 700, x = 650 and width 60 reach 710, so the sprite wraps to x
        // = 4.
        if (x + s->image.width() > W) {
            x = 4;
            y += rowH + 6;
            rowH = 0;
        }
        pos.emplace_back(x, y);
        x += s->image.width() + 6;
        rowH = std::max(rowH, s->image.height());
    }
    // The last row has not been added to y yet, hence the extra rowH. With no matching sprite this
    // still gives a valid sheet 8 pixels high.
    Image sheet(W, y + rowH + 4);
    // A checkerboard of 8 pixel squares in two close greys, so transparent areas can be told from
    // grey paint.
    for (int yy = 0; yy < sheet.height(); ++yy)
        for (int xx = 0; xx < W; ++xx)
            sheet.set(xx, yy, ((xx / 8 + yy / 8) % 2) ? rgb(0x8a8a90) : rgb(0x9a9aa0));
    // pos was filled in the same order as list, so one index serves both.
    for (size_t i = 0; i < list.size(); ++i)
        blit(sheet, list[i]->image, pos[i].first, pos[i].second);
    save(zoom > 1 ? scaled(sheet, zoom) : sheet, file);
}

// Spectrograms of every sound (time to the right, 0 to 11 kHz upwards), to look at what cannot
// be listened to here.
void spectrograms(const std::filesystem::path& file) {
    const std::vector<Sound> sounds = makeSounds();
    const int bins = 96, rowH = bins + 14, cellW = 280, perRow = 5, W = cellW * perRow;
    // Rounds up so a partly filled last row still gets space: 11 sounds need (11 + 4) / 5 = 3
    // rows.
    const int rows = (static_cast<int>(sounds.size()) + perRow - 1) / perRow;
    Image sheet(W, rows * rowH);
    for (Rgba& c : sheet.pixels())
        c = rgb(0x101018);
    // Counts sounds, not rows. Sound 7 lands in column 7 % 5 = 2 of grid row 7 / 5 = 1.
    int row = 0;
    for (const Sound& snd : sounds) {
        const int frameLen = 512;
        // Frames start 256 samples apart and span 512, so neighbours overlap by half. The minimum
        // of 1 keeps very short sounds visible and the division by cols below valid.
        const int frames = std::max(1, static_cast<int>(snd.samples.size()) / 256);
        const int cols = std::min(cellW - 10, frames);
        const int ox = (row % perRow) * cellW, oy = (row / perRow) * rowH;
        Canvas label(cellW, 9);
        drawText(label, 2, 1, snd.name, rgb(0xd8d8d8));
        blit(sheet, label.image(), ox, oy);
        for (int c = 0; c < cols; ++c) {
            // Long sounds are thinned to fit the cell: with 540 frames and 270 columns, column 100
            // shows frame 200, which starts at sample 51200.
            int start = static_cast<int>(static_cast<long>(c) * frames / cols) * 256;
            for (int b = 0; b < bins; ++b) {
                // f is in cycles per sample, taken at the middle of the bin, so the 96 bins spread
                // evenly from 0 to 0.5, half the sample rate. This is a plain Fourier sum per bin,
                // slow but without need of an FFT.
                double re = 0, im = 0, f = (b + 0.5) / bins * 0.5;
                for (int i = 0; i < frameLen && start + i < static_cast<int>(snd.samples.size());
                     ++i) {
                    // A Hann window fades the frame at both ends, which keeps the cut edges from
                    // smearing energy across all bins.
                    double w = 0.5 - 0.5 * std::cos(6.2831853 * i / frameLen);
                    double v = snd.samples[start + i] * w;
                    re += v * std::cos(6.2831853 * f * i);
                    im -= v * std::sin(6.2831853 * f * i);
                }
                // The small constant keeps the logarithm finite: pure silence comes out at -120
                // dB.
                double db = 20 * std::log10(std::sqrt(re * re + im * im) + 1e-6);
                // Maps -30 dB to 0 and +40 dB to 1, clamping what lies outside. The colour then
                // runs through two ramps that meet at t = 0.5, or +5 dB.
                float t = static_cast<float>(std::clamp((db + 30) / 70, 0.0, 1.0));
                Rgba col = t < 0.5f ? mix(rgb(0x101018), rgb(0xa02060), t * 2)
                                    : mix(rgb(0xa02060), rgb(0xffe080), t * 2 - 1);
                // Flips the axis so low frequencies sit at the bottom: bin 95 is drawn at oy + 10,
                // just under the 9 pixel label, and bin 0 at oy + 105.
                sheet.set(ox + 5 + c, oy + 10 + bins - 1 - b, col);
            }
        }
        ++row;
    }
    save(sheet, file);
}

} // namespace

void writePreviews(const SpriteSet& set, const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    town(set, dir / "preview_town.png");
    spectrograms(dir / "sheet_sounds.png");
    for (const char* p : {"ui/", "story/", "item/", "hand/", "fx/", "corpse/", "room/", "prop/",
                          "ground/", "world/"}) {
        std::string n = p;
        // Drops the trailing slash for the file name, while sheetOf still gets the prefix with it,
        // so "ui/" cannot match a longer folder name.
        n.pop_back();
        sheetOf(set, p, n == "story" || n == "room" || n == "prop" || n == "ground" ? 1 : 2,
                dir / ("sheet_" + n + ".png"));
    }
    const Rgba bg = rgb(0x5a8f3a);
    {
        Image sheet(1400, 900);
        Canvas(sheet).image();
        for (Rgba& c : sheet.pixels())
            c = bg;
        const char* profs[] = {"Cook",        "Doctor",  "Nurse",     "Police",       "Soldier",
                               "Express",     "Homeboy", "OldHunter", "CKS",          "Strong",
                               "StrongBlack", "Knight",  "HammerMan", "MachineGunner"};
        // One column per profession, 95 pixels apart, with four rows: armed, hit, then the day and
        // night zombie forms.
        for (int i = 0; i < 14; ++i) {
            std::string b = std::string("prof/") + profs[i] + "/";
            float x = 50 + i * 95.0f;
            figure(sheet, set, {b + "head", b + "body", b + "leg", "", "", b + "melee"}, x, 120);
            figure(sheet, set, {b + "head_hit", b + "body", b + "leg", "", "", ""}, x, 240);
            figure(sheet, set,
                   {b + "z_head_day", b + "z_body", b + "z_leg", b + "z_arm_1", b + "z_arm_2", ""},
                   x, 360);
            figure(
                sheet, set,
                {b + "z_head_night", b + "z_body", b + "z_leg", b + "z_arm_1", b + "z_arm_2", ""},
                x, 480);
        }
        for (int i = 0; i < 8; ++i) {
            // There are eight heads and bodies here but legs are taken modulo 6, so figures 6 and
            // 7 reuse legs 0 and 1.
            std::string n = std::to_string(i), l = std::to_string(i % 6);
            float x = 50 + i * 80.0f;
            figure(sheet, set,
                   {"survivor/male/head_" + n, "survivor/male/body_" + n, "survivor/male/leg_" + l,
                    "", "", ""},
                   x, 600);
            figure(sheet, set,
                   {"survivor/female/head_" + n, "survivor/female/body_" + n,
                    "survivor/female/leg_" + l, "", "", ""},
                   x + 680, 600);
            figure(sheet, set,
                   {"zombie/male/head_day_" + n, "zombie/male/body_" + n, "zombie/male/leg_" + l,
                    "zombie/male/arm_1_" + n, "zombie/male/arm_2_" + n, ""},
                   x, 720);
            figure(sheet, set,
                   {"zombie/female/head_night_" + n, "zombie/female/body_" + n,
                    "zombie/female/leg_" + l, "zombie/female/arm_1_" + n,
                    "zombie/female/arm_2_" + n, ""},
                   x + 680, 720);
        }
        for (int i = 0; i < 4; ++i) {
            // The large survivors cycle three leg sprites over four figures. The last Parts value,
            // 1.3, is the scale.
            std::string n = std::to_string(i), l = std::to_string(i % 3);
            figure(sheet, set,
                   {"survivor/big/male/head_" + n, "survivor/big/male/body_" + n,
                    "survivor/big/male/leg_" + l, "", "", "", 1.3f},
                   60 + i * 90.0f, 870);
            figure(sheet, set,
                   {"survivor/big/female/head_" + n, "survivor/big/female/body_" + n,
                    "survivor/big/female/leg_" + l, "", "", "", 1.3f},
                   420 + i * 90.0f, 870);
        }
        put(sheet, set, "dog/stand", 800, 860);
        put(sheet, set, "dog/walk_0", 880, 860);
        put(sheet, set, "dog/attack", 960, 860);
        put(sheet, set, "dog/dead", 1040, 860);
        put(sheet, set, "ui/help_sign_0", 1120, 830);
        save(sheet, dir / "preview_roles.png");
        // The three crops tile the 1400 by 900 sheet: two halves 490 high, enlarged twice, and the
        // remaining 410 rows at full width.
        save(scaled(crop(sheet, 0, 0, 700, 490), 2), dir / "zoom_roles_a.png");
        save(scaled(crop(sheet, 700, 0, 700, 490), 2), dir / "zoom_roles_b.png");
        save(scaled(crop(sheet, 0, 490, 1400, 410), 1), dir / "zoom_roles_c.png");
    }
    {
        Image sheet(1400, 500);
        for (Rgba& c : sheet.pixels())
            c = bg;
        const std::pair<const char*, float> specials[] = {
            {"zombie/elite/Brute/", 1.35f},     {"zombie/elite/Runner/", 1.0f},
            {"zombie/elite/Toxic/", 1.1f},      {"zombie/elite/Armored/", 1.15f},
            {"zombie/spitter/", 1.15f},         {"zombie/boss/Butcher/", 2.3f},
            {"zombie/boss/Abomination/", 2.8f}, {"zombie/boss/Colossus/", 2.5f}};
        float x = 60;
        for (auto [b, sc] : specials) {
            std::string s = b;
            figure(sheet, set,
                   {s + "head_day", s + "body", s + "leg", s + "arm_1", s + "arm_2", "", sc}, x,
                   470);
            figure(sheet, set,
                   {s + "head_night", s + "body", s + "leg", s + "arm_1", s + "arm_2", "", sc}, x,
                   200);
            // The step grows with the scale so large bosses do not cover their neighbours: the
            // Brute at 1.35 advances 40 + 81 = 121, putting the Runner at x = 181.
            x += 40 + 60 * sc;
        }
        save(sheet, dir / "preview_specials.png");
    }
}

} // namespace sg::art
