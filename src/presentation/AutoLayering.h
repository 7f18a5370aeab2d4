#pragma once
// Draw order from height on screen: what stands lower is drawn in front. Each sprite keeps its
// own order (Original) and the height order is added to it.
#include "platform/Cached.h"
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <cstdint>

namespace sg {

class SpriteRenderer;
class Original;

class AutoLayering final : public Component {
  public:
    static void describe(TypeBuilder<AutoLayering>& t);
    void onFrame() override;
    void Sorting(SpriteRenderer* sr);

    // (averageY - y) × 1000, truncated towards zero and clamped to the 16-bit order range.
    static int32_t heightOrder(float averageY, float y);

  private:
    // Orders are 16-bit, so this never equals one: the next frame in view writes.
    static constexpr int32_t kUnwritten = INT32_MIN;
    static constexpr float kViewMargin = 4; // room for the largest figures
    // What every frame reads comes first, in the line a pass asks for ahead; the sprites are
    // only read in view.
    int32_t order = 0;
    int32_t orderTemp = 0;
    // The active sprites below with their own orders, kept until the subtree changes. A role's
    // usual handful sits in the component itself, saving a memory fetch per frame.
    CachedList<SpriteRenderer, int32_t, 12> layers_;
    static Original* original(SpriteRenderer* sr);
};

} // namespace sg
