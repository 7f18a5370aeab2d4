#pragma once
// A weapon effect picture below a survivor that changes once the survivor reaches the top level.
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <string>

namespace sg {

class SurvivorAttributes;

class AttackEffect final : public Component {
  public:
    std::string MaxLevelEffect;

    static void describe(TypeBuilder<AttackEffect>& t);
    void onStart() override;
    void onFrame() override;

  private:
    Ref<SurvivorAttributes> sa;
    bool isUp = false;
};

} // namespace sg
