/*
 * Answers long path requests from ways worked out beforehand instead of searching polygon by
 * polygon. rebuild() groups polygons into clusters by tile, turns shared edges into portals, and
 * runs a spread inside each cluster from each of its border portals; the results become the edges
 * between borders and a table from each cluster's portals to its borders. find() reads the legs at
 * both ends from that table and joins them by a cached row of border-to-border distances. It then
 * unrolls the choice into polygons and cuts the loops. The indices in tables, edges and rows refer
 * to one another, so they hold only until the next rebuild(), which replaces them together.
 */
#include "platform/navigation/NavPortalGraph.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace sg::navsearch {

namespace {

// Stands for no index at all: no predecessor, no border, no row.
constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
// The distance of what is not reached. Adding to it leaves it infinite and it never compares less,
// so unreachable ways lose without a test of their own.
constexpr float kInf = std::numeric_limits<float>::infinity();

float dist(float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    return std::sqrt(dx * dx + dy * dy);
}

// Min-heaps; equal keys by index, so the order never depends on the heap's insides.
template <typename T> bool after(const T& a, const T& b) {
    // The standard heap functions keep the greatest element in front, so ordering by greater than
    // brings the smallest distance there.
    return std::tie(a.dist, a.portal) > std::tie(b.dist, b.portal);
}

} // namespace

// Leaves the stamps and the search number both 0, which reads as reached everywhere, so begin()
// must come before the first offer() or reached().
void PortalGraph::Spread::reset(std::size_t portals) {
    dist.assign(portals, kInf);
    pred.assign(portals, kNone);
    via.assign(portals, kNone);
    stamp.assign(portals, 0);
    search = 0;
}

void PortalGraph::Spread::begin() {
    // A new number makes all older stamps stale without touching the arrays. When the counter
    // wraps to 0, stamps of long past searches could match again, so they are wiped and counting
    // resumes at 1.
    if (++search == 0) {
        std::fill(stamp.begin(), stamp.end(), 0);
        search = 1;
    }
    heap.clear();
}

void PortalGraph::Spread::offer(std::uint32_t p, float d, std::uint32_t from,
                                std::uint32_t polygon) {
    // A distance left by an earlier search counts as none. Within this search only a strictly
    // shorter way replaces the old one, so of equal ways the first offered stays. The replaced
    // heap entry is left in place for spread() to skip.
    if (stamp[p] == search && !(d < dist[p])) return;
    stamp[p] = search;
    dist[p] = d;
    pred[p] = from;
    via[p] = polygon;
    heap.push_back({d, p});
    std::push_heap(heap.begin(), heap.end(), after<Open>);
}

void PortalGraph::spread(Spread& s, std::uint32_t cluster, int& work) const {
    while (!s.heap.empty()) {
        const Spread::Open top = s.heap.front();
        std::pop_heap(s.heap.begin(), s.heap.end(), after<Spread::Open>);
        s.heap.pop_back();
        const std::uint32_t p = top.portal;
        // The comparison can be exact: the heap holds the very float that was written to dist, and
        // a later improvement changes dist alone.
        if (top.dist != s.dist[p]) continue; // an older entry
        ++work;
        const Portal& pp = portals_[p];
        // On through the polygon on the far side: going back through the one it came from
        // is never shorter than coming straight from there.
        for (std::uint32_t w : {pp.a, pp.b}) {
            // The cluster test also ends ways at the border. A border portal reached from inside
            // has its other polygon in another cluster, so nothing goes on from it.
            if (w == s.via[p] || cluster_[w] != cluster) continue;
            for (std::uint32_t k = polyFirst_[w]; k < polyFirst_[w + 1]; ++k) {
                const std::uint32_t q = polyPortals_[k];
                if (q == p) continue;
                const Portal& qq = portals_[q];
                // Crossing polygon w costs the straight line between the midpoints of the edge it
                // is entered by and the one it is left by.
                s.offer(q, top.dist + dist(pp.x, pp.y, qq.x, qq.y), p, w);
            }
        }
    }
}

