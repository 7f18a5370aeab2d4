/*
 * Shows one entity of a list at a time and keeps Menu hidden while its own entity is enabled.
 */
#include "flow/UI_Book.h"

namespace sg {

void UI_Book::describe(TypeBuilder<UI_Book>& t) {
    t.field("Menu", &UI_Book::Menu).field("Pages", &UI_Book::Pages);
}

void UI_Book::show(size_t p) {
    page = p;
    for (size_t i = 0; i < Pages.size(); ++i)
        if (Pages[i].valid()) Pages[i].setActive(i == p);
}

void UI_Book::onEnabled() {
    if (Menu.valid()) Menu.setActive(false);
    show(0);
}

void UI_Book::onDisabled() {
    if (Menu.valid()) Menu.setActive(true);
}

void UI_Book::onPointerDown() {
    // Three pages go 0, 1, 2 and then close. Adding to page, not subtracting from the size, lets
    // an empty list close at the first click.
    if (page + 1 < Pages.size()) {
        show(page + 1);
        return;
    }
    Close();
}

void UI_Book::Close() {
    if (Menu.valid()) Menu.setActive(true);
    entity().setActive(false);
}

} // namespace sg
