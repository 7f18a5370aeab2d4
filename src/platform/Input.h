#pragma once
// Keyboard, gamepad and pointer state for the current frame, filled by the desktop front end
// from SDL events or by the headless runner's input script.
//
// Game code reads the pointer and its two buttons. The keyboard and the gamepad come in as
// commands (steer up, confirm, back, the menu, the weapon) through binding tables; the game
// turns steering and confirming into pointer moves and primary-button holds, so every
// component reads one input whatever device leads (game/PointerDriver).
#include "platform/base/Math.h"

#include <iterator>
#include <optional>
#include <string_view>

namespace sg {

class Input {
  public:
    enum Button { Primary = 0, Secondary = 1 };
    // Which device the player last used: the cursor shows it, menus highlight for it.
    enum class Device { Mouse = 0, Keyboard = 1, Gamepad = 2 };
    // The keys the game knows, by place on a US keyboard (W is the key left of E everywhere).
    enum class Key {
        W,
        A,
        S,
        D,
        Up,
        Down,
        Left,
        Right,
        Tab,
        Enter,
        Space,
        Escape,
        Backspace,
        // The rest a player may bind; new keys go last, so a key's number keeps its meaning.
        B,
        C,
        E,
        F,
        G,
        H,
        I,
        J,
        K,
        L,
        M,
        N,
        O,
        P,
        Q,
        R,
        T,
        U,
        V,
        X,
        Y,
        Z,
        Num0,
        Num1,
        Num2,
        Num3,
        Num4,
        Num5,
        Num6,
        Num7,
        Num8,
        Num9,
        LeftShift,
        RightShift,
        LeftCtrl,
        RightCtrl,
        LeftAlt,
        RightAlt,
        Count
    };
    enum class PadButton {
        A,
        B,
        X,
        Y,
        LeftShoulder,
        RightShoulder,
        Start,
        Back,
        DpadUp,
        DpadDown,
        DpadLeft,
        DpadRight,
        Count
    };
    // What a key or a pad button does. Up to Back they are held actions; Menu is Escape's
    // press (the game menu, closing a panel); Weapon is the secondary button's.
    enum class Command { None, Up, Down, Left, Right, Confirm, Back, Menu, Weapon };

    static Vec2 pointerPosition() { return pointer_; } // screen pixels, y down
    static bool button(Button b) { return held_[b]; }
    static bool buttonDown(Button b) { return down_[b]; }
    static bool buttonUp(Button b) { return up_[b]; }
    static bool escapeDown() { return escapeDown_; }
    static bool pointerInside() { return inside_; }

    // Held and just-pressed actions, from any device (Up ... Back).
    static bool action(Command c);
    static bool actionDown(Command c);
    // The gamepad's left stick, each axis -1 to 1, y up; zero inside the dead zone.
    static Vec2 stick() { return stick_; }
    static Device lead() { return lead_; }

    static std::optional<Key> keyNamed(std::string_view name);
    static const char* keyName(Key k);
    static const char* padButtonName(PadButton b);
    static Command keyBinding(Key k);
    static Command padBinding(PadButton b);
    // Back to the default choice of keys and buttons (below) and the tables made from it.
    static void defaultBindings();

    // The player's choice: one key and one pad button for each action they may bind. The
    // tables above are made from it, over fixed extras (the arrows steer, Space confirms,
    // Escape and the pad's Back open the menu, Y and the shoulders switch weapons) that a
    // chosen key or button takes over. Key::Count and PadButton::Count stand for none.
    static constexpr Command kBindable[] = {Command::Up,      Command::Down,   Command::Left,
                                            Command::Right,   Command::Weapon, Command::Menu,
                                            Command::Confirm, Command::Back};
    static constexpr int kBindableCount = int(std::size(kBindable));
    struct Choice {
        Key key[kBindableCount];
        PadButton pad[kBindableCount];
        bool operator==(const Choice&) const = default;
    };
    static Choice defaultChoice();
    static Choice choice();
    static void setChoice(const Choice& c);
    // Index into kBindable; -1 for a command a player cannot bind.
    static int bindableIndex(Command c);
    static const char* commandName(Command c);
    static std::optional<Command> commandNamed(std::string_view name);
    static std::optional<PadButton> padButtonNamed(std::string_view name);
    // Escape and the pad's Back cancel a wait for a key, and always open the menu, so a player
    // cannot bind themselves out of it: only the menu may have them.
    static bool reserved(Key k) { return k == Key::Escape; }
    static bool reserved(PadButton b) { return b == PadButton::Back; }
    // Gives the action this key (or button). An action that had it takes the action's old
    // one instead, so no key is ever chosen twice; one that would take a reserved key has none.
    static void chooseKey(Command c, Key k);
    static void choosePad(Command c, PadButton b);

