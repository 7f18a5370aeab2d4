#pragma once
// The options panel: Escape closes it (in a level through the run controller, which would
// otherwise close the game menu), and while it shows, the menu that opened it (the game menu of
// a level) is hidden beneath it, still open: its pictures, words and click areas are switched
// off and come back when the panel closes.
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <vector>

namespace sg {

class OptionsPanel final : public Component {
  public:
    Entity Menu; // the menu beneath the panel; none: nothing is hidden

    static void describe(TypeBuilder<OptionsPanel>& t);
    void onEnabled() override;
    void onDisabled() override;
    void onFrame() override;
    // Escape in a level: an open panel over its menu closes and the menu stays. False when
    // none is open.
    static bool CloseOverMenu();

  private:
    std::vector<ComponentId> hidden;
};

} // namespace sg
