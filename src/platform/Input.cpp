/*
 * Turns key, pad-button and stick events into commands, and commands into held and just-pressed
 * state. A press finds its command in a table that rebuild makes from the player's choice; command
 * then marks the device as a holder and raises an edge when the first holder arrives. Menu and
 * Weapon end in the escape flag and the secondary button instead. While a capture waits, the next
 * press becomes its result. beginFrame clears the edges, so it has to run before the frame's
 * events are fed.
 */
#include "platform/Input.h"

#include <algorithm>
#include <cmath>

namespace sg {

namespace {
// The keys' names in input scripts and the settings record: stable, whatever SDL calls them.
constexpr const char* kKeyNames[] = {
    "W",         "A",       "S",       "D",      "Up",        "Down",      "Left",       "Right",
    "Tab",       "Enter",   "Space",   "Escape", "Backspace", "B",         "C",          "E",
    "F",         "G",       "H",       "I",      "J",         "K",         "L",          "M",
    "N",         "O",       "P",       "Q",      "R",         "T",         "U",          "V",
    "X",         "Y",       "Z",       "0",      "1",         "2",         "3",          "4",
    "5",         "6",       "7",       "8",      "9",         "LeftShift", "RightShift", "LeftCtrl",
    "RightCtrl", "LeftAlt", "RightAlt"};
// Only the count is checked here; the order has to follow the enum by hand, since a Key is used
// directly as the index.
static_assert(std::size(kKeyNames) == size_t(Input::Key::Count));
constexpr const char* kPadNames[] = {
    "A", "B", "X", "Y", "LB", "RB", "Start", "Back", "DpadUp", "DpadDown", "DpadLeft", "DpadRight"};
static_assert(std::size(kPadNames) == size_t(Input::PadButton::Count));
// Inside this share of the stick's travel a worn stick rests: it is read as centred.
constexpr float kDeadZone = 0.25f;
// Past this share the stick counts as a step in its direction as well.
constexpr float kStickStep = 0.6f;
// Relies on Up to Back standing together in the enum; Menu and Weapon are left out.
bool holdsAction(Input::Command c) {
    return c >= Input::Command::Up && c <= Input::Command::Back;
}
} // namespace

Input::Choice Input::defaultChoice() {
    using K = Key;
    using P = PadButton;
    // In kBindable's order: up, down, left, right, weapon, menu, confirm, back.
    return Choice{{K::W, K::S, K::A, K::D, K::Tab, K::Escape, K::Enter, K::Backspace},
                  {P::DpadUp, P::DpadDown, P::DpadLeft, P::DpadRight, P::X, P::Start, P::A, P::B}};
}

void Input::defaultBindings() {
    choice_ = defaultChoice();
    // Set before rebuild, whose releases look bindings up and could otherwise come back here.
    bound_ = true;
    rebuild();
}

void Input::rebuild() {
    // What is held now was pressed under the old tables: let go, not left stuck.
    for (int i = 0; i < int(Key::Count); ++i)
        releaseKey(Key(i));
    for (int i = 0; i < int(PadButton::Count); ++i)
        releasePad(PadButton(i));
    using C = Command;
    // Cleared only after the releases above, which still need the old tables to find what each key
    // held.
    for (Command& c : keyBind_)
        c = C::None;
    for (Command& c : padBind_)
        c = C::None;
    keyBind_[int(Key::Up)] = C::Up;
    keyBind_[int(Key::Down)] = C::Down;
    keyBind_[int(Key::Left)] = C::Left;
    keyBind_[int(Key::Right)] = C::Right;
    keyBind_[int(Key::Space)] = C::Confirm;
    padBind_[int(PadButton::Y)] = C::Weapon;
    padBind_[int(PadButton::LeftShoulder)] = C::Weapon;
    padBind_[int(PadButton::RightShoulder)] = C::Weapon;
    // Choices are written over the extras: with Space chosen for Weapon, the Confirm set above is
    // replaced. A slot holding Count is skipped.
    for (int a = 0; a < kBindableCount; ++a) {
        if (choice_.key[a] < Key::Count) keyBind_[int(choice_.key[a])] = kBindable[a];
        if (choice_.pad[a] < PadButton::Count) padBind_[int(choice_.pad[a])] = kBindable[a];
    }
    // Last, so no choice can displace them; setChoice stores what it is given without checking for
    // reserved keys.
    keyBind_[int(Key::Escape)] = C::Menu;
    padBind_[int(PadButton::Back)] = C::Menu;
}

Input::Choice Input::choice() {
    if (!bound_) defaultBindings();
    return choice_;
}

void Input::setChoice(const Choice& c) {
    // Each scene start sets the stored choice: a key held across the load stays held.
    if (bound_ && c == choice_) return;
    choice_ = c;
    bound_ = true;
    rebuild();
}

int Input::bindableIndex(Command c) {
    for (int a = 0; a < kBindableCount; ++a)
        if (kBindable[a] == c) return a;
    return -1;
}

namespace {
constexpr const char* kCommandNames[] = {"None",    "Up",   "Down", "Left",  "Right",
                                         "Confirm", "Back", "Menu", "Weapon"};
// Puts v in slot a, and another slot that had v gets a's old value. With W on Up and S on Down,
// choosing S for Up leaves W on Down. When Menu gives up Escape for W, Up would receive Escape, so
// reservedFor turns that into none.
template <class T, class Get> void choose(T* slots, int a, T v, T none, Get reservedFor) {
    const T old = slots[a];
    for (int b = 0; b < Input::kBindableCount; ++b)
        if (b != a && slots[b] == v) slots[b] = reservedFor(b, old) ? none : old;
    slots[a] = v;
}
} // namespace

const char* Input::commandName(Command c) {
    const size_t i = size_t(c);
    return i < std::size(kCommandNames) ? kCommandNames[i] : "";
}

std::optional<Input::Command> Input::commandNamed(std::string_view name) {
    // Starts past None, so the text None gives no command.
    for (size_t i = 1; i < std::size(kCommandNames); ++i)
        if (name == kCommandNames[i]) return Command(i);
    return std::nullopt;
}

std::optional<Input::PadButton> Input::padButtonNamed(std::string_view name) {
    for (int i = 0; i < int(PadButton::Count); ++i)
        if (name == kPadNames[i]) return PadButton(i);
    return std::nullopt;
}

void Input::chooseKey(Command c, Key k) {
    const int a = bindableIndex(c);
    // Count passes, standing for none; anything beyond it or an unbindable command is ignored.
    if (a < 0 || k > Key::Count) return;
    if (!bound_) defaultBindings();
    if (k < Key::Count && reserved(k) && c != Command::Menu) return;
    choose(choice_.key, a, k, Key::Count, [](int b, Key old) {
        return old < Key::Count && reserved(old) && kBindable[b] != Command::Menu;
    });
    rebuild();
}

void Input::choosePad(Command c, PadButton p) {
    const int a = bindableIndex(c);
    if (a < 0 || p > PadButton::Count) return;
    if (!bound_) defaultBindings();
    if (p < PadButton::Count && reserved(p) && c != Command::Menu) return;
    choose(choice_.pad, a, p, PadButton::Count, [](int b, PadButton old) {
        return old < PadButton::Count && reserved(old) && kBindable[b] != Command::Menu;
    });
    rebuild();
}

void Input::beginCapture() {
    capturing_ = true;
    captured_ = {};
}
// Leaves nothing to take, unlike a cancel by Escape, which is reported as done and cancelled.
void Input::cancelCapture() {
    capturing_ = false;
    captured_ = {};
}
Input::Captured Input::takeCaptured() {
    Captured c = captured_;
    // An unfinished wait returns done as false and keeps waiting, so this can be polled each
    // frame.
    if (c.done) captured_ = {};
    return c;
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
bool Input::action(Command c) {
    return holdsAction(c) && heldBy_[int(c)] != 0;
}
bool Input::actionDown(Command c) {
    return holdsAction(c) && actionDown_[int(c)];
}

void Input::command(Command c, Device d, bool down) {
    command(c, 1u << int(d), d, down);
}

// Several devices can hold one command, a bit each: keyboard 2 and gamepad 4 give 6, and letting
// the key go leaves 4, still held. Edges come from the change between zero and non-zero.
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
        // Escape has a press but no release, so letting Menu go only clears its bit.
        if (down && !before) pressEscape();
    } else if (c == Command::Weapon) {
        // The same press as the right mouse button's.
        if (now && !before) press(Secondary);
        if (!now && before) release(Secondary);
    } else if (now && !before) {
        // Stays set until beginFrame even if the release comes in the same frame, so a short tap
        // is seen.
        actionDown_[int(c)] = true;
    }
}

