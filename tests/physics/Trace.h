#pragma once
// A run of the world written down as numbers, so two runs can be compared exactly.
#include "platform/physics/PhysicsWorld.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace sg {

// The last step's notices: kind and both users of each.
inline void traceEvents(const PhysicsWorld& world, std::vector<uint64_t>& trace) {
    for (const ContactEvent& e : world.events())
        trace.insert(trace.end(), {uint64_t(e.kind), e.userA, e.userB});
}

// The bodies' positions, bit for bit.
inline void tracePositions(const PhysicsWorld& world, const std::vector<BodyId>& bodies,
                           std::vector<uint64_t>& trace) {
    for (BodyId b : bodies) {
        Vec2 p = world.position(b);
        uint32_t bits[2];
        std::memcpy(bits, &p, sizeof bits);
        trace.insert(trace.end(), {bits[0], bits[1]});
    }
}

} // namespace sg
