#include "props/Pickup.h"

#include "flow/EnumNames.h"

#include "platform/Physics2D.h"

namespace sg {

void Pickup::describe(TypeBuilder<Pickup>& t) {
    t.field("IsThrow", &Pickup::IsThrow)
        .field("PickupDistance", &Pickup::PickupDistance)
        .field("PickupEffect", &Pickup::PickupEffect)
        .field("PickupAudio", &Pickup::PickupAudio)
        .field("EffectDestroyTime", &Pickup::EffectDestroyTime)
        .field("EffectTestColor", &Pickup::EffectTestColor)
        .field("EffectShadowColor", &Pickup::EffectShadowColor)
        .op("FallToTheGround", &Pickup::FallToTheGround);
}

void Pickup::FallToTheGround() {
    if (auto* rb = get<Rigidbody2D>()) rb->bodyType = "Static";
}

} // namespace sg
