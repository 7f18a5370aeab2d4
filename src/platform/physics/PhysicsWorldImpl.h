#pragma once
// PhysicsWorld's insides: the Box2D world and its shelf, the slots, and the two services
// beside them (the crowd solver, the contact notices). Shared by PhysicsWorld.cpp (bodies,
// colliders, stepping, queries) and BodyMotion.cpp (poses, moves, velocities, forces); the
// small look-ups every per-body call makes stay inline here.
#include "platform/physics/ContactNotices.h"
#include "platform/physics/CrowdSolver.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Slots.h"

#include "platform/base/Log.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <string>
#include <vector>

namespace sg {

using namespace physics;

struct PhysicsWorld::Impl final : Slots {
    struct SavedVelocity {
        b2Body* body;
        b2Vec2 linear;
        float angular;
        bool restoreLinear, restoreAngular;
    };
    struct PushUndo {
        b2Body* body;
        b2Vec2 before, push;
    };

    PhysicsSettings settings;
    b2World world;
    b2World shelf; // crowd bodies' shapes and settings; never stepped
    ContactNotices notices;
    CrowdSolver crowd;
    std::vector<uint32_t> freeBodies;
    std::vector<uint32_t> freeColliders;
    int liveBodies = 0, liveColliders = 0;

    std::vector<std::string> layerNames;

    std::vector<BodyId> forcedList;
    std::vector<PushUndo> pushUndo;
    BulletPoses bulletsBefore;
    std::vector<BodyId> moving;
    std::vector<SavedVelocity> saved;
    bool busy = false; // inside step(), delivery included
    int64_t lastStepMicros = 0;

    explicit Impl(const PhysicsSettings& s)
        : settings(s), world(toB2(s.gravity)), shelf(b2Vec2(0, 0)), notices(*this, settings),
          crowd(*this) {
        world.SetContactListener(&notices);
        world.SetContactFilter(&notices);
        world.SetAllowSleeping(s.allowSleep);
        settings.velocityIterations = std::max(1, s.velocityIterations);
        settings.positionIterations = std::max(1, s.positionIterations);
    }

    CrowdBody& crowdOf(const BodySlot& s) { return crowd.of(s); }
    const CrowdBody& crowdOf(const BodySlot& s) const { return crowd.of(s); }
    // The body's origin and angle (degrees), wherever it is simulated.
    Vec2 positionOf(const BodySlot& s) const {
        if (!s.crowd) return fromB2(s.body->GetPosition());
        const CrowdBody& m = crowdOf(s);
        return fromB2(m.c - m.roff);
    }
    float angleOf(const BodySlot& s) const {
        return (s.crowd ? crowdOf(s).a : s.body->GetAngle()) * kRad2Deg;
    }
    b2Vec2 centreOf(const BodySlot& s) const {
        return s.crowd ? crowdOf(s).c : s.body->GetWorldCenter();
    }

    static int checkedLayer(int layer, const char* what) {
        if (layer >= 0 && layer < kMaxLayers) return layer;
        log::warn("physics: {} layer {} is out of range, using layer 0", what, layer);
        return 0;
    }

    // --- Crowd membership (PhysicsWorld.cpp): bodies move between the solver and the crowd.
    bool qualifies(const BodySlot& s) const;
    void cloneBody(BodySlot& s, b2World& to, bool enabled);
    void shelve(BodySlot& s);
    void toCrowd(BodySlot& s);
    void fromCrowd(BodySlot& s);
    void requalify(BodySlot& s);

    // --- Bodies and colliders (PhysicsWorld.cpp)
    void wakeAround(BodySlot& s);
    void wakeIn(const b2AABB& box);
    void applyMass(BodySlot& s);
    void refilter(ColliderSlot& c);
    void freeCollider(uint32_t index);

    // --- Motion's stages of the step (BodyMotion.cpp)
    bool takesForces(BodySlot& s);
    void startMoves(float dt);
    void applyForces(float h);
    void applyPushes(float h);
    void recordBullets();
    void restoreVelocities();
    void undoPushes();
    void endMoves();
};

} // namespace sg
