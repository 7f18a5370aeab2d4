#pragma once
// The game window: opening it, its events, resolutions, window mode, the quality preset and
// quitting. Without an open window (headless runs, tests) the calls are accepted, remembered
// and answered with a fixed list of resolutions, so settings code runs the same everywhere.
#include <string>
#include <vector>

namespace sg {

struct Resolution {
    int width = 0, height = 0, refreshRate = 0;
    bool operator==(const Resolution&) const = default;
};

struct DisplayOptions {
    int width = 1280, height = 720;
    std::string title = "Stragglers";
    bool vsync = true;
    bool fullScreen = false;
    std::string icon; // a PNG; empty or unreadable: the system's default icon
};

class Display {
  public:
    // Opens the window and its renderer and hides the system cursor.
    static bool open(const DisplayOptions& o, std::string& error);
    static void close();
    static bool isOpen();

    // Feeds the pending window events into Input (call after Input::beginFrame). F11 and
    // Alt+Enter switch between the window and full screen.
    static void pumpEvents();
    // Whether the window lost the keyboard focus since the last call.
    static bool takeFocusLost();
    static void present();
    static std::string rendererName();
    // Writes what has been drawn since the last present as a PNG.
    static bool saveScreenshot(const std::string& path, std::string& error);

    // Ascending by width, then height, then refresh rate, as the device offers them.
    static std::vector<Resolution> resolutions();
    static Resolution currentResolution();
    static void setResolution(int width, int height, bool fullScreen);
    static bool fullScreen();
    // Full screen at the desktop's resolution, or back to the window as it was.
    static void setFullScreen(bool on);
    // Accepted and remembered; the drawing looks the same at every level.
    static int quality();
    static void setQuality(int level);

    // The window closes after the current frame (the menu's exit button, the close box).
    static void quit();
    static bool quitRequested();
    // The display's refresh rate, 60 when unknown: the pace of a run without vsync.
    static int refreshRate();
};

} // namespace sg
