#pragma once
// The level badge below a survivor: shows the child named after the current level.
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <cstdint>

namespace sg {

class SurvivorAttributes;

class SurvivorLevelUI final : public Component {
  public:
    static void describe(TypeBuilder<SurvivorLevelUI>& t);
    void onStart() override;
    void onFrame() override;

  private:
    Ref<SurvivorAttributes> survivorAttributes;
    int32_t level = 0;
};

} // namespace sg
