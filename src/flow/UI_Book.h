#pragma once
// The help book: while it is open the menu it covers is hidden. A book of several pages opens
// on the first; a click turns to the next, and a click on the last page closes the book.
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <vector>

namespace sg {

class UI_Book final : public Component {
  public:
    Entity Menu;
    // Its pages in order, may be empty (a book of one page: a click closes it).
    std::vector<Entity> Pages;
    static void describe(TypeBuilder<UI_Book>& t);
    void onEnabled() override;
    void onDisabled() override;
    void onPointerDown() override;
    // Shuts the book from any page (the pad's back button).
    void Close();

  private:
    size_t page = 0;
    void show(size_t p);
};

} // namespace sg
