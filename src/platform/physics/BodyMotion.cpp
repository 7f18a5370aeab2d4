// The motion half of PhysicsWorld's API: poses, teleports, moves, velocities, forces,
// impulses and mass, for solver and crowd bodies alike, and the stages of the step that turn
// pending moves, forces and the crowd's pushes into velocities. Apart from PhysicsWorld.cpp
// to keep each file to one concept; these are the calls game code makes per body per frame.
#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/PhysicsWorldImpl.h"

#include "platform/base/Log.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace sg {

// --- Motion's stages of the step

// Whether forces move the body; waking it as the solver does when a force arrives.
bool PhysicsWorld::Impl::takesForces(BodySlot& s) {
    // A refusal tells the caller to add nothing, so force does not pile up on a body that cannot
    // use it.
    if (s.body->GetType() != b2_dynamicBody) return false;
    if (s.crowd)
        CrowdSolver::wake(crowdOf(s));
    else
        s.body->SetAwake(true);
    // The flag keeps the list free of repeats: a body given ten forces in a frame is listed once,
    // with their sum.
    if (!s.forced) {
        s.forced = true;
        forcedList.push_back(bodyId(indexOf(s)));
    }
    return true;
}

// Forces gathered since the last step act over this one.
void PhysicsWorld::Impl::applyForces(float h) {
    for (BodyId id : forcedList) {
        BodySlot* s = body(id);
        // The list holds ids, so a body gone since it was pushed on comes back null and is passed
        // over.
        if (!s || !s->forced) continue;
        s->forced = false;
        if (s->enabled) {
            if (s->crowd) {
                CrowdBody& m = crowdOf(*s);
                if (m.dynamic && m.awake) {
                    // With a step of 0.02, a mass of 2 and a force of 10 the velocity grows by
                    // 0.1.
                    m.v += (h * m.invMass) * s->force;
                    m.w += h * m.invI * s->torque;
                }
            } else if (s->body->GetType() == b2_dynamicBody) {
                s->body->ApplyForceToCenter(s->force, true);
                s->body->ApplyTorque(s->torque, true);
            }
        }
        // Cleared for disabled bodies as well, so a force from before does not act when they are
        // enabled again.
        s->force.SetZero();
        s->torque = 0;
    }
    forcedList.clear();
}

// The crowd's pushes on solver bodies, as motion in this step only.
void PhysicsWorld::Impl::applyPushes(float h) {
    for (BodyId id : crowd.pushedList) {
        BodySlot* s = body(id);
        if (!s || !s->pushed) continue;
        // Flag and push are cleared before the tests below, so a push that cannot be used now is
        // dropped rather than kept for a later step.
        s->pushed = false;
        b2Vec2 p = s->push;
        s->push.SetZero();
        if (s->crowd || !s->enabled || s->body->GetType() != b2_dynamicBody) continue;
        const float len = p.Length();
        const float most = 0.5f * b2_maxLinearCorrection;
        // Shortened to the cap along its own direction.
        if (len > most) p *= most / len;
        b2Body* b = s->body;
        // The solver damps before it moves: ask for more to arrive.
        const b2Vec2 v = ((1 + h * b->GetLinearDamping()) / h) * p;
        // Recorded before the velocity changes, as undoPushes() needs both the speed before the
        // push and the push itself. The entry holds a bare body pointer, so the body must live
        // until then.
        if (!s->moved) pushUndo.push_back({b, b->GetLinearVelocity(), v});
        // A push of 0.01 with a step of 0.02 and damping 5 adds 0.55; the solver damps that to
        // 0.5, which over the step is the 0.01 asked for.
        b->SetLinearVelocity(b->GetLinearVelocity() + v);
        b->SetAwake(true);
    }
    crowd.pushedList.clear();
}
void PhysicsWorld::Impl::undoPushes() {
    for (const PushUndo& u : pushUndo) {
        b2Vec2 v = u.body->GetLinearVelocity() - u.push;
        // What the push did not get through (a wall) does not come back as speed.
        const float len = u.push.Length();
        if (len > 0) {
            const b2Vec2 dir = (1 / len) * u.push;
            const float along = b2Dot(v, dir);
            // Along the push, the body may end no slower than the lesser of zero and its speed
            // before. Pushed at 3 from rest into a wall that stops it, it would come out at -3 and
            // is put back to 0; had it been going at -1, it is put back to -1. Speed across the
            // push is left alone.
            const float floor = std::min(0.0f, b2Dot(u.before, dir));
            if (along < floor) v += (floor - along) * dir;
        }
        u.body->SetLinearVelocity(v);
    }
    pushUndo.clear();
}

