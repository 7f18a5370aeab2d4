/*
 * Mirrors the parent's TextMesh onto this entity's own every frame, using the two references
 * onStart looks up.
 */
#include "settings/TextShadow.h"

#include "platform/Rendering.h"
#include "presentation/RendererSorting.h"

namespace sg {

void TextShadow::describe(TypeBuilder<TextShadow>& t) {
    t.field("TransparentSynchronization", &TextShadow::TransparentSynchronization);
}

void TextShadow::onStart() {
    text = get<TextMesh>();
    // Looked up once, so a later change of parent is not followed; without a parent text, onFrame
    // copies nothing.
    if (Entity p = entity().parent(); p.valid()) textParent = p.get<TextMesh>();
    TextMesh* t = text.get();
    if (!t) return;
    if (const RendererSorting* rs = get<RendererSorting>()) {
        t->sortingLayer = rs->SortingLayerName;
        t->sortingOrder = rs->SortingOrder;
    }
}

void TextShadow::onFrame() {
    TextMesh* t = text.get();
    const TextMesh* p = textParent.get();
    if (!t || !p) return;
    t->text = p->text;
    t->font = p->font;
    t->material = p->material;
    t->fontSize = p->fontSize;
    t->bold = p->bold;
    // Only alpha is taken, so the shadow keeps its own red, green and blue.
    if (TransparentSynchronization) t->color.a = p->color.a;
}

} // namespace sg
