#pragma once
// A survivor's growth: level and experience.
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <cstdint>

namespace sg {

class SurvivorAttributes final : public Component {
  public:
    int32_t Level = 1;
    float Exp = 0;
    static void describe(TypeBuilder<SurvivorAttributes>& t);
};

} // namespace sg
