/*
 * Switches the sprite on its own entity as the listed panels open and close.
 */
#include "flow/PanelDim.h"

#include "platform/Rendering.h"

namespace sg {

void PanelDim::describe(TypeBuilder<PanelDim>& t) {
    t.field("Panels", &PanelDim::Panels);
}

void PanelDim::onStart() {
    // Matches dimming_, which starts false; onLateFrame touches the sprite only on a change.
    if (auto* sr = get<SpriteRenderer>()) sr->setEnabled(false);
}

void PanelDim::onLateFrame() {
    bool open = false;
    for (Entity p : Panels)
        open = open || (p.valid() && p.activeInHierarchy());
    if (open == dimming_) return;
    dimming_ = open;
    if (auto* sr = get<SpriteRenderer>()) sr->setEnabled(open);
}

} // namespace sg
