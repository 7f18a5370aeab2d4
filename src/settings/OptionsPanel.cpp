#include "settings/OptionsPanel.h"

#include "platform/Input.h"
#include "platform/Physics2D.h"
#include "platform/Rendering.h"
#include "platform/Scene.h"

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
    // In a level the same key also closes the game menu beneath, and the panel with it.
    if (Input::escapeDown()) entity().setActive(false);
}

} // namespace sg
