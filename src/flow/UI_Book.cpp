/*
 * Ties Menu's visibility to this entity being enabled or disabled, doing nothing to Menu when no
 * valid entity is set.
 */
#include "flow/UI_Book.h"

namespace sg {

void UI_Book::describe(TypeBuilder<UI_Book>& t) {
    t.field("Menu", &UI_Book::Menu);
}

void UI_Book::onEnabled() {
    if (Menu.valid()) Menu.setActive(false);
}

void UI_Book::onDisabled() {
    if (Menu.valid()) Menu.setActive(true);
}

void UI_Book::onPointerDown() {
    if (Menu.valid()) Menu.setActive(true);
    entity().setActive(false);
}

} // namespace sg
