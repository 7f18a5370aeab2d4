#pragma once
// Lets its entity (a camera) drift a little towards the pointer: a share of the pointer's
// world position, reached by a smooth damp.
#include "platform/Component.h"
#include "platform/Reflect.h"
#include "platform/base/Math.h"

namespace sg {

class LookMouse final : public Component {
  public:
    float MoveRange = 0;
    float SmoothTime = 0.3f;
    Vec3 m_CurrentVelocity{0, 0, 0};

    static void describe(TypeBuilder<LookMouse>& t);
    void onFrame() override;
};

} // namespace sg
