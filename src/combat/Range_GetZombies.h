#pragma once
// Lists the zombies inside this sensor's trigger volume (Range_GetRoles.h), and finds the
// nearest of them.
#include "combat/Range_GetRoles.h"
#include "flow/Const.h"
#include "platform/base/Math.h"

namespace sg {

class Range_GetZombies final : public Range_GetRoles<Range_GetZombies> {
  public:
    static constexpr const char* kTag = _Const::ZOMBIE;

    // The listed zombie nearest to `here` at a distance below `within`, the first listed of
    // equally near ones, as walking the list would pick it; none when no listed zombie is that
    // near. `distance` is set to its distance when one is found. Positions are read at the
    // first search of a frame (or of a changed list) and kept for the frame.
    static Entity nearest(Vec2 here, float within, float& distance);
    // The list was emptied: the positions kept for it go too.
    static void listCleared();
};

} // namespace sg
