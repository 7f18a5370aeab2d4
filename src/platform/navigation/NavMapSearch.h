#pragma once
// The path search over a Detour mesh's polygons, on a flat copy of the polygon graph: every
// polygon an index, its neighbours and the midpoints of the edges it shares with them in one
// array, the search's nodes in arrays indexed by polygon. The same search as Detour's sliced
// A* (node positions at the middle of the edge a polygon is first reached through, costs and
// heuristic as its default filter's), without hashing refs or looking tiles up per step; the
// heuristic may be weighted to expand fewer polygons.
#include <DetourNavMesh.h>

#include <cstdint>
#include <vector>

namespace sg::navsearch {

enum class Step {
    Running, // out of iterations; call update() again
    Found,   // the goal polygon is reached
    Partial, // the goal cannot be reached (or the node budget ran out): ends nearest to it
    Failed,
};

class PolySearch {
  public:
    // Copies the graph of the ground polygons that carry one of includeFlags.
    void rebuild(const dtNavMesh& nav, unsigned short includeFlags);
    bool empty() const { return refs_.empty(); }

    // Starts a search between positions (mesh coordinates) on the two polygons. Nodes: at most
    // this many polygons reached, as Detour's node pool.
    Step start(dtPolyRef from, dtPolyRef to, const float* fromPos, const float* toPos,
               float heuristicScale, int maxNodes);
    // Expands at most maxIterations polygons; `done` tells how many.
    Step update(int maxIterations, int& done);
    // The polygons from the start to the goal (or to the nearest one reached); false when the
    // path does not fit `max` (the start of the path is kept then).
    bool path(std::vector<dtPolyRef>& out, std::size_t max) const;

    // The copied graph, for the portal graph built over it (NavPortalGraph).
    struct Neighbour {
        std::uint32_t node;
        float x, y; // middle of the shared edge
    };
    std::uint32_t nodeCount() const { return std::uint32_t(refs_.size()); }
    dtPolyRef ref(std::uint32_t n) const { return refs_[n]; }
    std::int64_t node(dtPolyRef ref) const { return nodeOf(ref); }
    const Neighbour* linksBegin(std::uint32_t n) const { return links_.data() + first_[n]; }
    const Neighbour* linksEnd(std::uint32_t n) const { return links_.data() + first_[n + 1]; }
    const dtNavMesh* mesh() const { return nav_; }

  private:
    std::vector<dtPolyRef> refs_;
    std::vector<std::uint32_t> first_; // neighbours of node i: first_[i] .. first_[i + 1]
    std::vector<Neighbour> links_;
    // Node of the first polygon of each tile (by tile index), polygon index added.
    std::vector<std::uint32_t> tileBase_;
    const dtNavMesh* nav_ = nullptr;

    // Search state, valid where stamp_ matches the current search.
    std::vector<std::uint32_t> stamp_;
    std::vector<float> cost_, total_, px_, py_;
    std::vector<std::uint32_t> parent_;
    std::vector<std::uint8_t> closed_;
    struct Open {
        float total;
        std::uint32_t node;
    };
    std::vector<Open> heap_; // entries whose total is stale are skipped
    std::uint32_t search_ = 0;
    std::uint32_t startNode_ = 0, endNode_ = 0, best_ = 0;
    float bestHeuristic_ = 0;
    float endX_ = 0, endY_ = 0, scale_ = 1;
    int nodesLeft_ = 0;
    bool running_ = false, outOfNodes_ = false, reached_ = false;

    std::int64_t nodeOf(dtPolyRef ref) const;
    bool visit(std::uint32_t n);
    void push(std::uint32_t n, float total);
};

} // namespace sg::navsearch
