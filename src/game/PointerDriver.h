#pragma once
// The keyboard and the gamepad drive the pointer, so that every component reads the one input
// the mouse gives.
//
// In play, steering (WASD, the arrows, the d-pad, the left stick) puts the pointer on a world
// point beside the group, in the steered direction, and holds the primary button: the group
// walks as it does after a held mouse button. With a menu up, the directions move a highlight
// between the interface's controls by where they stand on the screen; the pointer rests on the
// highlighted one, so it shows its hover look and sound, and confirm presses it there. Back
// does what Escape does wherever a menu or a page is up. A move of the mouse takes over.
#include "platform/Entity.h"

#include <vector>

namespace sg {

class PointerDriver {
  public:
    // Before the engine frame, after the frame's input is in.
    static void frame();
    // The highlighted control; none while the mouse leads or no menu is up.
    static Entity focus() { return focus_; }
    static void reset();

  private:
    static inline Entity focus_;
    // The controls highlighted last, the newest at the back: a few panels deep is enough.
    static constexpr size_t kRecent = 8;
    static inline std::vector<Entity> recent_;
    static inline bool steering_ = false;   // the primary button is held for steering
    static inline bool confirming_ = false; // the primary button is down for one confirm
};

} // namespace sg
