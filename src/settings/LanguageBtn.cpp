#include "settings/LanguageBtn.h"

#include "platform/Audio.h"
#include "platform/Rendering.h"
#include "settings/ControlColours.h"
#include "settings/GameSetting.h"

namespace sg {

void LanguageBtn::describe(TypeBuilder<LanguageBtn>&) {}

void LanguageBtn::onStart() {
    sr = get<SpriteRenderer>();
    _audio = get<AudioSource>();
    GameSetting::InfoChange->_LanguageType = LanguageType::CN;
}

void LanguageBtn::onPointerEnter() {
    if (SpriteRenderer* s = sr.get()) s->color = kControlHover;
    if (AudioSource* a = _audio.get()) a->play();
}

void LanguageBtn::onPointerExit() {
    if (SpriteRenderer* s = sr.get()) s->color = kControlNormal;
}

} // namespace sg
