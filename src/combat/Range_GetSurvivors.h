#pragma once
// Lists the group survivors inside this sensor's trigger volume. Every sensor of this kind feeds
// the one process-wide list, so only roles inside some sensor's volume are candidates; a role with
// several volumes is listed once per volume inside.
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <cstdint>
#include <vector>

namespace sg {

class Range_GetSurvivors final : public Component {
  public:
    int32_t Count = 0; // not used
    static inline std::vector<Entity> TargetList;
    // Sensors of this kind alive in the scene.
    static inline int liveSensors = 0;
    static void describe(TypeBuilder<Range_GetSurvivors>& t);

    void onCreated() override;
    void onDestroyed() override;
    void onPhysicsStep() override;
    void onTriggerEnter(const TriggerInfo& info) override;
    void onTriggerExit(const TriggerInfo& info) override;

    // Takes one entry of the entity off the list (death, removal by scenery).
    static void remove(Entity e);
    static void resetRunState();
};

} // namespace sg
