#pragma once
// The cursor mode shared by many components; it picks the cursor's look and whether clicks
// leave markers.
#include "flow/Enums.h"
#include "platform/Component.h"
#include "platform/Reflect.h"

namespace sg {

class Mouse final : public Component {
  public:
    static inline MouseType _MouseType = MouseType::Game;
    static void describe(TypeBuilder<Mouse>& t);
};

} // namespace sg
