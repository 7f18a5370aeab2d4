#pragma once
// Holding the primary button sends the survivor to the point under the pointer; otherwise it
// chases the target its behaviour gives it. Every survivor of the group carries one.
#include "platform/Component.h"
#include "platform/Reflect.h"
#include "platform/Routine.h"
#include "platform/base/Math.h"

namespace sg {

class NavAgent;

class ClickToMove final : public Component {
  public:
    Vec2 Target{}; // a chase goal from the survivor's behaviour; (0, 0) means none

    static void describe(TypeBuilder<ClickToMove>& t);

    void SetMoveTarget(Vec2 Positon);
    void SetMoveTargetDelay(Vec2 Positon, float Time);
    void Move();
    void Stop();

    Vec2 getMoveTarget() const { return moveTarget; }
    // The entity's agent, looked up again once the cached one is gone.
    NavAgent* agent();

    void onCreated() override;
    void onFrame() override;

  private:
    Vec2 moveTarget{};
    Ref<NavAgent> _agent;
    Vec2 DelayPosition{};

    Routine EnableAgentSoon();
};

} // namespace sg
