#include "platform/Input.h"

#include <algorithm>
#include <cmath>

namespace sg {

namespace {
constexpr const char* kKeyNames[] = {"W",     "A",   "S",     "D",     "Up",     "Down",     "Left",
                                     "Right", "Tab", "Enter", "Space", "Escape", "Backspace"};
static_assert(std::size(kKeyNames) == size_t(Input::Key::Count));
constexpr const char* kPadNames[] = {
    "A", "B", "X", "Y", "LB", "RB", "Start", "Back", "DpadUp", "DpadDown", "DpadLeft", "DpadRight"};
static_assert(std::size(kPadNames) == size_t(Input::PadButton::Count));
// Inside this share of the stick's travel a worn stick rests: it is read as centred.
constexpr float kDeadZone = 0.25f;
// Past this share the stick counts as a step in its direction as well.
constexpr float kStickStep = 0.6f;
bool holdsAction(Input::Command c) {
    return c >= Input::Command::Up && c <= Input::Command::Back;
}
} // namespace

void Input::defaultBindings() {
    using C = Command;
    const C keys[] = {C::Up,    C::Left,   C::Down,    C::Right,   C::Up,   C::Down, C::Left,
                      C::Right, C::Weapon, C::Confirm, C::Confirm, C::Menu, C::Back};
    static_assert(std::size(keys) == size_t(Key::Count));
    for (int i = 0; i < int(Key::Count); ++i)
        keyBind_[i] = keys[i];
    const C pad[] = {C::Confirm, C::Back, C::Weapon, C::Weapon, C::Weapon, C::Weapon,
                     C::Menu,    C::Menu, C::Up,     C::Down,   C::Left,   C::Right};
    static_assert(std::size(pad) == size_t(PadButton::Count));
    for (int i = 0; i < int(PadButton::Count); ++i)
        padBind_[i] = pad[i];
    bound_ = true;
}

std::optional<Input::Key> Input::keyNamed(std::string_view name) {
    for (int i = 0; i < int(Key::Count); ++i)
        if (name == kKeyNames[i]) return Key(i);
    return std::nullopt;
}
const char* Input::keyName(Key k) {
    return k < Key::Count ? kKeyNames[int(k)] : "";
}
const char* Input::padButtonName(PadButton b) {
    return b < PadButton::Count ? kPadNames[int(b)] : "";
}
Input::Command Input::keyBinding(Key k) {
    if (!bound_) defaultBindings();
    return k < Key::Count ? keyBind_[int(k)] : Command::None;
}
Input::Command Input::padBinding(PadButton b) {
    if (!bound_) defaultBindings();
    return b < PadButton::Count ? padBind_[int(b)] : Command::None;
}
void Input::bindKey(Key k, Command c) {
    if (!bound_) defaultBindings();
    if (k >= Key::Count || k == Key::Escape) return;
    if (keyHeld_[int(k)]) releaseKey(k); // what it held is let go, not left stuck
    keyBind_[int(k)] = c;
}
void Input::bindPad(PadButton b, Command c) {
    if (!bound_) defaultBindings();
    if (b >= PadButton::Count) return;
    if (padHeld_[int(b)]) releasePad(b);
    padBind_[int(b)] = c;
}

bool Input::action(Command c) {
    return holdsAction(c) && heldBy_[int(c)] != 0;
}
bool Input::actionDown(Command c) {
    return holdsAction(c) && actionDown_[int(c)];
}

void Input::command(Command c, Device d, bool down) {
    command(c, 1u << int(d), d, down);
}

void Input::command(Command c, unsigned bit, Device d, bool down) {
    if (c == Command::None) return;
    unsigned& by = heldBy_[int(c)];
    const bool before = by != 0;
    if (down) {
        if (by & bit) return;
        by |= bit;
    } else {
        if (!(by & bit)) return;
        by &= ~bit;
    }
    const bool now = by != 0;
    if (down) lead_ = d;
    if (c == Command::Menu) {
        if (down && !before) pressEscape();
    } else if (c == Command::Weapon) {
        // The same press as the right mouse button's.
        if (now && !before) press(Secondary);
        if (!now && before) release(Secondary);
    } else if (now && !before) {
        actionDown_[int(c)] = true;
    }
}

void Input::pressKey(Key k) {
    if (k >= Key::Count || keyHeld_[int(k)]) return;
    keyHeld_[int(k)] = true;
    command(keyBinding(k), Device::Keyboard, true);
}
void Input::releaseKey(Key k) {
    if (k >= Key::Count || !keyHeld_[int(k)]) return;
    keyHeld_[int(k)] = false;
    command(keyBinding(k), Device::Keyboard, false);
}
void Input::pressPad(PadButton b) {
    if (b >= PadButton::Count || padHeld_[int(b)]) return;
    padHeld_[int(b)] = true;
    command(padBinding(b), Device::Gamepad, true);
}
void Input::releasePad(PadButton b) {
    if (b >= PadButton::Count || !padHeld_[int(b)]) return;
    padHeld_[int(b)] = false;
    command(padBinding(b), Device::Gamepad, false);
}

void Input::setStick(Vec2 v) {
    // Pushed well over to one side the stick is also that direction, held: it moves a menu's
    // highlight as the d-pad does.
    Command way = Command::None;
    if (std::max(std::abs(v.x), std::abs(v.y)) > kStickStep)
        way = std::abs(v.x) > std::abs(v.y) ? (v.x > 0 ? Command::Right : Command::Left)
                                            : (v.y > 0 ? Command::Up : Command::Down);
    for (Command c : {Command::Up, Command::Down, Command::Left, Command::Right})
        if (c != way) command(c, kStickBit, Device::Gamepad, false);
    command(way, kStickBit, Device::Gamepad, true);

    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    if (!(len > kDeadZone)) {
        stick_ = {};
        return;
    }
    // Rescaled past the dead zone so a gentle push starts from nothing, capped at full travel.
    const float k = std::min(1.0f, (len - kDeadZone) / (1.0f - kDeadZone)) / len;
    stick_ = {v.x * k, v.y * k};
    lead_ = Device::Gamepad;
}

void Input::releaseDevice(Device d) {
    if (d == Device::Keyboard)
        for (int i = 0; i < int(Key::Count); ++i)
            releaseKey(Key(i));
    if (d == Device::Gamepad) {
        for (int i = 0; i < int(PadButton::Count); ++i)
            releasePad(PadButton(i));
        setStick({});
    }
    if (d == Device::Mouse) {
        release(Primary);
        release(Secondary);
    }
}

void Input::beginFrame() {
    down_[0] = down_[1] = false;
    up_[0] = up_[1] = false;
    escapeDown_ = false;
    for (bool& b : actionDown_)
        b = false;
}
void Input::press(Button b) {
    if (!held_[b]) down_[b] = true;
    held_[b] = true;
}
void Input::release(Button b) {
    if (held_[b]) up_[b] = true;
    held_[b] = false;
}
void Input::reset() {
    beginFrame();
    held_[0] = held_[1] = false;
    pointer_ = {};
    inside_ = true;
    for (unsigned& h : heldBy_)
        h = 0;
    for (bool& k : keyHeld_)
        k = false;
    for (bool& p : padHeld_)
        p = false;
    stick_ = {};
    lead_ = Device::Mouse;
}

} // namespace sg
