/*
 * Shows the controls section in place of its siblings under the same parent. onEnabled switches
 * off their pictures, texts and colliders and records the ids in hidden; onDisabled switches
 * exactly those on again. CloseIn closes by deactivating the entity, so the restoring is left to
 * onDisabled.
 */
#include "settings/ControlsSection.h"

#include "platform/Physics2D.h"
#include "platform/Rendering.h"
#include "platform/Scene.h"
#include "settings/BindingBtn.h"

namespace sg {

void ControlsSection::describe(TypeBuilder<ControlsSection>&) {}

void ControlsSection::onEnabled() {
    Entity panel = entity().parent();
    if (!panel.valid() || !hidden.empty()) return;
    auto hide = [&](Component* c) {
        // Components already off are not recorded, so closing the section does not switch them on.
        if (!c->enabled()) return;
        c->setEnabled(false);
        hidden.push_back(c->id());
    };
    // The panel's own picture stays: it is the section's background.
    for (Entity e : panel.children()) {
        if (e == entity()) continue;
        for (auto* c : e.getAllInChildren<SpriteRenderer>(true))
            hide(c);
        for (auto* c : e.getAllInChildren<TextMesh>(true))
            hide(c);
        for (auto* c : e.getAllInChildren<Collider2D>(true))
            hide(c);
    }
}

void ControlsSection::onDisabled() {
    BindingBtn::cancelWait();
    for (ComponentId id : hidden)
        if (Component* c = Scene::current().resolve(id)) c->setEnabled(true);
    hidden.clear();
}

bool ControlsSection::CloseIn(Entity panel) {
    for (ControlsSection* s : panel.getAllInChildren<ControlsSection>())
        if (s->isActiveAndEnabled()) {
            s->entity().setActive(false);
            return true;
        }
    return false;
}

} // namespace sg
