#pragma once
// Lists the zombies inside this sensor's trigger volume. Every sensor of this kind feeds the
// one process-wide list, so only roles inside some sensor's volume are candidates; a role
// with several volumes is listed once per volume inside.
#include "platform/Component.h"
#include "platform/Reflect.h"
#include "platform/base/Math.h"

#include <cstdint>
#include <vector>

namespace sg {

class Range_GetZombies final : public Component {
  public:
    int32_t Count = 0; // not used
    static inline std::vector<Entity> TargetList;
    // Sensors of this kind alive in the scene.
    static inline int liveSensors = 0;
    static void describe(TypeBuilder<Range_GetZombies>& t);

    void onCreated() override;
    void onDestroyed() override;
    void onPhysicsStep() override;
    void onTriggerEnter(const TriggerInfo& info) override;
    void onTriggerExit(const TriggerInfo& info) override;

    // Takes one entry of the entity off the list (death, removal by scenery).
    static void remove(Entity e);
    static void resetRunState();

    // The listed zombie nearest to `here` at a distance below `within`, the first listed of
    // equally near ones, as walking the list would pick it; none when no listed zombie is that
    // near. `distance` is set to its distance when one is found. Positions are read at the
    // first search of a frame (or of a changed list) and kept for the frame.
    static Entity nearest(Vec2 here, float within, float& distance);
};

} // namespace sg
