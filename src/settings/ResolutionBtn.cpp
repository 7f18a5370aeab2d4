/*
 * Presses change the index in the shared settings record, while the sprite and sound fetched at
 * start give feedback on hover.
 */
#include "settings/ResolutionBtn.h"

#include "platform/Audio.h"
#include "platform/Rendering.h"
#include "settings/ControlColours.h"
#include "settings/GameSetting.h"

namespace sg {

void ResolutionBtn::describe(TypeBuilder<ResolutionBtn>& t) {
    t.field("Direction", &ResolutionBtn::Direction);
}

void ResolutionBtn::onStart() {
    sr = get<SpriteRenderer>();
    _audio = get<AudioSource>();
}

void ResolutionBtn::onPointerDown() {
    if (Direction == KxEnum_Direction::Right) ++GameSetting::InfoChange->ResolutionIndex;
    // A left press at index 0 leaves -1 in the record until ResolutionText clamps it back in its
    // next frame.
    if (Direction == KxEnum_Direction::Left) --GameSetting::InfoChange->ResolutionIndex;
}

void ResolutionBtn::onPointerEnter() {
    if (SpriteRenderer* s = sr.get()) s->color = kControlHover;
    if (AudioSource* a = _audio.get()) a->play();
}

void ResolutionBtn::onPointerExit() {
    if (SpriteRenderer* s = sr.get()) s->color = kControlNormal;
}

} // namespace sg
