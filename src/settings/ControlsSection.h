#pragma once
// The controls section of the options panel: a child of the panel shown in its place. While it
// shows, the panel's other controls are hidden (their pictures, words and click areas switched
// off, as the panel hides a menu beneath it) and come back when it closes. Escape or the pad's
// Back closes the section before the panel.
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <vector>

namespace sg {

class ControlsSection final : public Component {
  public:
    static void describe(TypeBuilder<ControlsSection>& t);
    void onEnabled() override;
    void onDisabled() override;
    // Closes an open section inside panel; false when none is open.
    static bool CloseIn(Entity panel);

  private:
    std::vector<ComponentId> hidden;
};

} // namespace sg
