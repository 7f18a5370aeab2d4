#pragma once
// The help book: while it is open the menu it covers is hidden; a click on it closes it.
#include "platform/Component.h"
#include "platform/Reflect.h"

namespace sg {

class UI_Book final : public Component {
  public:
    Entity Menu;
    static void describe(TypeBuilder<UI_Book>& t);
    void onEnabled() override;
    void onDisabled() override;
    void onPointerDown() override;
};

} // namespace sg
