#include "platform/navigation/AgentService.h"

#include "platform/navigation/NavMap.h"

#include <algorithm>

namespace sg {

AgentService::AgentId AgentService::join(ComponentId owner, EntityId entity, float radius) {
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = uint32_t(members_.size());
        members_.emplace_back();
    }
    Member& m = members_[slot];
    // Generation 0 names nothing; a wrapped count starts again at 1.
    const uint32_t gen = m.gen + 1 == 0 ? 1 : m.gen + 1;
    m = {entity, radius, uint32_t(order_.size()), gen, owner, {}, 0};
    if (blocked_.size() < members_.size()) blocked_.resize(members_.size());
    blocked_[slot] = {};
    order_.push_back(slot);
    dirty_ = true;
    return {slot, gen};
}

void AgentService::leave(AgentId id) {
    if (!joined(id)) return;
    Member& m = members_[id.index];
    order_[m.place] = kLeft;
    m = {{}, 0, UINT32_MAX, m.gen, {}, {}, 0};
    freeSlots_.push_back(id.index);
    ++holes_;
    dirty_ = true;
    // Hordes die by the hundred in one frame: close the holes in one pass once they are many.
    if (holes_ > 64 && holes_ * 2 > order_.size()) compact();
}

void AgentService::setRadius(AgentId id, float radius) {
    if (!joined(id)) return;
    // Taken up by the next build of the grid, as a join or a new frame brings.
    members_[id.index].radius = radius;
}

void AgentService::setBody(AgentId id, ComponentId body) {
    if (!joined(id)) return;
    members_[id.index].body = body;
    members_[id.index].bodyHandle = 0;
}

void AgentService::compact() {
    if (holes_ == 0) return;
    size_t n = 0;
    for (uint32_t slot : order_)
        if (slot != kLeft) {
            members_[slot].place = uint32_t(n);
            order_[n++] = slot;
        }
    order_.resize(n);
    holes_ = 0;
}

bool AgentService::cornerInSight(AgentId id, NavMap& map, Vec2 here, Vec2 next, NavPolyHint& hint) {
    if (!joined(id)) return map.lineOfSight(here, next, hint);
    Blocked& b = blocked_[id.index];
    const uint64_t tiles = map.tilesRebuilt();
    // Exactly the same question: the same answer (the hint already names here's polygon).
    if (b.map == map.id() && b.tiles == tiles && b.from.x == here.x && b.from.y == here.y &&
        b.to.x == next.x && b.to.y == next.y)
        return false;
    if (map.lineOfSight(here, next, hint)) {
        b.map = {};
        return true;
    }
    b = {here, next, map.id(), tiles};
    return false;
}

std::vector<ComponentId> AgentService::members() {
    compact();
    std::vector<ComponentId> out;
    out.reserve(order_.size());
    for (uint32_t slot : order_)
        out.push_back(members_[slot].owner);
    return out;
}

void AgentService::rebuild() {
    maxRadius_ = 0;
    for (float r : radius_)
        maxRadius_ = std::max(maxRadius_, r);
    // A cell as wide as the largest reach between two agents, coarser when the agents are
    // spread so thin that the grid would mostly hold empty cells.
    grid_.build(pos_, radius_,
                {std::max(2.0f * maxRadius_, 1e-3f), 4.0 * double(pos_.size()) + 64.0});
}

Vec2 AgentService::push(AgentId id, Vec2 probe, float ownRadius) const {
    const uint32_t self = id.index < entryOf_.size() ? entryOf_[id.index] : NeighbourGrid::kNone;
    return steering::avoidancePush(grid_, self, probe, ownRadius, maxRadius_);
}

} // namespace sg