// Gives each body with a pending move the velocity that lands it on its target.
void PhysicsWorld::Impl::startMoves(float dt) {
    const float h = dt;
    for (BodyId id : moving) {
        BodySlot* s = body(id);
        // setTransform() clears the flags but leaves the id listed, and a later move lists it
        // again. The first visit takes the flags, so the second finds nothing to do.
        if (!s || !(s->moving || s->rotating)) continue;
        const bool lin = s->moving, ang = s->rotating;
        s->moving = s->rotating = false;
        // The flags are down already, so a disabled body loses its move instead of making it once
        // enabled.
        if (!s->enabled) continue;
        if (s->crowd) {
            crowd.startMove(*s, lin, ang, h, world.GetGravity());
            continue;
        }
        b2Body* b = s->body;
        if (b->GetType() == b2_staticBody) continue;
        const bool dyn = b->GetType() == b2_dynamicBody;
        // Taken before anything is changed. The two flags are raised below only for the velocity
        // that is replaced for this step.
        SavedVelocity sv{b, b->GetLinearVelocity(), b->GetAngularVelocity(), false, false};

        float endAngle = b->GetAngle();
        if (ang) {
            const float turn = s->rotateTarget - b->GetAngle();
            // Box2D limits how far a body turns in one step, so a larger turn is set outright,
            // just short of that limit. The turn is the plain difference of the angles: from 0 to
            // 350 degrees it is 350, not -10.
            if (std::fabs(turn) > 0.99f * b2_maxRotation) {
                b->SetTransform(b->GetPosition(), s->rotateTarget);
                b->SetAngularVelocity(0);
            } else {
                // The solver damps before it integrates; ask for more to arrive exactly.
                float w = turn / h;
                // Only dynamic bodies are damped by the solver. A turn of 0.1 in a step of 0.02
                // needs 5; with damping 5 that is raised to 5.5, which the solver divides by 1.1.
                if (dyn) w *= 1 + h * b->GetAngularDamping();
                b->SetAngularVelocity(w);
            }
            sv.restoreAngular = true;
            endAngle = s->rotateTarget;
        } else {
            // With no turn asked for, the angle at the end of the step is foretold from the
            // present spin, damped as the solver will do it, because the centre of mass swings
            // round the origin with it.
            float w = b->GetAngularVelocity();
            if (dyn) w /= 1 + h * b->GetAngularDamping();
            endAngle += h * w;
        }
        if (lin) {
            // The solver moves the centre of mass; aim it where the origin must end up.
            const b2Vec2 endCenter =
                toB2(s->moveTarget) + b2Mul(b2Rot(endAngle), b->GetLocalCenter());
            const b2Vec2 delta = endCenter - b->GetWorldCenter();
            // Box2D also limits the distance of a step, so a longer move is made as a jump and the
            // body keeps its velocity. Both sides are squares: 0.98 here is about 0.99 of the
            // length, the margin used for the turn.
            if (delta.LengthSquared() > 0.98f * b2_maxTranslationSquared) {
                b->SetTransform(toB2(s->moveTarget), b->GetAngle());
                b->SetAwake(true);
            } else {
                b2Vec2 v = (1.0f / h) * delta;
                if (dyn) {
                    v *= 1 + h * b->GetLinearDamping();
                    // Gravity comes off after the scaling, since the solver adds it before it
                    // damps. A move of 0.1 up in 0.02 needs 5; damping 5 makes it 5.5, gravity of
                    // -10 makes it 5.7. The solver takes 0.2 off again, divides by 1.1 and is back
                    // at 5.
                    v -= h * b->GetGravityScale() * world.GetGravity();
                }
                b->SetLinearVelocity(v);
                sv.restoreLinear = true;
            }
        }
        s->moved = true;
        saved.push_back(sv);
    }
    moving.clear();
}

