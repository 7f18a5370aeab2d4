#pragma once
// Starts the horde from the Other button on its own entity (the main menu's sixth button, the
// horde's "Try again"): a fresh horde on its own scene. The road's saves are left alone.
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <string>

namespace sg {

class HordeStart final : public Component {
  public:
    std::string HordeScene = "Horde";

    static void describe(TypeBuilder<HordeStart>& t);
    void onCreated() override;
    void onStart() override;
    // The run state of a fresh horde; then the scene is asked for after this frame.
    static void Begin(const std::string& scene);
};

} // namespace sg
