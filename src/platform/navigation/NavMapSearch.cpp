/*
 * Copies the walkable polygons of a Detour mesh into flat arrays and runs A* over them in slices.
 * A rebuild must come first and again after the mesh changes; then a search is started, updated
 * until it stops running, and its path read back. Nodes are plain indices shared by all the
 * arrays, and a per-search stamp tells which entries are current, so starting a search needs no
 * clearing of them. When the goal isn't reached, the path leads to the node that came closest to
 * it.
 */
#include "platform/navigation/NavMapSearch.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace sg::navsearch {

namespace {

// Marks both a tile slot without polygons and a node without a parent.
constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

float dist(float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    return std::sqrt(dx * dx + dy * dy);
}

// Min-heap on the total cost.
bool later(const auto& a, const auto& b) {
    // The standard heap functions keep the greatest element in front, so the comparison is
    // reversed to bring out the smallest total.
    return a.total > b.total;
}

} // namespace

// Numbers the polygons tile by tile and stores their links in one array. Any running search is
// dropped. The mesh is kept by pointer, because nodeOf decodes references with it.
void PolySearch::rebuild(const dtNavMesh& nav, unsigned short includeFlags) {
    nav_ = &nav;
    refs_.clear();
    first_.clear();
    links_.clear();
    tileBase_.assign(std::size_t(nav.getMaxTiles()), kNone);
    for (int t = 0; t < nav.getMaxTiles(); ++t) {
        const dtMeshTile* tile = nav.getTile(t);
        if (!tile || !tile->header) continue;
        // Polygon i of this tile becomes node base + i: with 40 polygons stored before it, its
        // polygon 3 is node 43.
        tileBase_[std::size_t(t)] = std::uint32_t(refs_.size());
        const dtPolyRef base = nav.getPolyRefBase(tile);
        for (int i = 0; i < tile->header->polyCount; ++i)
            refs_.push_back(base | dtPolyRef(i));
    }
    // A polygon that is not searched keeps its node but has no neighbours and no way in.
    auto searchable = [&](dtPolyRef ref) {
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        nav.getTileAndPolyByRefUnsafe(ref, &tile, &poly);
        return poly->getType() == DT_POLYTYPE_GROUND && (poly->flags & includeFlags) != 0;
    };
    for (dtPolyRef ref : refs_) {
        // Pushed before the skip below, so a polygon that is not searched gets an empty range and
        // the indices stay in step with refs_.
        first_.push_back(std::uint32_t(links_.size()));
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        nav.getTileAndPolyByRefUnsafe(ref, &tile, &poly);
        if (!searchable(ref)) continue;
        const std::size_t begin = links_.size();
        for (unsigned int l = poly->firstLink; l != DT_NULL_LINK; l = tile->links[l].next) {
            const dtLink& link = tile->links[l];
            if (!link.ref || !searchable(link.ref)) continue;
            const std::int64_t n = nodeOf(link.ref);
            if (n < 0) continue;
            // Detour takes the portal of the first link to a neighbour.
            if (std::any_of(links_.begin() + std::ptrdiff_t(begin), links_.end(),
                            [&](const Neighbour& o) { return o.node == std::uint32_t(n); }))
                continue;
            const float* v0 = &tile->verts[poly->verts[link.edge] * 3];
            const float* v1 = &tile->verts[poly->verts[(link.edge + 1) % poly->vertCount] * 3];
            float left[3] = {v0[0], v0[1], v0[2]}, right[3] = {v1[0], v1[1], v1[2]};
            // bmin and bmax give the shared stretch in 255ths of the edge. With 0 and 51 the
            // portal covers the first fifth, and its midpoint lies a tenth of the way along.
            if (link.side != 0xff && (link.bmin != 0 || link.bmax != 255)) {
                // The part of a tile's border edge that the neighbour shares.
                const float s = 1.0f / 255.0f;
                dtVlerp(left, v0, v1, float(link.bmin) * s);
                dtVlerp(right, v0, v1, float(link.bmax) * s);
            }
            links_.push_back(
                {std::uint32_t(n), (left[0] + right[0]) * 0.5f, (left[2] + right[2]) * 0.5f});
        }
    }
    // The closing entry lets the last node's links end at first_[n + 1] like those of the others.
    first_.push_back(std::uint32_t(links_.size()));
    const std::size_t n = refs_.size();
    stamp_.assign(n, 0);
    cost_.assign(n, 0);
    total_.assign(n, 0);
    px_.assign(n, 0);
    py_.assign(n, 0);
    parent_.assign(n, kNone);
    closed_.assign(n, 0);
    // start raises this to 1 before use, so the zero stamps match no search.
    search_ = 0;
    running_ = false;
}

std::int64_t PolySearch::nodeOf(dtPolyRef ref) const {
    if (!nav_) return -1;
    unsigned int salt = 0, it = 0, ip = 0;
    nav_->decodePolyId(ref, salt, it, ip);
    if (it >= tileBase_.size() || tileBase_[it] == kNone) return -1;
    const std::size_t n = std::size_t(tileBase_[it]) + ip;
    // The whole reference is compared, so one from a tile since replaced, with another salt, gives
    // -1 instead of a wrong node.
    if (n >= refs_.size() || refs_[n] != ref) return -1;
    return std::int64_t(n);
}

// Makes n a node of this search; false when the node budget is spent.
bool PolySearch::visit(std::uint32_t n) {
    if (stamp_[n] == search_) return true;
    if (nodesLeft_ <= 0) return false;
    --nodesLeft_;
    stamp_[n] = search_;
    closed_[n] = 0;
    parent_[n] = kNone;
    return true;
}

