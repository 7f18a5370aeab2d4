#pragma once
// A zombie's legs: chases the point its ZombieAI gives it, or walks with its pack to the
// pack's patrol point. Bosses chase at any distance.
#include "platform/Component.h"
#include "platform/Reflect.h"
#include "platform/base/Math.h"

namespace sg {

class NavAgent;
class Rigidbody2D;
class ZombieGroup;

class RandomMove final : public Component {
  public:
    bool IsBoss = false;
    bool DontPatrol = false;
    float MinDistanceToTarget = 0;
    Vec2 Target{0, 0}; // written every frame by ZombieAI; (0, 0) for none
    Vec2 tempPotin{0, 0};

    static void describe(TypeBuilder<RandomMove>& t);
    void onStart() override;
    void onFrame() override;
    void RecoveryMove_Delay(float Time);
    void RecoveryMove();

  private:
    // What a patrolling or chasing zombie reads every frame, with the settings above in one line.
    Ref<NavAgent> agent;
    Entity packEntity_; // the parent whose ZombieGroup pack_ caches
    Ref<ZombieGroup> pack_;
    bool warned_ = false;
    Ref<Rigidbody2D> rb;
    Entity cameraTarget; // "CameraTarget_Outdoor": where a boss without a target heads
    void sendTo(Vec2 p);
    ZombieGroup* pack();
};

} // namespace sg
