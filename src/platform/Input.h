#pragma once
// Keyboard and pointer state for the current frame, filled by the desktop front end from SDL
// events or by the headless runner's input script.
#include "platform/base/Math.h"

namespace sg {

class Input {
  public:
    enum Button { Primary = 0, Secondary = 1 };
    static Vec2 pointerPosition() { return pointer_; } // screen pixels, y down
    static bool button(Button b) { return held_[b]; }
    static bool buttonDown(Button b) { return down_[b]; }
    static bool buttonUp(Button b) { return up_[b]; }
    static bool escapeDown() { return escapeDown_; }
    static bool pointerInside() { return inside_; }

    // Front-end side: call beginFrame before feeding the frame's events.
    static void beginFrame();
    static void setPointer(Vec2 screen) { pointer_ = screen; }
    static void setPointerInside(bool inside) { inside_ = inside; }
    static void press(Button b);
    static void release(Button b);
    static void pressEscape() { escapeDown_ = true; }
    static void reset();

    // All of the above at once: a replay records it each frame and puts it back. New input
    // state belongs here too (and in the replay's channels, app/Replay.cpp).
    struct State {
        Vec2 pointer{};
        bool held[2] = {false, false}, down[2] = {false, false}, up[2] = {false, false};
        bool escapeDown = false, inside = true;
    };
    static State state() {
        return {pointer_,         {held_[0], held_[1]}, {down_[0], down_[1]},
                {up_[0], up_[1]}, escapeDown_,          inside_};
    }
    static void setState(const State& s) {
        pointer_ = s.pointer;
        for (int b = 0; b < 2; ++b) {
            held_[b] = s.held[b];
            down_[b] = s.down[b];
            up_[b] = s.up[b];
        }
        escapeDown_ = s.escapeDown;
        inside_ = s.inside;
    }

  private:
    static inline Vec2 pointer_{};
    static inline bool held_[2] = {false, false};
    static inline bool down_[2] = {false, false};
    static inline bool up_[2] = {false, false};
    static inline bool escapeDown_ = false;
    static inline bool inside_ = true;
};

} // namespace sg
