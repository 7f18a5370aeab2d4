#pragma once
// Hit points of a role. Attackers subtract from Value and healers add to it directly; the
// component reacts in its next frame.
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <cstdint>

namespace sg {

class Health final : public Component {
  public:
    int32_t Value = 10;
    int32_t MaxHealth = 10;
    static void describe(TypeBuilder<Health>& t);
};

} // namespace sg
