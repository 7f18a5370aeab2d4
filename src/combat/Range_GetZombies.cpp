#include "combat/Range_GetZombies.h"

#include "flow/Const.h"
#include "platform/Physics2D.h"
#include "platform/Time.h"

#include <algorithm>
#include <cmath>

namespace sg {

namespace {

// Every survivor looks for its nearest zombie among thousands on each tick, and the survivors
// tick in the same frames: the listed zombies are put into a grid of cells once per frame (and
// again if the list changes) and each search visits only the cells within its reach. Zombies
// do not move during the calls of a frame, so the positions are those a list walk would read.
struct ZombieGrid {
    struct Item {
        Vec2 at;
        uint32_t index; // in the list, which decides between equally near zombies
        Entity who;
    };
    long long frame = -1;
    double time = -1;
    std::vector<Entity> listed; // the list the grid was made from
    Vec2 lo{0, 0};
    float cell = 1, inv = 1;
    int w = 0, h = 0;
    std::vector<uint32_t> start; // per cell, into items; one more than cells
    std::vector<Item> items;     // by cell, then by list index
    std::vector<Item> scratch;
    std::vector<uint32_t> cellOf, next;

    bool current(const std::vector<Entity>& list) const {
        // Comparing the lists costs little beside one search.
        return frame == Time::frameCount() && time == Time::timeExact() && listed == list;
    }

    static int clampCell(float f, int n) {
        // In floating point first: the reach may lie far outside the grid.
        return int(std::clamp(std::floor(f), 0.0f, float(n - 1)));
    }
    int cellX(float x) const { return clampCell((x - lo.x) * inv, w); }
    int cellY(float y) const { return clampCell((y - lo.y) * inv, h); }

    void build(const std::vector<Entity>& list) {
        frame = Time::frameCount();
        time = Time::timeExact();
        listed = list;
        scratch.clear();
        Vec2 mn{0, 0}, mx{0, 0};
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i].valid()) continue;
            Vec2 p = list[i].position().xy();
            // Never the nearest (every comparison with it fails), so never needed.
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
            if (scratch.empty()) mn = mx = p;
            mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
            mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
            scratch.push_back({p, uint32_t(i), list[i]});
        }
        // About a unit a cell, coarser for a very spread list so the grid stays small.
        float extent = std::max(mx.x - mn.x, mx.y - mn.y);
        cell = std::max(1.0f, extent / 256.0f);
        inv = 1.0f / cell;
        lo = mn;
        w = int((mx.x - mn.x) * inv) + 1;
        h = int((mx.y - mn.y) * inv) + 1;
        start.assign(size_t(w) * size_t(h) + 1, 0);
        // A counting sort by cell keeps the list order within each cell.
        cellOf.resize(scratch.size());
        for (size_t k = 0; k < scratch.size(); ++k) {
            cellOf[k] = uint32_t(cellY(scratch[k].at.y) * w + cellX(scratch[k].at.x));
            ++start[cellOf[k] + 1];
        }
        for (size_t c = 1; c < start.size(); ++c)
            start[c] += start[c - 1];
        next.assign(start.begin(), start.end() - 1);
        items.resize(scratch.size());
        for (size_t k = 0; k < scratch.size(); ++k)
            items[next[cellOf[k]]++] = scratch[k];
    }
    void forget() { frame = -1; }
};

ZombieGrid grid;

} // namespace

void Range_GetZombies::describe(TypeBuilder<Range_GetZombies>& t) {
    t.field("Count", &Range_GetZombies::Count);
}

void Range_GetZombies::resetRunState() {
    TargetList.clear();
    grid.forget();
}

void Range_GetZombies::remove(Entity e) {
    auto it = std::find(TargetList.begin(), TargetList.end(), e);
    if (it != TargetList.end()) TargetList.erase(it);
}

void Range_GetZombies::onCreated() {
    // A new scene starts with an empty list.
    TargetList = {};
    grid.forget();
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
    if (grid.items.empty() || !(within > 0) || !std::isfinite(here.x) || !std::isfinite(here.y))
        return {};
    // The reach, widened a little so that rounding in the distance never leaves a cell out.
    float reach = std::min(within, 1e30f) * 1.001f + 0.001f;
    int x0 = grid.cellX(here.x - reach), x1 = grid.cellX(here.x + reach);
    int y0 = grid.cellY(here.y - reach), y1 = grid.cellY(here.y + reach);
    const ZombieGrid::Item* best = nullptr;
    float bestD = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            size_t c = size_t(y) * size_t(grid.w) + size_t(x);
            for (uint32_t k = grid.start[c]; k < grid.start[c + 1]; ++k) {
                const ZombieGrid::Item& it = grid.items[k];
                float d = Vec2::distance(here, it.at);
                if (!(d < within)) continue;
                if (best && (d > bestD || (d == bestD && it.index > best->index))) continue;
                if (!it.who.valid()) continue; // gone during this frame's calls
                best = &it;
                bestD = d;
            }
        }
    if (!best) return {};
    distance = bestD;
    return best->who;
}

} // namespace sg
