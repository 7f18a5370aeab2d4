#pragma once
// Turns a role's ranged weapon (the aiming pivot carrying this) towards the role's target.
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <cstdint>

namespace sg {

class SurvivorAI;
class ZombieAI;

class AutoShot final : public Component {
  public:
    bool ShotSurvivor = false; // a zombie's weapon: its targets are survivors

    static void describe(TypeBuilder<AutoShot>& t);
    void onStart() override;
    void onFrame() override;

    // The goal angle in degrees for an offset (x, y) from the pivot to the target.
    static float aimAngle(float x, float y, int32_t flipNum);
    // One step of turning from `from` towards `to` by the factor t (shortest way round).
    static float turnTowards(float from, float to, float t);

  private:
    Ref<SurvivorAI> surviorAI;
    Ref<ZombieAI> zombieAI;
    float x = 0, y = 0;
    Entity target;
    int32_t flipNum = 1;
    void findOwner();
};

} // namespace sg
