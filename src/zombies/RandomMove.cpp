/*
 * Steers a zombie by giving its navigation agent a destination, chosen afresh each frame. A boss
 * heads for its Target or, failing that, the outdoor camera target; any other zombie chases its
 * Target and, when it has none, follows the MovePoint of the pack it is parented to. A Target of
 * (0, 0) counts as no target throughout.
 */
#include "zombies/RandomMove.h"

#include "combat/NavAgent.h"
#include "platform/Physics2D.h"
#include "platform/Scene.h"
#include "platform/base/Log.h"
#include "zombies/ZombieGroup.h"

namespace sg {

void RandomMove::describe(TypeBuilder<RandomMove>& t) {
    t.field("IsBoss", &RandomMove::IsBoss)
        .field("DontPatrol", &RandomMove::DontPatrol)
        .field("MinDistanceToTarget", &RandomMove::MinDistanceToTarget, kNonNegative)
        .field("Target", &RandomMove::Target, kWorldBounds)
        .field("tempPotin", &RandomMove::tempPotin, kWorldBounds)
        .op("RecoveryMove", &RandomMove::RecoveryMove);
}

void RandomMove::onStart() {
    agent = get<NavAgent>();
    rb = get<Rigidbody2D>();
    if (IsBoss) cameraTarget = Scene::current().find("CameraTarget_Outdoor", true);
}

void RandomMove::sendTo(Vec2 p) {
    if (NavAgent* a = agent.get()) a->SetDestination(p);
}

ZombieGroup* RandomMove::pack() {
    Entity p = entity().parent();
    // The component lookup runs only when the parent changes, so a zombie moved under another pack
    // takes up that pack's patrol.
    if (!(p.id() == packEntity_.id())) {
        packEntity_ = p;
        pack_ = p.valid() ? p.get<ZombieGroup>() : nullptr;
    }
    return pack_.get();
}

void RandomMove::onFrame() {
    const Vec2 none{0, 0};
    // Most of a horde patrols with its pack and never needs its own position here.
    if (IsBoss) {
        const Vec2 pos = entity().position().xy();
        if (DontPatrol) {
            if (Target != none) sendTo(Target);
            return;
        }
        // Without a target a boss heads for the group's outdoor camera target rather than the
        // world origin, which is where a (0, 0) chase point would take it.
        Vec2 goal = Target;
        if (goal == none && cameraTarget.valid()) goal = cameraTarget.position().xy();
        // Within 2 units of the goal no new destination is sent, but the agent is not stopped
        // either.
        if (Vec2::distance(pos, goal) > 2) sendTo(goal);
        return;
    }
    if (Target != none) {
        // With a MinDistanceToTarget of 2, a zombie 3 units away keeps chasing and one at 1.5
        // stops.
        float d = Vec2::distance(entity().position().xy(), Target);
        if (d > MinDistanceToTarget) {
            sendTo(Target);
            return;
        }
        if (d < MinDistanceToTarget) {
            if (NavAgent* a = agent.get()) a->Stop();
            return;
        }
    }
    ZombieGroup* g = pack();
    if (!g) {
        // This branch is reached every frame, so the flag keeps the error to one log line per
        // zombie.
        if (!warned_)
            log::error("RandomMove on \"{}\": its parent carries no ZombieGroup to patrol with",
                       entity().name());
        warned_ = true;
        return;
    }
    if (g->DontPatrol) return;
    if (g->MovePoint != tempPotin) {
        tempPotin = g->MovePoint;
        sendTo(tempPotin);
    }
}

void RandomMove::RecoveryMove_Delay(float Time) {
    invoke("RecoveryMove", Time);
}

void RandomMove::RecoveryMove() {
    // Both references are filled in onStart; the fallback lookup covers a call that comes before
    // it. Clearing the velocity keeps leftover motion from adding to the agent's own.
    if (Rigidbody2D* r = rb ? rb.get() : get<Rigidbody2D>()) r->setVelocity({0, 0});
    if (NavAgent* a = agent ? agent.get() : get<NavAgent>()) a->setEnabled(true);
}

} // namespace sg
