#pragma once
// Mirrors a role to face the way it walks or the enemy it fights, and turns idle roles now and
// then. Art faces left: x scale +1 faces left, -1 faces right.
#include "platform/Component.h"
#include "platform/Reflect.h"
#include "platform/base/Math.h"

#include <vector>

namespace sg {

class AutoFlip final : public Component {
  public:
    bool IsStop = false;
    Vec2 Sensitivity{0.15f, 0.4f};
    Vec2 Target{0, 0}; // the enemy being fought, (0, 0) for none
    std::vector<Entity> NotFlipList;

    static void describe(TypeBuilder<AutoFlip>& t);
    void onStart() override;
    void SlowUpdate();

    // The facing (+1 left, -1 right, 0 unchanged) from a horizontal move dx since the last tick.
    static int walkFacing(float dx);
    // The facing towards a target at tx from x.
    static int targetFacing(float x, float tx);

  private:
    float tempX = 0;
    float tempFlip = 1;
    float nextTime = 0;
    void face(int f);
};

} // namespace sg
