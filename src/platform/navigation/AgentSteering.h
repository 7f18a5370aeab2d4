#pragma once
// Seek-and-arrive steering of one navigation agent, and the look-ahead probe that keeps it off
// walls and out of other agents' way. Plain functions over an agent's settings and state:
// the agent service runs them, the agents hand in their settings and read the velocity back.
#include "platform/base/Math.h"
#include "platform/base/NeighbourGrid.h"

#include <cstdint>

namespace sg {

class NavMap;
struct NavPolyHint;

// How the agent service knows an agent: a slot and the generation it had at the join, so an
// id kept after leaving names nothing.
struct NavAgentId {
    uint32_t index = 0;
    uint32_t gen = 0; // 0: none
    constexpr bool operator==(const NavAgentId&) const = default;
    constexpr bool isNull() const { return gen == 0; }
};

// What an agent steers by. Speeds in units per second, distances in units.
struct SteerSettings {
    float maxSpeed = 3.2f;
    float mass = 20;            // divides the steering force before it is added to the velocity
    float maxForce = 0.1f;      // cap on the arrive correction
    float accelerationRate = 4; // growth per second of the acceleration factor while seeking
    float decelerationRate = 4; // braking strength of arrive steering
    float avoidRadius = 0;      // 0: no avoidance
    float lookAheadDistance = 0.41f;
};

// What steering changes from frame to frame.
struct SteerState {
    Vec2 velocity{};
    float accelerationValue = 0;
    float dist = 0; // distance to the target of the last arrive
};

namespace steering {

Vec2 truncate(Vec2 v, float max);
Vec2 seek(const SteerSettings& s, const SteerState& st, Vec2 here, Vec2 target);
Vec2 arrive(const SteerSettings& s, SteerState& st, Vec2 here, Vec2 target);

// One frame of seek (or, once `arriving`, arrive) towards target, dt the frame's game time.
// The constants act per 1/60 s and are applied over dt, so the path and pace do not depend on
// the frame rate.
void seekOrArrive(const SteerSettings& s, SteerState& st, Vec2 here, Vec2 target, bool arriving,
                  float dt);

// The point the probe looks at: ahead along the velocity, farther the faster the agent goes.
Vec2 probePoint(const SteerSettings& s, const SteerState& st, Vec2 here);

// The wall push: the probe point off the walkable area turns the velocity back from it.
void wallPush(const SteerSettings& s, SteerState& st, Vec2 here, Vec2 probe, NavMap& map,
              NavPolyHint& probeHint, float dt);

// The avoidance push summed for one frame, over a frame of dt.
Vec2 avoidanceOver(const SteerSettings& s, Vec2 push, float dt);

// Adds to v the push of every other avoiding agent in `crowd` (values: radii) on probe p:
//     v += offset.normalized() * sum * clampf(1 - offset.magnitude() / sum, 0, 1)
// summed in the grid's visiting order, four lanes at a time and the lanes last. `self` is the
// caller's own index in the grid's input (kNone when it is not in it); maxOtherRadius bounds
// every other radius. An offset that is not finite, or zero, adds nothing.
Vec2 avoidancePush(const NeighbourGrid& crowd, uint32_t self, Vec2 p, float ownRadius,
                   float maxOtherRadius);

} // namespace steering
} // namespace sg
