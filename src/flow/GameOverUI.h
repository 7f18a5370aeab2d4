#pragma once
// The game-over panel: once the group is gone, the interface camera plays its effect at once and
// the panel with its buttons comes a second later, once per scene.
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <cstdint>
#include <string>

namespace sg {

class GameOverUI final : public Component {
  public:
    Entity ui;
    bool isShow = false;
    // The panel's summary line: its wording holds {0} for the days, {1} for the kills and {2}
    // for the town reached (counted from 1).
    Entity Summary;
    static void describe(TypeBuilder<GameOverUI>& t);
    void onFrame() override;
    void onLateFrame() override;
    void ShowOver();
    static std::string summary(std::string wording, int32_t days, int32_t kills, int32_t town);
};

} // namespace sg
