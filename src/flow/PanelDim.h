#pragma once
// A dark veil over the world that shows while any of its panels is open (the game menu, the
// game-over panel), so the panel reads as the thing to look at.
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <vector>

namespace sg {

class PanelDim final : public Component {
  public:
    std::vector<Entity> Panels;

    static void describe(TypeBuilder<PanelDim>& t);
    void onStart() override;
    void onLateFrame() override;
    bool dimming() const { return dimming_; }

  private:
    bool dimming_ = false;
};

} // namespace sg
