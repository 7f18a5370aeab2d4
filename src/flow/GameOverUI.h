#pragma once
// The game-over panel: once the group is gone, the interface camera plays its effect at once and
// the panel with its buttons comes a second later, once per scene.
#include "platform/Component.h"
#include "platform/Reflect.h"

namespace sg {

class GameOverUI final : public Component {
  public:
    Entity ui;
    bool isShow = false;
    static void describe(TypeBuilder<GameOverUI>& t);
    void onFrame() override;
    void ShowOver();
};

} // namespace sg
