#pragma once
// The slots behind body and collider handles, the layer tables, and the conversions between
// the game's types and the solver's. Plain data that the Box2D adapter, the crowd solver and
// the contact notices all read; only the adapter (PhysicsWorld.cpp) fills and frees slots.
#include "platform/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace sg::physics {

inline b2Vec2 toB2(Vec2 v) {
    return {v.x, v.y};
}
inline Vec2 fromB2(const b2Vec2& v) {
    return {v.x, v.y};
}

inline b2BodyType toB2(BodyType t) {
    switch (t) {
    case BodyType::Static:
        return b2_staticBody;
    case BodyType::Kinematic:
        return b2_kinematicBody;
    case BodyType::Dynamic:
        break;
    }
    return b2_dynamicBody;
}

inline BodyType fromB2(b2BodyType t) {
    switch (t) {
    case b2_staticBody:
        return BodyType::Static;
    case b2_kinematicBody:
        return BodyType::Kinematic;
    case b2_dynamicBody:
        break;
    }
    return BodyType::Dynamic;
}

inline bool finite(float v) {
    return std::isfinite(v);
}
inline bool finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

inline uint64_t keyOf(ColliderId c) {
    return (uint64_t(c.index) << 32) | c.generation;
}

using PairKey = std::pair<uint64_t, uint64_t>;

// A solid circle of a moving body: the shape crowd pairs are made of.
inline bool crowdShape(const b2Fixture* f) {
    return !f->IsSensor() && f->GetType() == b2Shape::e_circle &&
           f->GetBody()->GetType() != b2_staticBody;
}

struct BodySlot {
    b2Body* body = nullptr; // null: free slot; for a crowd body, its body in `shelf`
    uint32_t generation = 1;
    uint64_t user = 0;
    int layer = 0;
    float massOverride = 0;
    bool enabled = true;
    bool crowd = false;
    bool moving = false, rotating = false;
    bool forced = false, pushed = false, moved = false;
    Vec2 moveTarget;
    float rotateTarget = 0; // radians
    b2Vec2 force{0, 0};     // forces and torques until the next step
    float torque = 0;
    b2Vec2 push{0, 0}; // the crowd's push on a solver body, given as motion next step
    std::vector<uint32_t> colliders;
};

struct ColliderSlot {
    b2Fixture* fixture = nullptr; // null: free slot
    uint32_t generation = 1;
    uint32_t body = 0;
    int ownLayer = -1;
    std::optional<uint64_t> ownUser;
    bool trigger = false;
    bool stays = false; // its trigger pairs report stays (ColliderDef::stayNotices)
};

struct Slots {
    static constexpr int kMaxLayers = PhysicsWorld::kMaxLayers;

    std::vector<BodySlot> bodies;
    std::vector<ColliderSlot> colliders;
    std::array<uint32_t, kMaxLayers> collideMask;
    std::array<uint32_t, kMaxLayers> crowdMask{};

    Slots() { collideMask.fill(PhysicsWorld::kAllLayers); }

    BodySlot* body(BodyId id) {
        if (id.index >= bodies.size()) return nullptr;
        BodySlot& s = bodies[id.index];
        return s.body && s.generation == id.generation ? &s : nullptr;
    }
    const BodySlot* body(BodyId id) const { return const_cast<Slots*>(this)->body(id); }
    ColliderSlot* collider(ColliderId id) {
        if (id.index >= colliders.size()) return nullptr;
        ColliderSlot& s = colliders[id.index];
        return s.fixture && s.generation == id.generation ? &s : nullptr;
    }
    const ColliderSlot* collider(ColliderId id) const {
        return const_cast<Slots*>(this)->collider(id);
    }
    BodyId bodyId(uint32_t index) const { return {index, bodies[index].generation}; }
    ColliderId colliderId(uint32_t index) const { return {index, colliders[index].generation}; }
    static uint32_t indexOf(b2Fixture* f) {
        return static_cast<uint32_t>(f->GetUserData().pointer);
    }
    static uint32_t indexOf(b2Body* b) { return static_cast<uint32_t>(b->GetUserData().pointer); }
    uint32_t indexOf(const BodySlot& s) const { return uint32_t(&s - bodies.data()); }
    int layerOf(const ColliderSlot& c) const {
        return c.ownLayer >= 0 ? c.ownLayer : bodies[c.body].layer;
    }
    uint64_t userOf(const ColliderSlot& c) const {
        return c.ownUser ? *c.ownUser : bodies[c.body].user;
    }
    bool passes(const ColliderSlot& c, uint32_t mask, bool triggers) const {
        return (triggers || !c.trigger) && ((mask >> layerOf(c)) & 1u);
    }
    PairKey pairKey(uint32_t a, uint32_t b) const {
        uint64_t ka = keyOf(colliderId(a)), kb = keyOf(colliderId(b));
        return ka < kb ? PairKey{ka, kb} : PairKey{kb, ka};
    }
    static PairKey pairKey(const ContactEvent& e) {
        uint64_t ka = keyOf(e.colliderA), kb = keyOf(e.colliderB);
        return ka < kb ? PairKey{ka, kb} : PairKey{kb, ka};
    }
};

} // namespace sg::physics
