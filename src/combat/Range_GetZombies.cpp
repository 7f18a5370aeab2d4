#include "combat/Range_GetZombies.h"

#include "flow/Const.h"
#include "platform/Physics2D.h"
#include "platform/Time.h"
#include "platform/base/NeighbourGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sg {

namespace {

// Every survivor looks for its nearest zombie among thousands on each tick, and the survivors
// tick in the same frames: the listed zombies' positions go into a neighbour grid once per
// frame (and again if the list changes) and each search visits only the cells within its
// reach. Zombies do not move during the calls of a frame, so the positions are those a list
// walk would read.
struct ListedZombies {
    long long frame = -1;
    double time = -1;
    std::vector<Entity> listed; // the list the grid was made from
    std::vector<Vec2> at;       // per listed zombie
    NeighbourGrid grid;         // over `at`: an entry's index is its place in the list

    bool current(const std::vector<Entity>& list) const {
        // Comparing the lists costs little beside one search.
        return frame == Time::frameCount() && time == Time::timeExact() && listed == list;
    }
    void build(const std::vector<Entity>& list) {
        frame = Time::frameCount();
        time = Time::timeExact();
        listed = list;
        at.resize(list.size());
        // A zombie gone has no place (not finite), so the grid leaves it out.
        const float none = std::numeric_limits<float>::quiet_NaN();
        for (size_t i = 0; i < list.size(); ++i)
            at[i] = list[i].valid() ? list[i].position().xy() : Vec2{none, none};
        // About a unit a cell, coarser for a very spread list so the grid stays small.
        grid.build(at, {}, {1.0f, 4.0 * double(list.size()) + 64.0});
    }
    void forget() { frame = -1; }
};

ListedZombies grid;

} // namespace

void Range_GetZombies::describe(TypeBuilder<Range_GetZombies>& t) {
    t.field("Count", &Range_GetZombies::Count, kNonNegative);
}

void Range_GetZombies::resetRunState() {
    TargetList.clear();
    liveSensors = 0;
    grid.forget();
}

void Range_GetZombies::remove(Entity e) {
    auto it = std::find(TargetList.begin(), TargetList.end(), e);
    if (it != TargetList.end()) TargetList.erase(it);
}

void Range_GetZombies::onCreated() {
    // A new scene starts with an empty list: the first sensor of the scene empties it. Later
    // sensors (a room's, beside the town's) keep what the others have listed.
    if (liveSensors++ == 0) {
        TargetList = {};
        grid.forget();
    }
}

void Range_GetZombies::onDestroyed() {
    --liveSensors;
}

void Range_GetZombies::onPhysicsStep() {
    // A role destroyed inside the volume never sends a leave notice that names it.
    std::erase_if(TargetList, [](Entity e) { return !e.valid(); });
}

void Range_GetZombies::onTriggerEnter(const TriggerInfo& info) {
    if (info.other.compareTag(_Const::ZOMBIE)) TargetList.push_back(info.other);
}

void Range_GetZombies::onTriggerExit(const TriggerInfo& info) {
    if (info.other.compareTag(_Const::ZOMBIE)) remove(info.other);
}

Entity Range_GetZombies::nearest(Vec2 here, float within, float& distance) {
    if (!grid.current(TargetList)) grid.build(TargetList);
    // Equally near zombies go to the first listed, and one gone during this frame's calls is
    // passed over.
    const uint32_t i = grid.grid.nearest(
        here, within, [](uint32_t k) { return grid.listed[k].valid(); }, distance);
    return i == NeighbourGrid::kNone ? Entity{} : grid.listed[i];
}

} // namespace sg
