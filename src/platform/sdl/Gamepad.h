#pragma once
// Game controllers through SDL's game controller layer and the mapping database it ships: any
// pad SDL knows is read as one layout (A, B, X, Y, shoulders, Start, Back, d-pad, left stick)
// and fed into Input. Pads plugged in or out while the game runs are taken or let go.
#include <string>

union SDL_Event;

namespace sg {

class Gamepad {
  public:
    // Starts SDL's controller subsystem; the pads already plugged in arrive as events.
    static bool open(std::string& error);
    static void close();
    static bool isOpen();
    // Takes the event if it is a controller's: returns whether it was.
    static bool handle(const SDL_Event& ev);
    // Reads pending events without a window (the window's pump hands them over itself).
    static void pump();
    // How many pads are in use, and the name of the first.
    static int connected();
    static std::string name();
};

} // namespace sg
