#pragma once
// Small pieces the physics tests share: building a body with one collider, triggers, and
// counting the notices about a pair.
#include "platform/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace sg {

// A body of the given kind with one collider.
inline BodyId addBody(PhysicsWorld& world, BodyType type, Vec2 at, const ColliderDef& shape,
                      uint64_t user, int layer, bool bullet = false, bool fixedRotation = false) {
    BodyDef d;
    d.type = type;
    d.position = at;
    d.user = user;
    d.layer = layer;
    d.bullet = bullet;
    d.fixedRotation = fixedRotation;
    BodyId id = world.createBody(d);
    EXPECT_TRUE(world.addCollider(id, shape).valid());
    return id;
}

inline ColliderDef trigger(ColliderDef d) {
    d.isTrigger = true;
    return d;
}

// Notices about one pair of users, whichever side each is on.
inline int count(const std::vector<ContactEvent>& events, ContactKind kind, uint64_t u1,
                 uint64_t u2) {
    return int(std::count_if(events.begin(), events.end(), [&](const ContactEvent& e) {
        return e.kind == kind &&
               ((e.userA == u1 && e.userB == u2) || (e.userA == u2 && e.userB == u1));
    }));
}

} // namespace sg
