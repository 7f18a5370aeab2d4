#pragma once
// Player input on a timeline for headless runs: one event a line, "<seconds> <event> [args]".
// Pointer: hold X Y | hold NAME | move X Y | move NAME | release | click X Y | rclick |
// press NAME. Keyboard: key NAME (a tap), keydown NAME, keyup NAME, with the names W A S D Up
// Down Left Right Tab Enter Space Escape Backspace. Gamepad: pad NAME, paddown NAME, padup NAME (A
// B X Y LB RB Start Back DpadUp DpadDown DpadLeft DpadRight) and stick X Y (the left stick, -1 to
// 1, y up; "stick 0 0" lets go).
#include "platform/base/Math.h"

#include <optional>
#include <string>
#include <vector>

namespace sg {

class Camera;

struct InputEvent {
    enum Kind {
        Hold,
        Move,
        Release,
        Click,
        RClick,
        Key,
        KeyDown,
        KeyUp,
        Pad,
        PadDown,
        PadUp,
        Stick,
        Press
    } kind;
    double time = 0;
    Vec2 world{};
    int line = 0;
    std::string name; // press, and hold or move onto an entity: by name or path
    int code = 0;     // a key's or a pad button's number (Input::Key, Input::PadButton)
};

class InputScript {
  public:
    // Parses a script; a malformed line fills error with its line number.
    static std::optional<InputScript> parse(const std::string& text, std::string& error);
    // Applies the events due at run time t to the input state (before the frame runs).
    void apply(double t);
    // Adds an event at the end of the timeline (the bot's, due now).
    void push(InputEvent e) { events_.push_back(std::move(e)); }
    // Where "press NAME" points: the middle of the entity's collider (what picking hits),
    // or its position when it has none; nullopt when there is no such entity.
    std::optional<Vec2> pressPoint(const std::string& name);

  private:
    std::vector<InputEvent> events_;
    size_t next_ = 0;
    bool following_ = false;
    // The point is an interface one (a menu button): it is seen through "UICamera".
    bool onInterface_ = false;
    Camera* camera() const;
    Vec2 target_{};
    bool releasePrimary_ = false;
    bool releaseSecondary_ = false;
    std::vector<InputEvent> releaseKeys_; // "key" and "pad" taps let go in the next frame
};

} // namespace sg
