#pragma once
// Keeps a child's orientation in the world whichever way its parent faces.
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <cstdint>

namespace sg {

class FlipConstraint final : public Component {
  public:
    static void describe(TypeBuilder<FlipConstraint>& t);
    void onCreated() override;
    void onFrame() override;
    void Flip();

  private:
    float x = 1, y = 1;
    float parentX = 1;
    int32_t flipCoefficient = 1;
};

} // namespace sg
