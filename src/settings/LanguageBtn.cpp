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
    // Chinese unless the player has chosen a language already.
    if (GameSetting::InfoChange->_LanguageType == LanguageType::Null)
        GameSetting::InfoChange->_LanguageType = LanguageType::CN;
}

void LanguageBtn::onPointerDown() {
    // The other language; the texts take it when it is applied.
    LanguageType& l = GameSetting::InfoChange->_LanguageType;
    l = l == LanguageType::EN ? LanguageType::CN : LanguageType::EN;
    if (AudioSource* a = _audio.get()) a->play();
}

void LanguageBtn::onPointerEnter() {
    if (SpriteRenderer* s = sr.get()) s->color = kControlHover;
    if (AudioSource* a = _audio.get()) a->play();
}

void LanguageBtn::onPointerExit() {
    if (SpriteRenderer* s = sr.get()) s->color = kControlNormal;
}

} // namespace sg
