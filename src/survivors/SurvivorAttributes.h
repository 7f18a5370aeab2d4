#pragma once
// A survivor's growth: experience, level (1 to 3) and the maximum health each level brings.
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <cstdint>

namespace sg {

class HealthBar;

class SurvivorAttributes final : public Component {
  public:
    float Exp = 0;
    float UpgradeExp = 100;
    int32_t ExpGrowPre = 200;
    int32_t Level = 1;
    int32_t Health = 100;
    int32_t HealthGrowPre = 10;
    int32_t AtkGrowPre = 10;
    TemplateRef Effect;

    static void describe(TypeBuilder<SurvivorAttributes>& t);
    void onStart() override;
    void onFrame() override;

    // Maximum health at level L from the base health: base × (1 + growth × L %), rounded
    // to the nearest integer with halves to the even neighbour, in single precision.
    static int32_t grownHealth(int32_t base, int32_t healthGrowPre, int32_t level);
    int32_t baseHealth() const { return health_base; }

  private:
    Entity effect;
    int32_t health_base = 0;
    float multiple = 0;
    Ref<HealthBar> hb;
};

} // namespace sg
