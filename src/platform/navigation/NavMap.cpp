/*
 * Forwards the public calls to the state held in Impl. Edits to areas and obstacles change the
 * stored inputs and the set of dirty tiles, and rebuildDirtyTiles() turns that set into mesh
 * tiles. Point and sight queries read the mesh as it stands, so an edit shows in their answers
 * only once its tiles have been rebuilt. Path requests wait in a queue that processRequests()
 * works through.
 */
#include "platform/navigation/NavMapImpl.h"

namespace sg {

NavMap::NavMap(NavMapConfig config, const std::vector<NavPolygon>& outlines)
    : impl_(std::make_unique<Impl>(config)) {
    // The pre-increment makes the first serial 1, which keeps 0 for the null id.
    static std::uint64_t made = 0;
    id_ = {++made};
    for (const NavPolygon& o : outlines)
        addWalkableArea(o);
}
// Impl is complete only here, and unique_ptr needs the complete type to destroy it, so the
// destructor and the moves cannot be defaulted in the header.
NavMap::~NavMap() = default;
NavMap::NavMap(NavMap&&) noexcept = default;
NavMap& NavMap::operator=(NavMap&&) noexcept = default;

const NavMapConfig& NavMap::config() const {
    return impl_->cfg;
}
float NavMap::tileWorldSize() const {
    return impl_->tileSize;
}

WalkableAreaId NavMap::addWalkableArea(const NavPolygon& outline) {
    Impl& m = *impl_;
    Impl::Area area;
    area.outline = outline;
    area.cleaned = cleanPolygon(outline);
    area.tris = triangulatePolygon(outline);
    if (area.tris.empty()) log::warn("walkable area with a degenerate outline adds nothing");
    for (const Tri& t : area.tris)
        for (Vec2 p : t)
            area.bounds.add(p);
    // This counts tiles under the bounding box, not the outline, because forTiles() visits that
    // whole box. With the defaults a 300 x 300 square spans at least 94 x 94 = 8836 tiles of 3.2
    // units, over the limit of 4096, and is refused.
    if (!area.tris.empty() && m.tileRect(area.bounds).count() > double(m.cfg.maxTiles)) {
        log::error("walkable area wider than the mesh's {} tiles adds nothing", m.cfg.maxTiles);
        area = {};
    }
    const WalkableAreaId id = m.nextAreaId++;
    if (!area.tris.empty()) m.forTiles(area.bounds, [&](TileKey k) { m.dirty.insert(k); });
    m.areas.emplace(id, std::move(area));
    // Runs after the emplace because it reads the stored areas. Obstacles mark covered tiles only;
    // one added before its ground is picked up when the new area's dirty tiles are built.
    m.recomputeCoverage();
    return id;
}

void NavMap::removeWalkableArea(WalkableAreaId id) {
    Impl& m = *impl_;
    auto it = m.areas.find(id);
    if (it == m.areas.end()) return;
    // Marked before the erase, while the bounds still exist. The tiles must be rebuilt even if no
    // area covers them any more, or their old mesh would stay.
    if (!it->second.tris.empty())
        m.forTiles(it->second.bounds, [&](TileKey k) { m.dirty.insert(k); });
    m.areas.erase(it);
    m.recomputeCoverage();
}

ObstacleId NavMap::addObstacle(const NavPolygon& polygon) {
    Impl& m = *impl_;
    const ObstacleId id = m.nextObstacleId++;
    auto [it, inserted] = m.obstacles.emplace(id, Impl::makeObstacle(polygon, true));
    m.markObstacle(it->second);
    return id;
}

void NavMap::updateObstacle(ObstacleId id, const NavPolygon& polygon) {
    Impl& m = *impl_;
    auto it = m.obstacles.find(id);
    if (it == m.obstacles.end()) return;
    // Both shapes are marked: the old one so its hole closes, the new one so its hole is cut. A
    // disabled obstacle marks nothing and stays disabled.
    m.markObstacle(it->second);
    it->second = Impl::makeObstacle(polygon, it->second.enabled);
    m.markObstacle(it->second);
}

void NavMap::setObstacleEnabled(ObstacleId id, bool enabled) {
    Impl& m = *impl_;
    auto it = m.obstacles.find(id);
    if (it == m.obstacles.end() || it->second.enabled == enabled) return;
    m.markObstacle(it->second); // marks only while enabled
    // Just one of the two calls around this line can mark: the first when disabling, the second
    // when enabling.
    it->second.enabled = enabled;
    m.markObstacle(it->second);
}

void NavMap::removeObstacle(ObstacleId id) {
    Impl& m = *impl_;
    auto it = m.obstacles.find(id);
    if (it == m.obstacles.end()) return;
    m.markObstacle(it->second);
    m.obstacles.erase(it);
}

std::size_t NavMap::obstacleCount() const {
    return impl_->obstacles.size();
}

int NavMap::rebuildDirtyTiles() {
    Impl& m = *impl_;
    if (!m.nav) {
        m.dirty.clear();
        return 0;
    }
    int count = 0;
    const int limit = m.cfg.maxTileRebuildsPerFrame;
    while (!m.dirty.empty() && (limit <= 0 || count < limit)) {
        // Copied, since the erase would leave a reference dangling. Keys come in ascending order:
        // with a limit of 2, (0,0), (0,1) and (3,0) leave (3,0) for the next call.
        const TileKey key = *m.dirty.begin();
        m.dirty.erase(m.dirty.begin());
        m.rebuildTile(key);
        ++count;
    }
    m.fieldPolys.clear(); // a later rebuild is a few tiles: not worth the memory
    return count;
}

int NavMap::dirtyTileCount() const {
    return int(impl_->dirty.size());
}
std::uint64_t NavMap::tilesRebuilt() const {
    return impl_->stats.tilesRebuilt;
}
int NavMap::tileCount() const {
    return int(impl_->built.size());
}

bool NavMap::isValidPoint(Vec2 p, float tolerance) const {
    return impl_->valid(p, tolerance, nullptr);
}
bool NavMap::isValidPoint(Vec2 p, float tolerance, NavPolyHint& hint) const {
    return impl_->valid(p, tolerance, &hint);
}

std::optional<Vec2> NavMap::nearestPoint(Vec2 p, float searchRadius) const {
    const Impl& m = *impl_;
    if (!m.nav || searchRadius < 0) return std::nullopt;
    std::array<float, 3> at{};
    // The search covers a square, so the distance is checked again: with radius 1, a hit offset by
    // (0.9, 0.9) is about 1.27 away and is rejected.
    if (!m.nearest(p, searchRadius, at) || dist2d(at.data(), p) > searchRadius) return std::nullopt;
    return fromMesh(at.data());
}

std::optional<Vec2> NavMap::nearestEdgePoint(Vec2 p) const {
    return impl_->edgePoint(p);
}

bool NavMap::lineOfSight(Vec2 a, Vec2 b) const {
    return impl_->sight(a, b, nullptr);
}
bool NavMap::lineOfSight(Vec2 a, Vec2 b, NavPolyHint& hint) const {
    return impl_->sight(a, b, &hint);
}

PathRequestId NavMap::requestPath(Vec2 from, Vec2 to,
                                  std::function<void(const PathResult&)> callback) {
    Impl& m = *impl_;
    const PathRequestId id = m.nextRequestId++;
    m.queue.push_back({id, from, to, std::move(callback), m.frame});
    ++m.stats.requests;
    m.stats.pendingMax = std::max(m.stats.pendingMax, m.queue.size());
    return id;
}

bool NavMap::cancel(PathRequestId id) {
    Impl& m = *impl_;
    auto it = std::find_if(m.queue.begin(), m.queue.end(),
                           [id](const Impl::Request& r) { return r.id == id; });
    if (it == m.queue.end()) return false;
    // Only the front request can have a search under way. Clearing its state makes the next
    // request start its own search, with no time carried over.
    if (it == m.queue.begin()) {
        m.searching = false;
        m.searchMicros = 0;
    }
    m.queue.erase(it);
    ++m.stats.cancelled;
    return true;
}

void NavMap::processRequests() {
    impl_->process();
}
std::size_t NavMap::pendingRequests() const {
    return impl_->queue.size();
}
NavStats NavMap::stats() const {
    return impl_->stats;
}

const dtNavMesh* NavMapDetour::mesh(const NavMap& map) {
    return map.impl_->nav.get();
}

NavMap::Inputs NavMap::inputs() const {
    Inputs in;
    for (const auto& [id, a] : impl_->areas)
        in.outlines.push_back(a.outline);
    for (const auto& [id, o] : impl_->obstacles)
        if (o.enabled && o.hasShape()) in.obstacles.push_back(o.polygon);
    return in;
}

std::vector<std::array<Vec2, 3>> NavMap::debugTriangles() const {
    const Impl& m = *impl_;
    std::vector<Tri> out;
    if (!m.nav) return out;
    for (const TileKey& key : m.built) {
        const dtMeshTile* tile = m.nav->getTileAt(key.first, key.second, 0);
        if (!tile || !tile->header) continue;
        for (int i = 0; i < tile->header->polyCount; ++i) {
            const dtPoly& poly = tile->polys[i];
            if (poly.getType() != DT_POLYTYPE_GROUND) continue;
            const Vec2 v0 = fromMesh(&tile->verts[poly.verts[0] * 3]);
            // Fans out from vertex 0 with each pair swapped to turn the winding: a quad gives (0,
            // 2, 1) and (0, 3, 2).
            for (int j = 2; j < poly.vertCount; ++j)
                out.push_back({v0, fromMesh(&tile->verts[poly.verts[j] * 3]),
                               fromMesh(&tile->verts[poly.verts[j - 1] * 3])});
        }
    }
    return out;
}

} // namespace sg
