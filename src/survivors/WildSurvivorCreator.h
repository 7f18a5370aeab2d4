#pragma once
// The level's wild survivor spawner: keeps a few wild survivors on a circle around the camera
// while the group is outdoors, up to a cap on the whole population, one per check.
#include "flow/Enums.h"
#include "platform/Component.h"
#include "platform/Reflect.h"
#include "platform/base/Math.h"

#include <cstdint>
#include <vector>

namespace sg {

class WildSurvivorCreator final : public Component {
  public:
    // Run state: lives for the process. DestroyDistance is 0 until a creator publishes its own,
    // and a wild survivor is never removed for distance while it is 0.
    static inline int32_t DestroyDistance = 0;
    // Wild survivors that have joined the group since the process started.
    static inline int32_t RecruitCount = 0;

    TemplateRef Survivor;
    TemplateRef BigSurvivor;
    int32_t SurvivorCount_Max = 0;
    int32_t WildSurvivorCount_Show = 0;
    int32_t _CreatDistance = 0;
    int32_t _DestroyDistance = 0;
    float ResultTime = 1;
    int32_t A_AllCount = 0;
    // Professions an outdoor wild survivor is drawn from, uniformly; empty keeps the
    // template's own. Strong and StrongBlack come from BigSurvivor.
    std::vector<Profession> _Profession;

    static void describe(TypeBuilder<WildSurvivorCreator>& t);
    void onCreated() override;
    void onStart() override;
    void Check();

    // Wild survivors outdoors that count against the limits: tagged, not kept by a room.
    static std::vector<Entity> freeWildSurvivors();
    static void resetRunState();

  private:
    int32_t WildSurvivorCount = 0;
    Entity wildSurvivor;
    std::vector<Entity> wildArray;
    Vec3 ringPoint() const;
};

} // namespace sg
