#pragma once
// The end-of-run page: the run's five numbers written into their texts.
#include "platform/Component.h"
#include "platform/Reflect.h"

namespace sg {

class Statistics final : public Component {
  public:
    Entity DaysCount, SurvivorCount, DeathCount, KillZombieCount, KillBossCount;
    static void describe(TypeBuilder<Statistics>& t);
    void onStart() override;
};

} // namespace sg
