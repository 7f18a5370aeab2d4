/*
 * Copies the authored layer name and order to the sprite renderer once, at creation; an entity
 * without a sprite renderer is left alone.
 */
#include "presentation/RendererSorting.h"

#include "platform/Rendering.h"

namespace sg {

void RendererSorting::describe(TypeBuilder<RendererSorting>& t) {
    t.field("SortingLayerName", &RendererSorting::SortingLayerName, Names{sortingLayerNames})
        .field("SortingOrder", &RendererSorting::SortingOrder);
}

void RendererSorting::onCreated() {
    if (auto* sr = get<SpriteRenderer>()) {
        sr->sortingLayer = SortingLayerName;
        sr->setSortingOrder(SortingOrder);
    }
}

} // namespace sg
