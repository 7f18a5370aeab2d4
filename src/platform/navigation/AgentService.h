#pragma once
// The crowd of navigation agents: who is enabled, in which order, and the steering they ask
// for each frame. An agent component joins while it is enabled, with plain data (its entity,
// its own component id, its avoidance radius, its rigid body's component id), and is known by
// a generation-checked id; it hands the service its settings and steering state each frame,
// and the service seeks or arrives, probes ahead for walls and other agents and gives the new
// velocity back, as a game object asks a navigation server. The physics steps move the body
// through the service too.
//
// Avoidance reads a neighbour grid of the avoiding agents built at the first avoidance of a
// frame (agents move only in physics steps, so one build serves the late pass), and again
// after an agent joins or leaves. While no entity has moved since that build, an agent's
// position is the one the grid read: a late pass over thousands of agents reads each entity
// once.
//
// The crowd's bookkeeping is compiled with the navigation library; what reads the scene
// (positions, the frame and move counts) is inline below, so only code that runs in a scene
// pulls it in.
#include "platform/Entity.h"
#include "platform/Physics2D.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/base/NeighbourGrid.h"
#include "platform/navigation/AgentSteering.h"
#include "platform/navigation/NavMap.h"

#include <cstdint>
#include <vector>

namespace sg {

class AgentService {
  public:
    using AgentId = NavAgentId;

    static AgentService& instance() { return instance_; }

    // An agent joins at the end of the order. `radius` (0: does not avoid) is the one the
    // avoidance grid is built with until setRadius() changes it. `owner` is what members()
    // hands back.
    AgentId join(ComponentId owner, EntityId entity, float radius);
    void leave(AgentId id);
    bool joined(AgentId id) const {
        return !id.isNull() && id.index < members_.size() && members_[id.index].gen == id.gen &&
               members_[id.index].place != UINT32_MAX;
    }
    void setRadius(AgentId id, float radius);
    // The rigid body the agent's physics steps move (none: nothing to move).
    void setBody(AgentId id, ComponentId body);
    // Moves the agent's body to `to` during the next physics step (Rigidbody2D::movePosition).
    void moveBody(AgentId id, Vec2 to);
    // The owners of the joined agents, in joining order.
    std::vector<ComponentId> members();

    // The agent's position: the grid's copy while it is current, else its entity's.
    Vec2 position(AgentId id);

    // One frame of steering for agent `id` standing at `here`: seek or arrive towards target,
    // then the look-ahead probe (walls, then the other avoiding agents).
    void steer(AgentId id, const SteerSettings& s, SteerState& st, Vec2 here, Vec2 target,
               bool arriving, float dt, NavMap& map, NavPolyHint& probeHint);

    // Corner cutting: whether `next` (the waypoint after the one it heads for) is in sight
    // from `here`. A blocked answer is kept while the agent stands where it stood, the
    // waypoint is the same and the mesh has not been rebuilt: resting agents, and every agent
    // in a frame with no physics step, ask again for nothing.
    bool cornerInSight(AgentId id, NavMap& map, Vec2 here, Vec2 next, NavPolyHint& hint);

  private:
    static AgentService instance_;

    struct Blocked {
        Vec2 from{}, to{};
        NavMapId map{};     // none: nothing kept
        uint64_t tiles = 0; // the map's rebuild count when it was asked
    };
    std::vector<Blocked> blocked_; // by slot

    struct Member {
        EntityId entity{};
        float radius = 0;
        uint32_t place = UINT32_MAX; // in order_, UINT32_MAX while free
        uint32_t gen = 0;            // the slot's generation, kept while free
        ComponentId owner{};
        ComponentId body{};
        uint64_t bodyHandle = 0; // the body's as last seen, moved without resolving the body
    };
    static constexpr uint32_t kLeft = UINT32_MAX;
    std::vector<Member> members_; // by slot
    std::vector<uint32_t> freeSlots_;
    std::vector<uint32_t> order_; // slots in joining order; kLeft where one left
    size_t holes_ = 0;

    // The avoidance grid and what it was built from.
    NeighbourGrid grid_;
    bool dirty_ = true;
    long long frame_ = -1;
    uint64_t moves_ = 0;
    float maxRadius_ = 0;
    std::vector<Vec2> pos_; // per grid entry, in joining order
    std::vector<float> radius_;
    std::vector<uint32_t> entryOf_; // slot -> grid entry, or NeighbourGrid::kNone

    void compact();
    void refresh();
    void rebuild(); // from pos_ and radius_
    Vec2 push(AgentId id, Vec2 probe, float ownRadius) const;
};

inline AgentService AgentService::instance_;

// ------------------------------------------------------------------ scene side

inline Vec2 AgentService::position(AgentId id) {
    if (!joined(id)) return {};
    if (!dirty_ && frame_ == Time::frameCount() && moves_ == Scene::current().movedCount() &&
        id.index < entryOf_.size() && entryOf_[id.index] != NeighbourGrid::kNone)
        return pos_[entryOf_[id.index]];
    return Entity(members_[id.index].entity).position().xy();
}

inline void AgentService::moveBody(AgentId id, Vec2 to) {
    if (!joined(id)) return;
    Member& m = members_[id.index];
    // A step moves thousands of agents: their bodies are moved by handle, and the body's
    // component is looked up again only once the body it had is gone.
    if (Rigidbody2D::movePosition(m.bodyHandle, to)) return;
    if (auto* rb = static_cast<Rigidbody2D*>(Scene::current().resolve(m.body))) {
        rb->movePosition(to);
        m.bodyHandle = rb->bodyHandle();
    }
}

inline void AgentService::refresh() {
    const long long frame = Time::frameCount();
    if (!dirty_ && frame == frame_) return;
    dirty_ = false;
    frame_ = frame;
    compact();
    pos_.clear();
    radius_.clear();
    entryOf_.assign(members_.size(), NeighbourGrid::kNone);
    // Ten thousand agents and their entities lie all over the heap, and one frame's work
    // elsewhere has pushed them out of the caches: ask for them some way ahead.
    const Scene& scene = Scene::current();
    constexpr size_t kEntitiesAhead = 8;
    const size_t count = order_.size();
    for (size_t j = 0; j < count; ++j) {
        if (j + kEntitiesAhead < count)
            if (const EntityData* d = scene.data(members_[order_[j + kEntitiesAhead]].entity))
                __builtin_prefetch(&d->lpos);
        const Member& m = members_[order_[j]];
        if (!(m.radius > 0)) continue;
        const Vec2 p = Entity(m.entity).position().xy();
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        entryOf_[order_[j]] = uint32_t(pos_.size());
        pos_.push_back(p);
        radius_.push_back(m.radius);
    }
    rebuild();
    moves_ = Scene::current().movedCount();
}

inline void AgentService::steer(AgentId id, const SteerSettings& s, SteerState& st, Vec2 here,
                                Vec2 target, bool arriving, float dt, NavMap& map,
                                NavPolyHint& probeHint) {
    steering::seekOrArrive(s, st, here, target, arriving, dt);
    if (s.lookAheadDistance <= 0) return;
    const Vec2 probe = steering::probePoint(s, st, here);
    steering::wallPush(s, st, here, probe, map, probeHint, dt);
    if (!(s.avoidRadius > 0)) return;
    refresh();
    if (!grid_.empty())
        st.velocity += steering::avoidanceOver(s, push(id, probe, s.avoidRadius), dt);
}

} // namespace sg
