#include "platform/navigation/AgentService.h"

#include "platform/navigation/NavMap.h"

#include <algorithm>

namespace sg {

AgentService::AgentId AgentService::join(void* owner, EntityId entity, const float* radius) {
    AgentId id;
    if (!freeIds_.empty()) {
        id = freeIds_.back();
        freeIds_.pop_back();
    } else {
        id = AgentId(members_.size());
        members_.emplace_back();
    }
    members_[id] = {owner, entity, radius, uint32_t(order_.size())};
    if (blocked_.size() < members_.size()) blocked_.resize(members_.size());
    blocked_[id] = {};
    order_.push_back(id);
    dirty_ = true;
    return id;
}

void AgentService::leave(AgentId id) {
    if (id >= members_.size() || members_[id].place == UINT32_MAX) return;
    order_[members_[id].place] = kNoAgent;
    members_[id] = {};
    freeIds_.push_back(id);
    ++holes_;
    dirty_ = true;
    // Hordes die by the hundred in one frame: close the holes in one pass once they are many.
    if (holes_ > 64 && holes_ * 2 > order_.size()) compact();
}

void AgentService::compact() {
    if (holes_ == 0) return;
    size_t n = 0;
    for (AgentId id : order_)
        if (id != kNoAgent) {
            members_[id].place = uint32_t(n);
            order_[n++] = id;
        }
    order_.resize(n);
    holes_ = 0;
}

bool AgentService::cornerInSight(AgentId id, NavMap& map, Vec2 here, Vec2 next, NavPolyHint& hint) {
    if (id >= blocked_.size()) return map.lineOfSight(here, next, hint);
    Blocked& b = blocked_[id];
    const uint64_t tiles = map.tilesRebuilt();
    // Exactly the same question: the same answer (the hint already names here's polygon).
    if (b.map == &map && b.tiles == tiles && b.from.x == here.x && b.from.y == here.y &&
        b.to.x == next.x && b.to.y == next.y)
        return false;
    if (map.lineOfSight(here, next, hint)) {
        b.map = nullptr;
        return true;
    }
    b = {here, next, &map, tiles};
    return false;
}

std::vector<void*> AgentService::members() {
    compact();
    std::vector<void*> out;
    out.reserve(order_.size());
    for (AgentId id : order_)
        out.push_back(members_[id].owner);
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
    const uint32_t self = id < entryOf_.size() ? entryOf_[id] : NeighbourGrid::kNone;
    return steering::avoidancePush(grid_, self, probe, ownRadius, maxRadius_);
}

} // namespace sg
