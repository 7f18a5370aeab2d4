/*
 * Gives the drawing code named compile-time colours, grouped by what they paint. Nearly all are
 * built by passing a hex literal to rgb(), so retuning a shade here changes it wherever the name
 * is used. Related shades sit side by side as base, dark and light variants, and a change to one
 * usually needs its neighbours checked to keep the contrast.
 */
#pragma once
// The shared colours, so characters, town and interface agree with each other.
#include "Image.h"

namespace sg::art::pal {

// Value-initialised instead of going through rgb(), so it takes whatever Rgba's own defaults are.
constexpr Rgba clear{};
constexpr Rgba ink = rgb(0x1d1a26);
constexpr Rgba white = rgb(0xf4f1ea);
constexpr Rgba offWhite = rgb(0xdcd8cc);
// Slightly lighter than ink in each channel: 0x24, 0x22, 0x2b against 0x1d, 0x1a, 0x26.
constexpr Rgba black = rgb(0x24222b);

// Skin tones, light to dark.
constexpr Rgba skin[4] = {rgb(0xf2c8a0), rgb(0xe0a878), rgb(0xb57a52), rgb(0x7a4b32)};
// Hair.
constexpr Rgba hairBlack = rgb(0x2a2430), hairBrown = rgb(0x6b4226), hairBlonde = rgb(0xe3bd5a),
               hairRed = rgb(0xb14a2a), hairGrey = rgb(0xa6a4ab), hairPink = rgb(0xf08cb8),
               hairAuburn = rgb(0x8a3b22);

// Cloth.
constexpr Rgba red = rgb(0xc23b2e), darkRed = rgb(0x8a2424), blue = rgb(0x3a6ea5),
               navy = rgb(0x2c3e66), policeBlue = rgb(0x2f5aa8), green = rgb(0x4e8a3a),
               olive = rgb(0x6b7335), yellow = rgb(0xe3b43a), orange = rgb(0xe07a2a),
               purple = rgb(0x7a4a9a), teal = rgb(0x2f8f8a), grey = rgb(0x7f8790),
               darkGrey = rgb(0x4a4e57), brown = rgb(0x7a5230), khaki = rgb(0xb5a36a),
               denim = rgb(0x4a6fa0), pink = rgb(0xe07aa0), cream = rgb(0xeadfc0),
               steel = rgb(0xb8c0c8), gold = rgb(0xf0c850);

// Zombie skin and eyes.
constexpr Rgba zombieSkin = rgb(0x8fae6a), zombieNightSkin = rgb(0x6f8c84);
constexpr Rgba zombieEye = rgb(0xe8e2a8), glowRed = rgb(0xff3b2f), glowCore = rgb(0xffe08a);
// Ordered by the red channel: 0x5a dark, 0x8a base, 0xc4 bright.
constexpr Rgba blood = rgb(0x8a1a1a), bloodBright = rgb(0xc42424), bloodDark = rgb(0x5a1010);

// Town.
constexpr Rgba grass = rgb(0x5a8f3a), grassDark = rgb(0x497a30), grassLight = rgb(0x72a648);
constexpr Rgba asphalt = rgb(0x4a4a52), asphaltDark = rgb(0x3e3e46), laneYellow = rgb(0xe6c24a);
constexpr Rgba pavement = rgb(0xa9a49a), pavementDark = rgb(0x8f8a80);
constexpr Rgba plaza = rgb(0xcbb896), plazaDark = rgb(0xae9b7a);

// Interface.
constexpr Rgba uiDark = rgb(0x23202b), uiPanel = rgb(0x3a3545), uiEdge = rgb(0x6b6478),
               uiLight = rgb(0xcfc6b0), uiAccent = rgb(0xe8b04a), uiGreen = rgb(0x5cc05a),
               uiRed = rgb(0xd84a3a);

} // namespace sg::art::pal
