#include "settings/OptionsPanel.h"

#include "platform/Input.h"
#include "platform/Physics2D.h"
#include "platform/Rendering.h"
#include "platform/Scene.h"
#include "settings/ControlsSection.h"

namespace sg {

void OptionsPanel::describe(TypeBuilder<OptionsPanel>& t) {
    t.field("Menu", &OptionsPanel::Menu);
}

void OptionsPanel::onEnabled() {
    // Hidden rather than closed: closing the game menu would close this panel with it, and a
    // moved one would keep its click areas where they were while the game is paused.
    if (!Menu.valid() || !hidden.empty()) return;
    auto hide = [&](Component* c) {
        if (!c->enabled()) return;
        c->setEnabled(false);
        hidden.push_back(c->id());
    };
    for (auto* c : Menu.getAllInChildren<SpriteRenderer>())
        hide(c);
    for (auto* c : Menu.getAllInChildren<TextMesh>())
        hide(c);
    for (auto* c : Menu.getAllInChildren<Collider2D>())
        hide(c);
}

void OptionsPanel::onDisabled() {
    for (ComponentId id : hidden)
        if (Component* c = Scene::current().resolve(id)) c->setEnabled(true);
    hidden.clear();
}

void OptionsPanel::onFrame() {
    // Over a menu, the run controller hands Escape to the panel first (CloseOverMenu).
    // An open controls section closes first, back to the panel.
    if (!Menu.valid() && Input::escapeDown() && !ControlsSection::CloseIn(entity()))
        entity().setActive(false);
}

bool OptionsPanel::CloseOverMenu() {
    for (OptionsPanel* p : Scene::current().findComponents<OptionsPanel>())
        if (p->Menu.valid() && p->isActiveAndEnabled()) {
            if (!ControlsSection::CloseIn(p->entity())) p->entity().setActive(false);
            return true;
        }
    return false;
}

} // namespace sg
