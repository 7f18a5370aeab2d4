#pragma once
// A role's health bar: the fill's x scale follows the hit points; the bar shows while the role
// is wounded, or for 3 s on request.
#include "platform/Component.h"
#include "platform/Reflect.h"

namespace sg {

class Health;

class HealthBar final : public Component {
  public:
    bool Show = false; // request: show for 3 s

    static void describe(TypeBuilder<HealthBar>& t);
    void onStart() override;
    void onFrame() override;
    void ShowBar(bool Enabled);
    void HidenBar();
    bool shown() const { return isShow; }

  private:
    float width = 0;
    float maxWidth = 1;
    float maxHealth = 0;
    float health = 0;
    bool isShow = false;
    bool setShow = false;
    float showTime = 0;
    Ref<Health> role;
};

} // namespace sg
