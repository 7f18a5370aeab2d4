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
    void onFrame() override;
    void onPointerDown() override;

  private:
    void showScreen(bool fullScreen);
    Ref<SpriteRenderer> sr;
    Ref<AudioSource> _audio;
    bool shownFull_ = false; // the screen's mode the box last took
};

} // namespace sg
