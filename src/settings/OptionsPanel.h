#pragma once
// The options panel: Escape closes it, and while it shows, the menu that opened it (the game
// menu of a level) is hidden beneath it, still open: its pictures, words and click areas are
// switched off and come back when the panel closes.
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

  private:
    std::vector<ComponentId> hidden;
};

} // namespace sg
