#pragma once
// The windowed run: the game in a window with sound, at the real frame time.
#include "app/Runner.h"

namespace sg {

// Opens the window on the first scene and runs until the window closes (or the --frames /
// --seconds limit); --screenshot writes the last frame as a PNG. Exits non-zero, naming the
// package to install, when no Chinese font is found.
int runWindowed(const RunOptions& o);

} // namespace sg
