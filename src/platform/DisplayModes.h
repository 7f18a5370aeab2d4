#pragma once
// What game code may know and ask of the screen's modes: the resolutions the device offers, the
// current one, and a change of resolution and window mode. The executable connects it to the
// window layer; until then (in tests) a fixed list answers and changes are only remembered
// (a window until a change asks for full screen).
#include <cstdint>
#include <functional>
#include <vector>

namespace sg {

struct DisplayMode {
    int32_t width = 0, height = 0, refreshRate = 0;
    bool operator==(const DisplayMode&) const = default;
};

class DisplayModes {
  public:
    static std::vector<DisplayMode> supported();
    static DisplayMode current();
    // Whether the game fills the screen; a window otherwise.
    static bool fullScreen();
    static void apply(DisplayMode mode, bool fullScreen);

    struct Backend {
        std::function<std::vector<DisplayMode>()> supported;
        std::function<DisplayMode()> current;
        std::function<bool()> fullScreen;
        std::function<void(DisplayMode, bool)> apply;
    };
    static void setBackend(Backend b);
    static void resetBackend();

    // The last change asked for, for reports and tests.
    struct Applied {
        DisplayMode mode;
        bool fullScreen = false;
    };
    static const std::vector<Applied>& appliedLog();
    static void clearLog();
};

} // namespace sg