void PortalGraph::trace(const Spread& s, std::uint32_t p, std::vector<std::uint32_t>& out) const {
    out.clear();
    // The seed has no predecessor, so its polygon is not taken. With seed 5, portal 8 reached
    // through polygon 2 and portal 9 through polygon 4, tracing 9 collects 4, 2 and turns them
    // into 2, 4.
    for (std::uint32_t k = p; k != kNone; k = s.pred[k])
        if (s.pred[k] != kNone) out.push_back(s.via[k]);
    std::reverse(out.begin(), out.end());
}

// Dijkstra over the border edges, run on the first request for a border and kept. The reference
// returned lasts only until the next call, which may grow or clear rows_.
const PortalGraph::Row& PortalGraph::row(std::uint32_t border, int& work) {
    if (rowOf_[border] != kNone) return rows_[rowOf_[border]];
    // Past this many rows' worth of memory (16 MB) the rows start over.
    const std::size_t perRow = borders_.size() * 8;
    // A row takes 8 bytes a border, a float and an index. With 1000 borders 2097 rows fit, and
    // asking for one more drops them all.
    if (perRow * (rows_.size() + 1) > (std::size_t(16) << 20)) {
        // The indices have to go with the rows, or a border would be answered with another one's
        // row.
        for (std::uint32_t& r : rowOf_)
            r = kNone;
        rows_.clear();
    }
    rowOf_[border] = std::uint32_t(rows_.size());
    Row& r = rows_.emplace_back();
    r.dist.assign(borders_.size(), kInf);
    r.via.assign(borders_.size(), kNone);
    std::fill(closed_.begin(), closed_.end(), 0);
    const auto order = [](const Open& a, const Open& b) {
        return std::tie(a.dist, a.border) > std::tie(b.dist, b.border);
    };
    heap_.clear();
    r.dist[border] = 0;
    heap_.push_back({0, border});
    while (!heap_.empty()) {
        const Open top = heap_.front();
        std::pop_heap(heap_.begin(), heap_.end(), order);
        heap_.pop_back();
        const std::uint32_t b = top.border;
        // A border is pushed again each time a shorter way to it turns up; the first entry popped
        // is the shortest and the later ones are passed over.
        if (closed_[b]) continue;
        closed_[b] = 1;
        ++work;
        for (std::uint32_t k = edgeFirst_[b]; k < edgeFirst_[b + 1]; ++k) {
            const Edge& ed = edges_[k];
            const float d = top.dist + ed.cost;
            if (closed_[ed.to] || !(d < r.dist[ed.to])) continue;
            r.dist[ed.to] = d;
            // The edge is kept rather than the border before it: it gives the polygons crossed,
            // and edgeFrom_ gives the border it left.
            r.via[ed.to] = k;
            heap_.push_back({d, ed.to});
            std::push_heap(heap_.begin(), heap_.end(), order);
        }
    }
    return r;
}

// Place of a portal in its cluster's list, by binary search. The list is ascending because
// rebuild() adds portals in index order, and the portal must touch cluster c. In the list 3, 7, 12
// portal 7 is local 1.
std::uint32_t PortalGraph::localPortal(std::uint32_t c, std::uint32_t portal) const {
    const auto* begin = clusterPortals_.data() + clusterPortalFirst_[c];
    const auto* end = clusterPortals_.data() + clusterPortalFirst_[c + 1];
    return std::uint32_t(std::lower_bound(begin, end, portal) - begin);
}

