#pragma once
// The damage carrier of projectiles and explosions.
#include "platform/Component.h"
#include "platform/Reflect.h"
#include "platform/base/Math.h"

#include <cstdint>

namespace sg {

class ATK final : public Component {
  public:
    bool IsExplode = false; // deals damage through the victims' trigger, not its own
    int32_t Value = 0;
    bool IsZombieATK = false;
    bool Piercer = false;
    float destroyDistance = 0; // 0: never removed by distance
    bool DontDestory = false;  // an explosion keeps its damage volume
    Vec2 originPostion{0, 0};

    static void describe(TypeBuilder<ATK>& t);
    void onStart() override;
    void onFrame() override;
    void onTriggerEnter(const TriggerInfo& info) override;
    void Explode();
};

} // namespace sg
