#pragma once
// The options panel: Escape closes it, and while it shows, the menu that opened it (the game
// menu of a level) stands aside so that both can be read and clicked.
#include "platform/Component.h"
#include "platform/Reflect.h"
#include "platform/base/Math.h"

namespace sg {

class OptionsPanel final : public Component {
  public:
    Entity Menu;          // the menu beside the panel; none: nothing moves
    Vec2 MenuAside{0, 0}; // the menu's local position while the panel shows

    static void describe(TypeBuilder<OptionsPanel>& t);
    void onEnabled() override;
    void onDisabled() override;
    void onFrame() override;

  private:
    Vec3 menuHome{0, 0, 0};
    bool moved = false;
};

} // namespace sg