// Solver bullets' poses before the step: where the crowd sweeps them from.
void PhysicsWorld::Impl::recordBullets() {
    bulletsBefore.clear();
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
        if (b->IsBullet() && b->GetType() == b2_dynamicBody && b->IsEnabled())
            bulletsBefore.push_back({indexOf(b), b->GetTransform()});
}

// After the solver step: moved bodies get their own velocities back.
void PhysicsWorld::Impl::restoreVelocities() {
    for (const SavedVelocity& s : saved) {
        // Only what startMoves() replaced is put back; a velocity it left alone keeps what the
        // solver made of it. The list stays filled, as endMoves() needs it to find the marked
        // bodies.
        if (s.restoreLinear) s.body->SetLinearVelocity(s.linear);
        if (s.restoreAngular) s.body->SetAngularVelocity(s.angular);
    }
}

// After the crowd's step, which leaves the velocity of bodies moved this step alone.
void PhysicsWorld::Impl::endMoves() {
    for (const SavedVelocity& s : saved)
        bodies[indexOf(s.body)].moved = false;
    saved.clear();
}

// --- Motion

Vec2 PhysicsWorld::position(BodyId id) const {
    const BodySlot* s = impl_->body(id);
    return s ? impl_->positionOf(*s) : Vec2{};
}

// On false the outputs are untouched. Unlike position(), which gives zero for an unknown body,
// this tells a missing body from one at the origin.
bool PhysicsWorld::enabledPose(BodyId id, Vec2& position, float& angleDegrees) const {
    const BodySlot* s = impl_->body(id);
    if (!s || !s->enabled) return false;
    position = impl_->positionOf(*s);
    angleDegrees = impl_->angleOf(*s);
    return true;
}

float PhysicsWorld::angle(BodyId id) const {
    const BodySlot* s = impl_->body(id);
    return s ? impl_->angleOf(*s) : 0;
}

void PhysicsWorld::setTransform(BodyId id, Vec2 position, float angleDegrees) {
    Impl& w = *impl_;
    BodySlot* s = w.body(id);
    if (!s) return;
    if (!finite(position) || !finite(angleDegrees)) {
        log::warn("physics: non-finite transform ignored");
        return;
    }
    // A teleport cancels moves still pending, or the next step would carry the body off to the old
    // target.
    s->moving = s->rotating = false;
    if (s->crowd) {
        CrowdBody& m = w.crowdOf(*s);
        m.a = angleDegrees * kDeg2Rad;
        CrowdSolver::turnCrowd(m);
        // The position asked for is that of the body's origin, so the offset m.roff is added to
        // get m.c.
        m.c = toB2(position) + m.roff;
        w.crowd.invalidateGrid();
    } else {
        s->body->SetTransform(toB2(position), angleDegrees * kDeg2Rad);
    }
    w.wakeAround(*s);
}

void PhysicsWorld::setPosition(BodyId id, Vec2 p) {
    setTransform(id, p, angle(id));
}

void PhysicsWorld::movePosition(BodyId id, Vec2 target) {
    movePositionIfAlive(id, target);
}

// The result says whether the body exists, not whether the move was taken: a non-finite target is
// ignored and still returns true.
bool PhysicsWorld::movePositionIfAlive(BodyId id, Vec2 target) {
    Impl& w = *impl_;
    BodySlot* s = w.body(id);
    if (!s) return false;
    if (!finite(target)) {
        log::warn("physics: move to a non-finite position ignored");
        return true;
    }
    // A crowd body is never static (it leaves the crowd first), so its shelf body, cold in
    // memory, is not asked.
    if (!s->crowd && s->body->GetType() == b2_staticBody) {
        setTransform(id, target, angle(id));
        return true;
    }
    // Either flag means the id is listed already. Repeated calls before a step only replace the
    // target, so the last one wins.
    if (!s->moving && !s->rotating) w.moving.push_back(id);
    s->moving = true;
    s->moveTarget = target;
    return true;
}

void PhysicsWorld::moveRotation(BodyId id, float angleDegrees) {
    Impl& w = *impl_;
    BodySlot* s = w.body(id);
    if (!s || !finite(angleDegrees)) return;
    // A static body is not moved by velocity, so it turns at once.
    if (s->body->GetType() == b2_staticBody) {
        setTransform(id, position(id), angleDegrees);
        return;
    }
    if (!s->moving && !s->rotating) w.moving.push_back(id);
    s->rotating = true;
    s->rotateTarget = angleDegrees * kDeg2Rad;
}

