/*
 * Keeps the list of opened game controllers and turns their SDL events into Input presses,
 * releases and stick positions. open() starts only the subsystem; pads join through take() and
 * leave through letGo() as handle() sees their device events. Those events come from the window's
 * pump, or from pump() when there is no window. Pads are told apart by instance id but feed the
 * same Input state.
 */
#include "platform/sdl/Gamepad.h"

#include "platform/Input.h"
#include "platform/base/Log.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace sg {

namespace {
// Each entry owns one opened controller, which letGo() or close() must close before the entry
// goes.
struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    // SDL reports one axis per event while Input takes both together, so the other axis is
    // remembered here.
    float x = 0, y = 0; // the left stick
};
struct State {
    bool open = false;
    std::vector<Pad> pads; // in the order they were plugged in
};
State& st() {
    static State s;
    return s;
}

std::optional<Input::PadButton> padButton(Uint8 b) {
    using P = Input::PadButton;
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
        return P::A;
    case SDL_CONTROLLER_BUTTON_B:
        return P::B;
    case SDL_CONTROLLER_BUTTON_X:
        return P::X;
    case SDL_CONTROLLER_BUTTON_Y:
        return P::Y;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return P::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return P::RightShoulder;
    case SDL_CONTROLLER_BUTTON_START:
        return P::Start;
    case SDL_CONTROLLER_BUTTON_BACK:
        return P::Back;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return P::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return P::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return P::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return P::DpadRight;
    default:
        return std::nullopt;
    }
}

// The pointer is good only until the list changes, as adding or erasing a pad may move the
// entries.
Pad* find(SDL_JoystickID id) {
    for (Pad& p : st().pads)
        if (p.id == id) return &p;
    return nullptr;
}

void take(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    // The added event carries a device index, which shifts as pads come and go. Removal, button
    // and axis events carry the instance id, so that is what gets stored.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (find(id)) return; // announced twice: once at start, once as it was opened
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        log::warn("gamepad: cannot open \"{}\": {}", SDL_GameControllerNameForIndex(deviceIndex),
                  SDL_GetError());
        return;
    }
    st().pads.push_back({c, id});
    const char* name = SDL_GameControllerName(c);
    log::info("gamepad: \"{}\" plugged in", name ? name : "?");
}

void letGo(SDL_JoystickID id) {
    auto& pads = st().pads;
    auto it = std::find_if(pads.begin(), pads.end(), [&](const Pad& p) { return p.id == id; });
    if (it == pads.end()) return;
    // The name belongs to the open controller, so it is read before the close.
    const char* name = SDL_GameControllerName(it->controller);
    log::info("gamepad: \"{}\" unplugged", name ? name : "?");
    SDL_GameControllerClose(it->controller);
    pads.erase(it);
    // What it held must not stay pressed: the group would walk on with nobody steering.
    Input::releaseDevice(Input::Device::Gamepad);
}

float axis(Sint16 v) {
    // Sint16 reaches one further down than up: -32768 / 32767 is just below -1, and the clamp
    // brings it back to -1.
    return std::clamp(float(v) / 32767.0f, -1.0f, 1.0f);
}
} // namespace

bool Gamepad::open(std::string& error) {
    if (st().open) return true;
    // A pad still steers while another window has the focus only if the player wants it:
    // SDL's default (no background events) is kept.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        error = std::string("cannot start the game controller system: ") + SDL_GetError();
        return false;
    }
    st().open = true;
    return true;
}

void Gamepad::close() {
    if (!st().open) return;
    // The controllers are closed while their subsystem still runs; it is shut down last.
    for (Pad& p : st().pads)
        SDL_GameControllerClose(p.controller);
    st().pads.clear();
    Input::releaseDevice(Input::Device::Gamepad);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    st().open = false;
}

bool Gamepad::isOpen() {
    return st().open;
}

bool Gamepad::handle(const SDL_Event& ev) {
    if (!st().open) return false;
    switch (ev.type) {
    case SDL_CONTROLLERDEVICEADDED:
        take(ev.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        letGo(ev.cdevice.which);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        // An event from a pad that is not in the list is still a controller's, so it counts as
        // taken but presses nothing.
        if (!find(ev.cbutton.which)) return true;
        if (std::optional<Input::PadButton> b = padButton(ev.cbutton.button)) {
            if (ev.type == SDL_CONTROLLERBUTTONDOWN)
                Input::pressPad(*b);
            else
                Input::releasePad(*b);
        }
        return true;
    case SDL_CONTROLLERAXISMOTION: {
        Pad* p = find(ev.caxis.which);
        if (!p) return true;
        // The triggers and the right stick arrive as axes too; they are taken without moving
        // anything.
        if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
            p->x = axis(ev.caxis.value);
        else if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
            p->y = -axis(ev.caxis.value); // SDL's y grows downwards
        else
            return true;
        Input::setStick({p->x, p->y});
        return true;
    }
    default:
        return false;
    }
}

void Gamepad::pump() {
    if (!st().open) return;
    SDL_Event ev;
    // Polling removes each event from the queue, so those that handle() turns down are lost.
    while (SDL_PollEvent(&ev))
        handle(ev);
}

int Gamepad::connected() {
    return int(st().pads.size());
}

std::string Gamepad::name() {
    // An empty string stands for no pad as well as for a pad without a name; connected() tells
    // them apart.
    if (st().pads.empty()) return {};
    const char* n = SDL_GameControllerName(st().pads.front().controller);
    return n ? n : "";
}

} // namespace sg
