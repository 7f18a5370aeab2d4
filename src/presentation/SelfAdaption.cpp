/*
 * Adapts interface elements to the screen's shape. SelfAdaption checks the screen size every frame
 * but moves its element only when the size changes, while ProportionAdaption picks its scale at
 * creation and again at each enabling.
 */
#include "presentation/SelfAdaption.h"

#include "platform/Rendering.h"

namespace sg {

void SelfAdaption::describe(TypeBuilder<SelfAdaption>&) {}

void SelfAdaption::onStart() {
    proportion = STANDARD_HEIGHT / STANDARD_WIDTH;
    Vec3 p = entity().localPosition();
    x = p.x;
    y = p.y;
    z = p.z;
}

void SelfAdaption::onFrame() {
    const float w = float(Screen::width()), h = float(Screen::height());
    if (w == tempWidth && h == tempHeight) return;
    tempWidth = w;
    tempHeight = h;
    // On a 2000 by 1000 screen this is 0.5625 / 0.5 = 1.125, so an x of 100 becomes 112.5.
    const float f = proportion / (h / w);
    adaptionX = x * f;
    adaptionY = y * f;
    // Always from the position at start: repeated changes do not add up.
    entity().setLocalPosition({adaptionX, y, z});
}

void ProportionAdaption::describe(TypeBuilder<ProportionAdaption>& t) {
    t.field("Proportion_4_3", &ProportionAdaption::Proportion_4_3);
}

void ProportionAdaption::onCreated() {
    ownScale = entity().localScale();
    kept = true;
    adapt();
}

void ProportionAdaption::onEnabled() {
    // Before onCreated has stored the entity's scale, ownScale holds only its default and must not
    // be applied.
    if (kept) adapt();
}

void ProportionAdaption::adapt() {
    entity().setLocalScale(isFourThree(Screen::width(), Screen::height()) ? Proportion_4_3
                                                                          : ownScale);
}

} // namespace sg
