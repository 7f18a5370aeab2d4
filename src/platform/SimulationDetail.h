#pragma once
// Level of detail for the simulation. A role is an entity with a body (a zombie, a survivor, a
// bullet) together with everything below it; parts with no body above them belong to no role.
// While a scene carries an enabled SimulationDetail, a role whose body lies more than `Margin`
// beyond the main camera's view runs its per-frame work, late work (steering) and animator
// one frame in `FarInterval`, seeing as its frame time all the game time since it last ran:
// the same average speed and the same decisions, taken less often. Each time it runs it is
// judged again; a role within the view and margin runs every frame exactly as without this.
// Physics steps, contact notices, delayed calls and routines run for every role as always.
//
// A part moved to another role (a new parent, a body added or taken) follows its new role from
// the next frame; time its old role had not yet passed on is not handed over.
//
// Which frames a far role runs on follows its entity's slot, so the horde's work is spread
// evenly over the frames and a run repeats exactly. Tests that need every frame of every role
// leave the component out (or set FarInterval to 1).
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <cstdint>

namespace sg {

class SimulationDetail final : public Component {
  public:
    int32_t FarInterval = 4; // a far role runs one frame in this many (1: every frame)
    float Margin = 6;        // world units around the camera's view that count as near
    static void describe(TypeBuilder<SimulationDetail>& t);
    void onEnabled() override;
    void onDisabled() override;

    // The scene's enabled one, or null.
    static SimulationDetail* current() { return current_.get(); }

  private:
    static inline Ref<SimulationDetail> current_;
};

// Whether components of this type mark the entity that holds them as a role.
bool isRoleBody(const TypeInfo& type);

} // namespace sg
