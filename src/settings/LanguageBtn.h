#pragma once
// The language control of the options panel: Chinese unless the player chose otherwise; a press
// switches between Chinese and English.
#include "platform/Component.h"
#include "platform/Reflect.h"

namespace sg {

class AudioSource;
class SpriteRenderer;

class LanguageBtn final : public Component {
  public:
    static void describe(TypeBuilder<LanguageBtn>& t);
    void onStart() override;
    void onPointerEnter() override;
    void onPointerExit() override;
    void onPointerDown() override;

  private:
    Ref<SpriteRenderer> sr;
    Ref<AudioSource> _audio;
};

} // namespace sg
