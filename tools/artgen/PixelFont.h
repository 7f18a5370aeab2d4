#pragma once
// A 5x7 pixel font (capitals, digits, a few signs) for the title and the badges. Interface texts
// proper are drawn by the game with its own fonts, since they are localised.
#include "Canvas.h"

#include <string_view>

namespace sg::art {

// Width in pixels of the text at the given glyph scale (one pixel of spacing between glyphs).
int textWidth(std::string_view text, int scale = 1);
// Draws text with its top-left corner at (x, y); unknown characters are left blank.
void drawText(Canvas& cv, int x, int y, std::string_view text, Rgba c, int scale = 1);

} // namespace sg::art
