#pragma once
// An arrow of the options panel that steps the chosen resolution: Right up, Left down. It sets
// no bound; the resolution text keeps the choice inside the list.
#include "flow/Enums.h"
#include "platform/Component.h"
#include "platform/Reflect.h"

namespace sg {

class AudioSource;
class SpriteRenderer;

class ResolutionBtn final : public Component {
  public:
    KxEnum_Direction Direction = KxEnum_Direction::Right;
    static void describe(TypeBuilder<ResolutionBtn>& t);
    void onStart() override;
    void onPointerDown() override;
    void onPointerEnter() override;
    void onPointerExit() override;

  private:
    Ref<SpriteRenderer> sr;
    Ref<AudioSource> _audio;
};

} // namespace sg
