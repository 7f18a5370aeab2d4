#include "survivors/ClickToMove.h"

#include "combat/NavAgent.h"
#include "flow/GameControl.h"
#include "platform/Input.h"
#include "platform/Rendering.h"
#include "world/IndoorCreator.h"
#include "world/Map.h"

namespace sg {

namespace {
// Wild survivors wait to be collected and never answer clicks; their behaviour marks them
// with this tag while they are wild.
bool isWild(Entity e) {
    return e.compareTag("WildSurvivor");
}
// Clicks pause while the group is carried through a door.
bool transferOver() {
    return IndoorCreator::IsMoveOver;
}
} // namespace

void ClickToMove::describe(TypeBuilder<ClickToMove>& t) {
    t.field("Target", &ClickToMove::Target, kWorldBounds).op("Move", &ClickToMove::Move);
}

void ClickToMove::onCreated() {
    // Steering is the agent's job; a mover without one gets one with the default settings.
    if (!get<NavAgent>()) entity().add<NavAgent>();
}

NavAgent* ClickToMove::agent() {
    if (!_agent) _agent = get<NavAgent>();
    return _agent.get();
}

void ClickToMove::onFrame() {
    if (GameControl::IsGameOver) return;
    NavAgent* a = agent();
    if (Input::button(Input::Primary) && !isWild(entity()) && transferOver() && !Map::PointerOver) {
        if (Camera* cam = Camera::main()) {
            moveTarget = cam->screenToWorld(Input::pointerPosition());
            if (a) a->SetDestination(moveTarget);
        }
    } else if (!(Target.x == 0 && Target.y == 0)) {
        if (a) a->SetDestination(Target);
    }
    // Whoever switched the agent off (a room arrival) gets it back shortly.
    if (a && !a->enabled()) startRoutine(EnableAgentSoon());
}

Routine ClickToMove::EnableAgentSoon() {
    co_await WaitSeconds{0.1f};
    if (NavAgent* a = agent()) a->setEnabled(true);
}

void ClickToMove::SetMoveTarget(Vec2 Positon) {
    if (NavAgent* a = agent()) a->SetDestination(Positon);
}

void ClickToMove::SetMoveTargetDelay(Vec2 Positon, float Time) {
    DelayPosition = Positon - Vec2{0, 0.1f};
    invoke("Move", Time);
}

void ClickToMove::Move() {
    if (NavAgent* a = agent()) a->SetDestination(DelayPosition);
}

void ClickToMove::Stop() {
    if (NavAgent* a = agent()) {
        a->Stop();
        a->OnArrived();
    }
}

} // namespace sg
