#pragma once
// The language control of the options panel: every text shows its Chinese wording, so it sets
// CN when it starts and a press changes nothing.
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

  private:
    Ref<SpriteRenderer> sr;
    Ref<AudioSource> _audio;
};

} // namespace sg
