#pragma once
// Keeps its entity under the pointer in the interface camera's space: a cursor look drawn
// above everything, untouched by the world camera's zoom and tint.
#include "platform/Component.h"
#include "platform/Reflect.h"

namespace sg {

class Camera;

class MouseFollow final : public Component {
  public:
    static void describe(TypeBuilder<MouseFollow>& t);
    void onStart() override;
    void onLateFrame() override;

  private:
    Ref<Camera> _camera;
};

} // namespace sg
