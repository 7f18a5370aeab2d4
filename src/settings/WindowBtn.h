#pragma once
// The window-mode check box of the options panel: its own sprite is the check mark.
#include "platform/Component.h"
#include "platform/Reflect.h"

namespace sg {

class AudioSource;
class SpriteRenderer;

class WindowBtn final : public Component {
  public:
    static void describe(TypeBuilder<WindowBtn>& t);
    void onStart() override;
    void onPointerDown() override;

  private:
    Ref<SpriteRenderer> sr;
    Ref<AudioSource> _audio;
};

} // namespace sg
