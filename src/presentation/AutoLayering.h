#pragma once
// Draw order from height on screen: what stands lower is drawn in front. Each sprite keeps its
// own order (Original) and the height order is added to it.
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <cstdint>

namespace sg {

class SpriteRenderer;

class AutoLayering final : public Component {
  public:
    static void describe(TypeBuilder<AutoLayering>& t);
    void onFrame() override;
    void Sorting(SpriteRenderer* sr);

    // (averageY - y) × 1000, truncated towards zero and clamped to the 16-bit order range.
    static int32_t heightOrder(float averageY, float y);

  private:
    int32_t order = 0;
    int32_t orderTemp = 0;
};

} // namespace sg
