/*
 * Answers questions about the screen through replaceable callbacks, each with its own fallback, so
 * a backend may fill in only some of them. Each change is logged first, then handed to the backend
 * or, without an apply callback, used to set the size Screen reports.
 */
#include "platform/DisplayModes.h"

#include "platform/Rendering.h"

namespace sg {

namespace {
DisplayModes::Backend& backend() {
    static DisplayModes::Backend b;
    return b;
}
std::vector<DisplayModes::Applied>& log() {
    static std::vector<DisplayModes::Applied> l;
    return l;
}
} // namespace

std::vector<DisplayMode> DisplayModes::supported() {
    if (backend().supported) return backend().supported();
    return {{1920, 1080, 60}, {1280, 720, 60}, {1024, 768, 60}, {800, 600, 60}};
}

DisplayMode DisplayModes::current() {
    if (backend().current) return backend().current();
    return {Screen::width(), Screen::height(), 60};
}

// Without a callback the last logged change decides, so clearLog also turns the answer back to
// false.
bool DisplayModes::fullScreen() {
    if (backend().fullScreen) return backend().fullScreen();
    return !log().empty() && log().back().fullScreen;
}

void DisplayModes::apply(DisplayMode mode, bool fullScreen) {
    log().push_back({mode, fullScreen});
    if (backend().apply)
        backend().apply(mode, fullScreen);
    else
        Screen::setSize(mode.width, mode.height);
}

void DisplayModes::setBackend(Backend b) {
    backend() = std::move(b);
}

void DisplayModes::resetBackend() {
    backend() = {};
}

const std::vector<DisplayModes::Applied>& DisplayModes::appliedLog() {
    return log();
}

void DisplayModes::clearLog() {
    log().clear();
}

} // namespace sg