void Input::pressKey(Key k) {
    if (k >= Key::Count || keyHeld_[int(k)]) return;
    if (capturing_) {
        // Taken by the wait, not held: its release finds nothing to let go.
        capturing_ = false;
        captured_.done = true;
        captured_.cancelled = reserved(k);
        if (!reserved(k)) captured_.key = k;
        lead_ = Device::Keyboard;
        return;
    }
    keyHeld_[int(k)] = true;
    command(keyBinding(k), Device::Keyboard, true);
}
void Input::releaseKey(Key k) {
    // A key let go without a recorded press, such as one pressed before a rebuild, does nothing.
    if (k >= Key::Count || !keyHeld_[int(k)]) return;
    keyHeld_[int(k)] = false;
    command(keyBinding(k), Device::Keyboard, false);
}
void Input::pressPad(PadButton b) {
    if (b >= PadButton::Count || padHeld_[int(b)]) return;
    if (capturing_) {
        capturing_ = false;
        captured_.done = true;
        captured_.cancelled = reserved(b);
        if (!reserved(b)) captured_.pad = b;
        lead_ = Device::Gamepad;
        return;
    }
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
    // Above 0.6 on the larger axis counts; an exact tie between the axes goes to up or down.
    if (std::max(std::abs(v.x), std::abs(v.y)) > kStickStep)
        way = std::abs(v.x) > std::abs(v.y) ? (v.x > 0 ? Command::Right : Command::Left)
                                            : (v.y > 0 ? Command::Up : Command::Down);
    // Old directions are let go before the new one is pressed; a centred stick has way None, which
    // releases all four and presses nothing.
    for (Command c : {Command::Up, Command::Down, Command::Left, Command::Right})
        if (c != way) command(c, kStickBit, Device::Gamepad, false);
    command(way, kStickBit, Device::Gamepad, true);

    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    // The negated test also catches a NaN length, and it keeps zero away from the division below.
    if (!(len > kDeadZone)) {
        stick_ = {};
        return;
    }
    // Rescaled past the dead zone so a gentle push starts from nothing, capped at full travel.
    const float k = std::min(1.0f, (len - kDeadZone) / (1.0f - kDeadZone)) / len;
    // For (0.5, 0) the length becomes 0.25 / 0.75, about 0.33; for (1, 1) it is capped, giving
    // about 0.71 on each axis.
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
        // Lets go the direction the stick held; being centred, it returns before taking the lead.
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
    // A press and release in one frame leave both edges set and the button not held.
    if (held_[b]) up_[b] = true;
    held_[b] = false;
}
// The player's choice and the tables made from it stay; only the state of the devices and the
// capture is cleared.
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
    capturing_ = false;
    captured_ = {};
}

} // namespace sg