Vec2 PhysicsWorld::linearVelocity(BodyId id) const {
    const BodySlot* s = impl_->body(id);
    if (!s) return {};
    return fromB2(s->crowd ? impl_->crowdOf(*s).v : s->body->GetLinearVelocity());
}

void PhysicsWorld::setLinearVelocity(BodyId id, Vec2 v) {
    BodySlot* s = impl_->body(id);
    if (!s || !finite(v)) return;
    if (s->crowd) {
        CrowdBody& m = impl_->crowdOf(*s);
        // Setting zero does not wake a sleeping body, in line with what Box2D does for its own.
        if (v.x * v.x + v.y * v.y > 0) CrowdSolver::wake(m);
        m.v = toB2(v);
    } else {
        s->body->SetLinearVelocity(toB2(v));
    }
}

float PhysicsWorld::angularVelocity(BodyId id) const {
    const BodySlot* s = impl_->body(id);
    if (!s) return 0;
    return (s->crowd ? impl_->crowdOf(*s).w : s->body->GetAngularVelocity()) * kRad2Deg;
}

void PhysicsWorld::setAngularVelocity(BodyId id, float degreesPerSecond) {
    BodySlot* s = impl_->body(id);
    if (!s || !finite(degreesPerSecond)) return;
    const float w = degreesPerSecond * kDeg2Rad;
    if (s->crowd) {
        CrowdBody& m = impl_->crowdOf(*s);
        if (w * w > 0) CrowdSolver::wake(m);
        m.w = w;
    } else {
        s->body->SetAngularVelocity(w);
    }
}

void PhysicsWorld::applyForce(BodyId id, Vec2 force) {
    BodySlot* s = impl_->body(id);
    // takesForces() stands last because it wakes and lists the body, which a non-finite force must
    // not do.
    if (s && finite(force) && impl_->takesForces(*s)) s->force += toB2(force);
}

void PhysicsWorld::applyForceAtPoint(BodyId id, Vec2 force, Vec2 worldPoint) {
    BodySlot* s = impl_->body(id);
    if (s && finite(force) && finite(worldPoint) && impl_->takesForces(*s)) {
        s->force += toB2(force);
        // The lever arm runs from the centre of mass: an arm of 2, 0 and a force of 0, 3 give a
        // torque of 6.
        s->torque += b2Cross(toB2(worldPoint) - impl_->centreOf(*s), toB2(force));
    }
}

void PhysicsWorld::applyTorque(BodyId id, float torque) {
    BodySlot* s = impl_->body(id);
    if (s && finite(torque) && impl_->takesForces(*s)) s->torque += torque;
}

// Changes the velocity at once, where a force waits for the next step.
void PhysicsWorld::applyImpulse(BodyId id, Vec2 impulse) {
    BodySlot* s = impl_->body(id);
    if (!s || !finite(impulse)) return;
    if (!s->crowd) {
        s->body->ApplyLinearImpulseToCenter(toB2(impulse), true);
        return;
    }
    CrowdBody& m = impl_->crowdOf(*s);
    if (!m.dynamic) return;
    CrowdSolver::wake(m);
    // An impulse of 6 on a mass of 2 adds 3 to the velocity.
    m.v += m.invMass * toB2(impulse);
}

void PhysicsWorld::applyAngularImpulse(BodyId id, float impulse) {
    BodySlot* s = impl_->body(id);
    if (!s || !finite(impulse)) return;
    if (!s->crowd) {
        s->body->ApplyAngularImpulse(impulse, true);
        return;
    }
    CrowdBody& m = impl_->crowdOf(*s);
    if (!m.dynamic) return;
    CrowdSolver::wake(m);
    m.w += m.invI * impulse;
}

float PhysicsWorld::mass(BodyId id) const {
    const BodySlot* s = impl_->body(id);
    // Read from the Box2D body for crowd members too.
    return s ? s->body->GetMass() : 0;
}

void PhysicsWorld::setMass(BodyId id, float mass) {
    BodySlot* s = impl_->body(id);
    if (!s || !finite(mass)) return;
    s->massOverride = std::max(0.0f, mass);
    impl_->applyMass(*s);
}

} // namespace sg
