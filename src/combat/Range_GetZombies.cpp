#include "combat/Range_GetZombies.h"

#include "platform/Time.h"
#include "platform/base/NeighbourGrid.h"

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

void Range_GetZombies::listCleared() {
    grid.forget();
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
