#pragma once
// Fades its sprite in each time the entity is shown, up to the opacity it was authored with.
#include "platform/Component.h"
#include "platform/Reflect.h"

namespace sg {

class SpriteRenderer;

class TransparencyTransitions final : public Component {
  public:
    // Opacity gained per 1/60 s of game time: a fade from 0 to 1 takes 50 such steps.
    static constexpr float kStep = 0.02f;

    static void describe(TypeBuilder<TransparencyTransitions>& t);
    void onCreated() override;
    void onEnabled() override;
    void onFrame() override;

  private:
    Ref<SpriteRenderer> sr;
    float alpha = 1;
    bool isStart = false;
};

} // namespace sg
