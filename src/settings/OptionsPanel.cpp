#include "settings/OptionsPanel.h"

#include "platform/Input.h"

namespace sg {

void OptionsPanel::describe(TypeBuilder<OptionsPanel>& t) {
    t.field("Menu", &OptionsPanel::Menu).field("MenuAside", &OptionsPanel::MenuAside);
}

void OptionsPanel::onEnabled() {
    if (!Menu.valid() || moved) return;
    menuHome = Menu.localPosition();
    Menu.setLocalPosition({MenuAside.x, MenuAside.y, menuHome.z});
    moved = true;
}

void OptionsPanel::onDisabled() {
    if (!moved) return;
    moved = false;
    if (Menu.valid()) Menu.setLocalPosition(menuHome);
}

void OptionsPanel::onFrame() {
    // In a level the same key also closes the game menu, and the panel with it.
    if (Input::escapeDown()) entity().setActive(false);
}

} // namespace sg