    // Waiting for the next key or pad button (the options panel's controls): that press does
    // nothing else, and Escape or the pad's Back cancels. The result stays until taken.
    struct Captured {
        bool done, cancelled; // value-initialised: {} is nothing yet
        std::optional<Key> key;
        std::optional<PadButton> pad;
    };
    static void beginCapture();
    static void cancelCapture();
    static bool capturing() { return capturing_; }
    static Captured takeCaptured();

    // Front-end side: call beginFrame before feeding the frame's events.
    static void beginFrame();
    static void setPointer(Vec2 screen) { pointer_ = screen; }
    // A real move of the mouse: the mouse leads again.
    static void movePointer(Vec2 screen) {
        pointer_ = screen;
        lead_ = Device::Mouse;
    }
    static void setPointerInside(bool inside) { inside_ = inside; }
    static void press(Button b);
    static void release(Button b);
    static void pressEscape() { escapeDown_ = true; }
    static void pressKey(Key k);
    static void releaseKey(Key k);
    static void pressPad(PadButton b);
    static void releasePad(PadButton b);
    static void setStick(Vec2 v);
    static void setLead(Device d) { lead_ = d; }
    // Everything the device holds is let go: the window lost the focus, the pad was unplugged.
    static void releaseDevice(Device d);
    static void reset();

    // All of the above at once: a replay records it each frame and puts it back. New input
    // state belongs here too (and in the replay's channels, app/Replay.cpp).
    struct State {
        static constexpr int kCommandCount = int(Command::Weapon) + 1;
        Vec2 pointer{};
        bool held[2] = {false, false}, down[2] = {false, false}, up[2] = {false, false};
        bool escapeDown = false, inside = true;
        // The keys' and the pad's commands as the game reads them, and who leads.
        unsigned heldBy[kCommandCount] = {};
        bool actionDown[kCommandCount] = {};
        Vec2 stick{};
        Device lead = Device::Mouse;
    };
    static State state() {
        State s;
        s.pointer = pointer_;
        for (int b = 0; b < 2; ++b) {
            s.held[b] = held_[b];
            s.down[b] = down_[b];
            s.up[b] = up_[b];
        }
        s.escapeDown = escapeDown_;
        s.inside = inside_;
        for (int c = 0; c < kCommands; ++c) {
            s.heldBy[c] = heldBy_[c];
            s.actionDown[c] = actionDown_[c];
        }
        s.stick = stick_;
        s.lead = lead_;
        return s;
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
        for (int c = 0; c < kCommands; ++c) {
            heldBy_[c] = s.heldBy[c];
            actionDown_[c] = s.actionDown[c];
        }
        stick_ = s.stick;
        lead_ = s.lead;
    }

  private:
    static constexpr int kCommands = State::kCommandCount;
    static void command(Command c, Device d, bool down);
    static void command(Command c, unsigned bit, Device d, bool down);
    // Beside the devices' own bits: the stick held over to one side.
    static constexpr unsigned kStickBit = 1u << 3;
    static inline Vec2 pointer_{};
    static inline bool held_[2] = {false, false};
    static inline bool down_[2] = {false, false};
    static inline bool up_[2] = {false, false};
    static inline bool escapeDown_ = false;
    static inline bool inside_ = true;
    // Per command, which devices hold it (bit per Device) and whether it went down this frame.
    static inline unsigned heldBy_[kCommands] = {};
    static inline bool actionDown_[kCommands] = {};
    static inline bool keyHeld_[int(Key::Count)] = {};
    static inline bool padHeld_[int(PadButton::Count)] = {};
    static inline Command keyBind_[int(Key::Count)] = {};
    static inline Command padBind_[int(PadButton::Count)] = {};
    static inline bool bound_ = false;
    static inline Choice choice_{};
    static inline bool capturing_ = false;
    static inline Captured captured_{};
    static void rebuild();
    static inline Vec2 stick_{};
    static inline Device lead_ = Device::Mouse;
};

} // namespace sg
