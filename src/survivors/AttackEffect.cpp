/*
 * Checks the survivor's level each frame and, once it passes 2, swaps the sprite and sets isUp to
 * end the checks.
 */
#include "survivors/AttackEffect.h"

#include "platform/Rendering.h"
#include "survivors/SurvivorAttributes.h"

namespace sg {

void AttackEffect::describe(TypeBuilder<AttackEffect>& t) {
    t.field("MaxLevelEffect", &AttackEffect::MaxLevelEffect);
}

void AttackEffect::onStart() {
    // Expects the survivor exactly three parents up.
    sa = entity().parent().parent().parent().get<SurvivorAttributes>();
}

void AttackEffect::onFrame() {
    if (isUp) return;
    SurvivorAttributes* s = sa.get();
    if (!s || s->Level <= 2) return;
    if (auto* sr = get<SpriteRenderer>()) sr->sprite = MaxLevelEffect;
    isUp = true;
}

} // namespace sg
