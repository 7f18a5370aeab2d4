/*
 * Reads the sprite renderer's order once at creation; without a renderer the field keeps its
 * value.
 */
#include "presentation/Original.h"

#include "platform/Rendering.h"

namespace sg {

void Original::describe(TypeBuilder<Original>& t) {
    t.field("SortingOrder", &Original::SortingOrder);
}

void Original::onCreated() {
    if (auto* sr = get<SpriteRenderer>()) SortingOrder = sr->sortingOrder;
}

} // namespace sg