// The table was filled by spreading from the border, so its predecessors lead towards the border
// and the polygons come out in walking order from the end polygon, with nothing to reverse.
void PortalGraph::leg(std::uint32_t poly, std::uint32_t c, std::uint32_t local, std::uint32_t slot,
                      std::vector<std::uint32_t>& out) const {
    out.clear();
    out.push_back(poly);
    const std::uint32_t slots = clusterFirst_[c + 1] - clusterFirst_[c];
    for (std::uint32_t k = local;;) {
        // One row of slots for each portal: with 4 borders, portal 2 and slot 1 lie 9 entries past
        // the cluster's first.
        const Way& w = table_[tableFirst_[c] + k * slots + slot];
        if (w.pred == kNone) break; // the border portal itself
        out.push_back(w.via);
        k = w.pred;
    }
}

void PortalGraph::rebuild(const PolySearch& polys, int clusterTiles) {
    polys_ = &polys;
    portals_.clear();
    borders_.clear();
    edges_.clear();
    edgePolys_.clear();
    const std::uint32_t n = polys.nodeCount();
    const dtNavMesh* nav = polys.mesh();
    // At least one tile a side, as the cluster coordinates are divided by this.
    clusterTiles = std::max(clusterTiles, 1);

    // Clusters by tile, numbered in the order of their coordinates.
    std::vector<std::pair<std::int32_t, std::int32_t>> at(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        nav->getTileAndPolyByRefUnsafe(polys.ref(i), &tile, &poly);
        // Rounds down on both sides of zero. Plain division would put tiles -3 to 3 into one
        // cluster when clusterTiles is 4; here -1 and -4 give -1, and -5 gives -2.
        const auto floorDiv = [&](int v) {
            return std::int32_t(v >= 0 ? v / clusterTiles
                                       : -((-v + clusterTiles - 1) / clusterTiles));
        };
        at[i] = {floorDiv(tile->header->x), floorDiv(tile->header->y)};
    }
    // A cluster's number is the place of its coordinates among the sorted distinct ones, so
    // clusters without a copied polygon take no number.
    std::vector<std::pair<std::int32_t, std::int32_t>> keys = at;
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    clusterX_.clear();
    clusterY_.clear();
    for (const auto& [x, y] : keys) {
        clusterX_.push_back(x);
        clusterY_.push_back(y);
    }
    cluster_.resize(n);
    for (std::uint32_t i = 0; i < n; ++i)
        cluster_[i] =
            std::uint32_t(std::lower_bound(keys.begin(), keys.end(), at[i]) - keys.begin());

    // One portal per pair of neighbours, at the middle of the edge the lower one sees.
    for (std::uint32_t i = 0; i < n; ++i)
        for (const PolySearch::Neighbour* l = polys.linksBegin(i); l != polys.linksEnd(i); ++l)
            if (l->node > i) portals_.push_back({i, l->node, l->x, l->y});
    // A neighbour seen from one side only still makes its portal.
    for (std::uint32_t i = 0; i < n; ++i)
        for (const PolySearch::Neighbour* l = polys.linksBegin(i); l != polys.linksEnd(i); ++l)
            if (l->node < i) {
                // Where the lower polygon links back, the first pass has made the portal already.
                // If 9 links to 4 but 4 does not link to 9, the portal 4, 9 is added here, lower
                // polygon first as elsewhere.
                const PolySearch::Neighbour* back = polys.linksBegin(l->node);
                const PolySearch::Neighbour* end = polys.linksEnd(l->node);
                if (std::none_of(back, end, [&](const auto& o) { return o.node == i; }))
                    portals_.push_back({l->node, i, l->x, l->y});
            }
    std::vector<std::uint32_t> count(n + 1, 0);
    for (const Portal& p : portals_) {
        ++count[p.a];
        ++count[p.b];
    }
    // Running sums turn the counts into ranges: counts 2, 0, 3 give 0, 2, 2, 5, and polygon 2 owns
    // entries 2 to 4.
    polyFirst_.assign(n + 1, 0);
    for (std::uint32_t i = 0; i < n; ++i)
        polyFirst_[i + 1] = polyFirst_[i] + count[i];
    polyPortals_.assign(polyFirst_[n], 0);
    // The next free place of each polygon, moved on as portals are filed, while polyFirst_ keeps
    // the starts.
    std::vector<std::uint32_t> fill(polyFirst_.begin(), polyFirst_.end() - 1);
    for (std::uint32_t p = 0; p < portals_.size(); ++p) {
        polyPortals_[fill[portals_[p].a]++] = p;
        polyPortals_[fill[portals_[p].b]++] = p;
    }

    // Border portals, and the borders of each cluster (a portal borders both of its clusters).
    const std::size_t clusters = keys.size();
    borderOf_.assign(portals_.size(), kNone);
    std::vector<std::vector<std::uint32_t>> ofCluster(clusters);
    for (std::uint32_t p = 0; p < portals_.size(); ++p) {
        const std::uint32_t ca = cluster_[portals_[p].a], cb = cluster_[portals_[p].b];
        if (ca == cb) continue;
        borderOf_[p] = std::uint32_t(borders_.size());
        ofCluster[ca].push_back(std::uint32_t(borders_.size()));
        ofCluster[cb].push_back(std::uint32_t(borders_.size()));
        borders_.push_back(p);
    }
    clusterFirst_.assign(1, 0);
    clusterBorders_.clear();
    for (const auto& list : ofCluster) {
        clusterBorders_.insert(clusterBorders_.end(), list.begin(), list.end());
        clusterFirst_.push_back(std::uint32_t(clusterBorders_.size()));
    }

    // The portals of each cluster's polygons, in order, and room for the ways from each of them
    // to each border of the cluster.
    std::vector<std::vector<std::uint32_t>> touching(clusters);
    for (std::uint32_t p = 0; p < portals_.size(); ++p) {
        const std::uint32_t ca = cluster_[portals_[p].a], cb = cluster_[portals_[p].b];
        touching[ca].push_back(p);
        // A portal inside a cluster is listed once. A border portal is listed in both clusters,
        // with a local number of its own in each.
        if (cb != ca) touching[cb].push_back(p);
    }
    clusterPortalFirst_.assign(1, 0);
    clusterPortals_.clear();
    tableFirst_.assign(1, 0);
    for (std::uint32_t c = 0; c < clusters; ++c) {
        clusterPortals_.insert(clusterPortals_.end(), touching[c].begin(), touching[c].end());
        clusterPortalFirst_.push_back(std::uint32_t(clusterPortals_.size()));
        tableFirst_.push_back(tableFirst_.back() + std::uint32_t(touching[c].size()) *
                                                       (clusterFirst_[c + 1] - clusterFirst_[c]));
    }
    // Pairs the spreads below do not reach keep the infinite distance, so find() cannot choose
    // them.
    table_.assign(tableFirst_.back(), {kInf, kNone, kNone});

    // The ways between the borders of each cluster, and from its portals to its borders.
    fore_.reset(portals_.size());
    struct Found {
        std::uint32_t from;
        Edge edge;
    };
    std::vector<Found> found;
    int work = 0;
    for (std::uint32_t c = 0; c < clusters; ++c) {
        for (std::uint32_t k = clusterFirst_[c]; k < clusterFirst_[c + 1]; ++k) {
            const std::uint32_t b = clusterBorders_[k], p = borders_[b];
            const Portal& pp = portals_[p];
            fore_.begin();
            // Into the cluster only: the seed came from the polygon outside.
            fore_.offer(p, 0, kNone, cluster_[pp.a] == c ? pp.b : pp.a);
            spread(fore_, c, work);
            const std::uint32_t slots = clusterFirst_[c + 1] - clusterFirst_[c];
            const std::uint32_t* cp = clusterPortals_.data() + clusterPortalFirst_[c];
            const std::uint32_t count = clusterPortalFirst_[c + 1] - clusterPortalFirst_[c];
            for (std::uint32_t i = 0; i < count; ++i) {
                if (!fore_.reached(cp[i])) continue;
                // Stored as a local number so that leg() can step through the table without a
                // search. The predecessor is always in this cluster's list, since the spread
                // crosses this cluster's polygons only.
                const std::uint32_t pred = fore_.pred[cp[i]];
                table_[tableFirst_[c] + i * slots + (k - clusterFirst_[c])] = {
                    fore_.dist[cp[i]], pred == kNone ? kNone : localPortal(c, pred),
                    fore_.via[cp[i]]};
            }
            for (std::uint32_t j = clusterFirst_[c]; j < clusterFirst_[c + 1]; ++j) {
                const std::uint32_t t = clusterBorders_[j];
                if (t == b || !fore_.reached(borders_[t])) continue;
                trace(fore_, borders_[t], scratch_);
                // A range of offsets, since edgePolys_ keeps growing and may move. The way back
                // from t to b is an edge of its own, with its own polygons in its own order.
                const std::uint32_t begin = std::uint32_t(edgePolys_.size());
                edgePolys_.insert(edgePolys_.end(), scratch_.begin(), scratch_.end());
                found.push_back(
                    {b, {t, fore_.dist[borders_[t]], begin, std::uint32_t(edgePolys_.size())}});
            }
        }
    }
    // A border has edges through both of its clusters, found at different turns of the loop;
    // sorting by origin puts them side by side, so one range per border covers them.
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& x, const Found& y) { return x.from < y.from; });
    edgeFirst_.assign(borders_.size() + 1, 0);
    for (const Found& f : found) {
        ++edgeFirst_[f.from + 1];
        edges_.push_back(f.edge);
    }
    for (std::size_t i = 0; i < borders_.size(); ++i)
        edgeFirst_[i + 1] += edgeFirst_[i];

    edgeFrom_.assign(edges_.size(), 0);
    for (std::uint32_t i = 0; i < borders_.size(); ++i)
        for (std::uint32_t k = edgeFirst_[i]; k < edgeFirst_[i + 1]; ++k)
            edgeFrom_[k] = i;
    // Rows hold edge numbers of the graph they were built on, so none may outlive it.
    rowOf_.assign(borders_.size(), kNone);
    rows_.clear();
    closed_.assign(borders_.size(), 0);
}

