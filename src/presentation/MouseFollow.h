#pragma once
// Keeps its entity under the pointer in the interface camera's space: a cursor look drawn
// above everything, untouched by the world camera's zoom and tint. While the keys or a pad
// lead it is drawn tinted and a little larger, so the player sees that the mouse does not.
#include "platform/Component.h"
#include "platform/Reflect.h"
#include "platform/base/Math.h"

namespace sg {

class Camera;
class SpriteRenderer;

class MouseFollow final : public Component {
  public:
    static void describe(TypeBuilder<MouseFollow>& t);
    void onStart() override;
    void onLateFrame() override;

    // The look while the keys or a pad lead: the authored colour times this, the size times
    // kLeadScale.
    static constexpr Color kLeadTint{0.55f, 0.85f, 1.0f, 1.0f};
    static constexpr float kLeadScale = 1.25f;

  private:
    Ref<Camera> _camera;
    Ref<SpriteRenderer> sr;
    Color authored{1, 1, 1, 1};
    Vec3 authoredScale{1, 1, 1};
    bool tinted = false;
};

} // namespace sg
