/*
 * Answers the game's questions about screen modes from the window, through lambdas that convert
 * between Display's Resolution and game code's DisplayMode.
 */
#include "app/Runner.h"

#include "platform/DisplayModes.h"
#include "platform/sdl/Display.h"

namespace sg {

// Game code asks the screen through DisplayModes; the window layer answers.
void connectDisplayModes() {
    DisplayModes::Backend b;
    b.supported = [] {
        std::vector<DisplayMode> out;
        for (const Resolution& r : Display::resolutions())
            out.push_back({r.width, r.height, r.refreshRate});
        return out;
    };
    b.current = [] {
        Resolution r = Display::currentResolution();
        return DisplayMode{r.width, r.height, r.refreshRate};
    };
    b.fullScreen = [] { return Display::fullScreen(); };
    b.apply = [](DisplayMode m, bool fullScreen) {
        // Only the size and the full-screen choice go to the window; the mode's refresh rate is
        // not passed on.
        Display::setResolution(m.width, m.height, fullScreen);
    };
    DisplayModes::setBackend(std::move(b));
}

} // namespace sg
