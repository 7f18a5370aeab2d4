/*
 * Puts the picture in _Sprite on the effect's Information/Props child at start; Pickup::showEffect
 * fills it after creating the effect.
 */
#include "props/GetProps.h"

#include "platform/Rendering.h"

namespace sg {

void GetProps::describe(TypeBuilder<GetProps>& t) {
    t.field("_Sprite", &GetProps::_Sprite);
}

void GetProps::onStart() {
    if (auto* sr = entity().find("Information/Props").get<SpriteRenderer>()) sr->sprite = _Sprite;
}

} // namespace sg