bool PortalGraph::find(dtPolyRef from, dtPolyRef to, const float* fromPos, const float* toPos,
                       std::vector<dtPolyRef>& out, int& work) {
    work = 0;
    if (!polys_ || borders_.empty()) return false;
    const std::int64_t s = polys_->node(from), e = polys_->node(to);
    if (s < 0 || e < 0) return false;
    const std::uint32_t cs = cluster_[std::size_t(s)], ce = cluster_[std::size_t(e)];
    // Clusters that meet at a corner count as touching: 2, 3 and 3, 4 are left to the polygon
    // search, 2, 3 and 4, 3 are not. Past this test the two clusters are certainly different.
    if (std::abs(clusterX_[cs] - clusterX_[ce]) <= 1 &&
        std::abs(clusterY_[cs] - clusterY_[ce]) <= 1)
        return false;
    // Detour's middle coordinate is height, so the ground plane is the first and the third.
    const float sx = fromPos[0], sy = fromPos[2], ex = toPos[0], ey = toPos[2];

    // From the start to each border of its cluster, and from each border of the goal's to the
    // goal: through the best portal of the end's polygon, from the tables.
    const auto lead = [&](std::uint32_t poly, std::uint32_t c, float x, float y,
                          std::vector<Lead>& out) {
        const std::uint32_t slots = clusterFirst_[c + 1] - clusterFirst_[c];
        out.assign(slots, {kInf, kNone});
        for (std::uint32_t k = polyFirst_[poly]; k < polyFirst_[poly + 1]; ++k) {
            const Portal& q = portals_[polyPortals_[k]];
            const std::uint32_t local = localPortal(c, polyPortals_[k]);
            const float d = dist(x, y, q.x, q.y);
            const Way* ways = &table_[tableFirst_[c] + local * slots];
            // Each border picks its own best portal to leave by. One table serves both ends,
            // because the length of a way is the same in either direction.
            for (std::uint32_t slot = 0; slot < slots; ++slot)
                if (d + ways[slot].dist < out[slot].dist) out[slot] = {d + ways[slot].dist, local};
        }
        work += int(polyFirst_[poly + 1] - polyFirst_[poly]);
    };
    lead(std::uint32_t(s), cs, sx, sy, foreLead_);
    lead(std::uint32_t(e), ce, ex, ey, backLead_);

    float best = kInf;
    std::uint32_t first = kNone, last = kNone, firstSlot = 0, lastSlot = 0;
    for (std::uint32_t k = clusterFirst_[cs]; k < clusterFirst_[cs + 1]; ++k) {
        const float f = foreLead_[k - clusterFirst_[cs]].dist;
        // Costs are never negative, so a leg no shorter than the best whole way cannot improve it:
        // at a best of 120, a leg of 130 is dropped before its row is asked for. Borders out of
        // reach fail here too, infinity not being less than infinity.
        if (!(f < best)) continue;
        const std::uint32_t b = clusterBorders_[k];
        const Row& r = row(b, work);
        for (std::uint32_t j = clusterFirst_[ce]; j < clusterFirst_[ce + 1]; ++j) {
            const std::uint32_t t = clusterBorders_[j];
            // Start leg, way across and goal leg: 30, 200 and 25 make 255. One infinite part rules
            // out the pair.
            const float total = f + r.dist[t] + backLead_[j - clusterFirst_[ce]].dist;
            if (total < best) {
                best = total;
                first = b;
                last = t;
                firstSlot = k - clusterFirst_[cs];
                lastSlot = j - clusterFirst_[ce];
            }
        }
    }
    if (first == kNone) return false;

    // The corridor: the start's leg, the edges, the goal's leg turned round.
    std::vector<std::uint32_t>& path = corridor_;
    const Row& r = row(first, work); // kept, unless the rows started over since
    // The row leads backwards from the last border to the first, so the edges gather in reverse
    // and are read from the end below.
    legs_.clear();
    for (std::uint32_t b = last; r.via[b] != kNone; b = edgeFrom_[r.via[b]])
        legs_.push_back(r.via[b]);
    leg(std::uint32_t(s), cs, foreLead_[firstSlot].portal, firstSlot, path);
    for (std::size_t i = legs_.size(); i-- > 0;) {
        const Edge& ed = edges_[legs_[i]];
        path.insert(path.end(), edgePolys_.begin() + ed.pathBegin, edgePolys_.begin() + ed.pathEnd);
    }
    // This leg starts at the goal polygon, hence the reversed copy that puts the goal last.
    leg(std::uint32_t(e), ce, backLead_[lastSlot].portal, lastSlot, scratch_);
    path.insert(path.end(), scratch_.rbegin(), scratch_.rend());
    // Legs that meet inside one polygon, or go into a polygon and back out the way they came
    // (equal costs may do that): cut every loop, so the corridor crosses each polygon once.
    if (seen_.size() != polys_->nodeCount()) seen_.assign(polys_->nodeCount(), {0, 0});
    if (++seenSearch_ == 0) {
        std::fill(seen_.begin(), seen_.end(), std::pair<std::uint32_t, std::uint32_t>{0, 0});
        seenSearch_ = 1;
    }
    out.clear();
    for (std::uint32_t poly : path) {
        auto& [stamp, at] = seen_[poly];
        // A, B, C, B, D becomes A, B, D: the second B cuts the corridor back to the first. The
        // look into out is needed because C's stamp outlives the cut: should C come again after D,
        // its old place 2 now holds D, and C is added anew.
        if (stamp == seenSearch_ && at < out.size() && out[at] == polys_->ref(poly)) {
            out.resize(at + 1);
            continue;
        }
        stamp = seenSearch_;
        at = std::uint32_t(out.size());
        out.push_back(polys_->ref(poly));
    }
    return true;
}

} // namespace sg::navsearch