// A node whose cost drops is pushed again rather than moved in the heap; update discards the
// outdated entry.
void PolySearch::push(std::uint32_t n, float total) {
    heap_.push_back({total, n});
    std::push_heap(heap_.begin(), heap_.end(),
                   [](const Open& a, const Open& b) { return later(a, b); });
}

Step PolySearch::start(dtPolyRef from, dtPolyRef to, const float* fromPos, const float* toPos,
                       float heuristicScale, int maxNodes) {
    running_ = false;
    const std::int64_t s = nodeOf(from), e = nodeOf(to);
    if (s < 0 || e < 0) return Step::Failed;
    if (++search_ == 0) { // the stamps wrapped: forget them all
        std::fill(stamp_.begin(), stamp_.end(), 0);
        search_ = 1;
    }
    startNode_ = std::uint32_t(s);
    endNode_ = std::uint32_t(e);
    endX_ = toPos[0];
    endY_ = toPos[2];
    scale_ = heuristicScale;
    // At least one node is allowed, so the visit of the start below can't fail.
    nodesLeft_ = std::max(maxNodes, 1);
    outOfNodes_ = false;
    reached_ = false;
    heap_.clear();
    visit(startNode_);
    best_ = startNode_;
    if (startNode_ == endNode_) {
        reached_ = true;
        return Step::Found;
    }
    px_[startNode_] = fromPos[0];
    py_[startNode_] = fromPos[2];
    cost_[startNode_] = 0;
    bestHeuristic_ = dist(fromPos[0], fromPos[2], endX_, endY_) * scale_;
    total_[startNode_] = bestHeuristic_;
    push(startNode_, total_[startNode_]);
    running_ = true;
    return Step::Running;
}

Step PolySearch::update(int maxIterations, int& done) {
    done = 0;
    // Once a search has ended, further calls give Found if the goal was reached and Failed
    // otherwise, even if the ending call gave Partial.
    if (!running_) return reached_ ? Step::Found : Step::Failed;
    const auto order = [](const Open& a, const Open& b) { return later(a, b); };
    while (done < maxIterations) {
        if (heap_.empty()) {
            running_ = false;
            return Step::Partial;
        }
        const Open top = heap_.front();
        std::pop_heap(heap_.begin(), heap_.end(), order);
        heap_.pop_back();
        const std::uint32_t b = top.node;
        // If a node was pushed at 12 and then at 9, the 9 closes it and the 12 is dropped here,
        // without counting as an iteration.
        if (closed_[b] || top.total != total_[b]) continue; // an older entry of a node
        closed_[b] = 1;
        ++done;
        if (b == endNode_) {
            best_ = b;
            reached_ = true;
            running_ = false;
            return Step::Found;
        }
        const std::uint32_t from = parent_[b];
        const float bx = px_[b], by = py_[b], bc = cost_[b];
        for (std::uint32_t l = first_[b]; l < first_[b + 1]; ++l) {
            const Neighbour& nb = links_[l];
            const std::uint32_t n = nb.node;
            if (n == from) continue;
            const bool fresh = stamp_[n] != search_;
            if (!visit(n)) {
                // With the budget spent no new nodes are added, but those already known can still
                // get cheaper routes.
                outOfNodes_ = true;
                continue;
            }
            if (fresh) {
                // Where the search first reaches a polygon stays its position.
                px_[n] = nb.x;
                py_[n] = nb.y;
                total_[n] = std::numeric_limits<float>::infinity();
            }
            float cost = 0, heuristic = 0;
            if (n == endNode_) {
                // The last leg to the goal point is part of the cost, so the estimate is 0: 10 so
                // far, 3 to the portal and 4 beyond it make 17.
                cost = bc + dist(bx, by, px_[n], py_[n]) + dist(px_[n], py_[n], endX_, endY_);
            } else {
                cost = bc + dist(bx, by, px_[n], py_[n]);
                heuristic = dist(px_[n], py_[n], endX_, endY_) * scale_;
            }
            const float total = cost + heuristic;
            if (!fresh && total >= total_[n]) continue;
            parent_[n] = b;
            cost_[n] = cost;
            total_[n] = total;
            // A closed node is opened again when a cheaper way in turns up, which can happen
            // because the estimate is scaled and positions are fixed at the first visit.
            closed_[n] = 0;
            push(n, total);
            // Remembers the node nearest the goal as soon as it is reached, before it is expanded,
            // so a path exists whenever the search stops short.
            if (heuristic < bestHeuristic_) {
                bestHeuristic_ = heuristic;
                best_ = n;
            }
        }
    }
    return Step::Running;
}

// Walks the parents back from the best node, once to count and once to fill from the end. If the
// path is too long, the part nearest the start is kept: 5 polygons with max 3 give the first three
// and false.
bool PolySearch::path(std::vector<dtPolyRef>& out, std::size_t max) const {
    out.clear();
    std::uint32_t n = best_;
    std::size_t length = 0;
    for (std::uint32_t k = n; k != kNone; k = k == startNode_ ? kNone : parent_[k])
        ++length;
    std::vector<std::uint32_t> nodes(length);
    for (std::size_t i = length; i-- > 0;) {
        nodes[i] = n;
        n = n == startNode_ ? kNone : parent_[n];
    }
    const std::size_t kept = std::min(length, max);
    for (std::size_t i = 0; i < kept; ++i)
        out.push_back(refs_[nodes[i]]);
    return kept == length;
}

} // namespace sg::navsearch
