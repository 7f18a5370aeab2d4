#pragma once
// The navigation map's insides: its state, the tiles it builds with Recast and its point and
// sight queries, here; the path requests it answers over frames, in NavMapRequests.cpp.
// NavMap.cpp is the public face. Only those two files include this one.
#include "platform/navigation/NavMap.h"

#include "platform/base/Log.h"
#include "platform/navigation/FlatGround.h"
#include "platform/navigation/FlatPolygon.h"
#include "platform/navigation/NavGeometry.h"
#include "platform/navigation/NavMapDetour.h"
#include "platform/navigation/NavMapSearch.h"
#include "platform/navigation/NavPortalGraph.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

namespace sg {

namespace navimpl {

using namespace navgeom;
using Tri = std::array<Vec2, 3>;

using TileKey = std::pair<int, int>; // (tile x, tile y); ordered so rebuilds are reproducible

inline constexpr unsigned short kWalkableFlag = 1;
// Everything stands on the plane y = 0; the height field only needs a thin slab around it.
inline constexpr float kCellHeight = 0.1f;
inline constexpr float kSlabBottom = -1.0f;
inline constexpr float kSlabTop = 1.0f;
inline constexpr float kQueryHalfHeight = 1.0f;
inline constexpr int kWalkableHeight = 3; // cells
inline constexpr int kWalkableClimb = 1;
// Edge points are pulled this far onto the mesh so that they test as valid.
inline constexpr float kEdgeInset = 0.01f;

inline std::array<float, 3> toMesh(Vec2 p) {
    return {p.x, 0.0f, p.y};
}
inline Vec2 fromMesh(const float* v) {
    return {v[0], v[2]};
}
inline float dist2d(const float* a, Vec2 b) {
    return Vec2::distance(fromMesh(a), b);
}

struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
// A tile's polygon mesh as Detour reads it (Recast's layout), and an owned copy of one.
struct TilePolys {
    const unsigned short* verts;
    int nverts;
    const unsigned short* polys;
    const unsigned short* flags;
    const unsigned char* areas;
    int npolys;
    int nvp;
    float bmin[3], bmax[3];
};
struct OwnedPolys {
    std::vector<unsigned short> verts, polys, flags;
    std::vector<unsigned char> areas;
    TilePolys shape;
    explicit OwnedPolys(const TilePolys& p)
        : verts(p.verts, p.verts + std::size_t(p.nverts) * 3),
          polys(p.polys, p.polys + std::size_t(p.npolys) * std::size_t(p.nvp) * 2),
          flags(p.flags, p.flags + p.npolys), areas(p.areas, p.areas + p.npolys), shape(p) {}
    TilePolys view() const {
        TilePolys v = shape;
        v.verts = verts.data();
        v.polys = polys.data();
        v.flags = flags.data();
        v.areas = areas.data();
        return v;
    }
};

struct NavMeshDeleter {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct QueryDeleter {
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};

// A new number for every state of every map's mesh, so a polygon copied into a hint from one
// state never passes for another, not even another map's.
inline std::uint64_t nextMeshStamp() {
    static std::uint64_t last = 0;
    return ++last;
}

static_assert(std::tuple_size_v<decltype(NavPolyHint::Shape::verts)> == DT_VERTS_PER_POLYGON * 2);

inline int nextPow2Bits(int v) {
    int bits = 0;
    while ((1 << bits) < v)
        ++bits;
    return bits;
}

} // namespace navimpl

using namespace navimpl;

struct NavMap::Impl {
    struct Area {
        NavPolygon outline;
        std::vector<Vec2> cleaned;
        std::vector<Tri> tris;
        Bounds bounds;
    };
    struct Obstacle {
        NavPolygon polygon;
        std::vector<std::vector<Vec2>> pieces; // convex parts
        Bounds bounds;
        bool enabled = true;
        bool hasShape() const { return !pieces.empty(); }
    };
    struct Request {
        PathRequestId id;
        Vec2 from, to;
        std::function<void(const PathResult&)> callback;
        std::uint64_t frame;
    };

    NavMapConfig cfg;
    int walkableRadiusCells = 0;
    int borderCells = 0;
    float tileSize = 0;
    float borderWorld = 0;
    int maxPolysPerTile = 0;

    std::unique_ptr<dtNavMesh, NavMeshDeleter> nav;
    // Separate queries: the path search keeps its node pool across frames, and wall
    // distance queries in between would clobber it.
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> pathQuery;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> pointQuery;
    dtQueryFilter filter;
    rcContext ctx{false};

    std::map<WalkableAreaId, Area> areas;
    std::map<ObstacleId, Obstacle> obstacles;
    WalkableAreaId nextAreaId = 1;
    ObstacleId nextObstacleId = 1;
    std::set<TileKey> covered; // tiles some walkable area reaches
    std::set<TileKey> dirty;
    std::set<TileKey> built; // tiles holding mesh
    std::uint64_t meshVersion = 0;
    std::uint64_t meshStamp = nextMeshStamp(); // see NavPolyHint::Shape

    // The polygons of the first open tile Recast built (see isOpen()).
    std::unique_ptr<OwnedPolys> openTile;
    // The top of the ground's spans in every height field, once Recast has rasterised one.
    int groundTop = -1;
    flatground::FullField fullField; // see flatground::buildFull()
    // Within one rebuildDirtyTiles() call: the polygons of each eroded flat field met so far
    // (null: no ground left). Regions, contours and polygons depend on the field's cells alone,
    // in cell units relative to the tile's corner, so a field met again gives the same
    // polygons; towns repeat their pieces at the same offsets in many tiles.
    std::unordered_map<std::string, std::unique_ptr<OwnedPolys>> fieldPolys;

    std::deque<Request> queue;
    PathRequestId nextRequestId = 1;
    std::uint64_t frame = 0; // processRequests() calls so far
    bool searching = false;
    std::uint64_t searchVersion = 0;
    std::array<float, 3> searchStart{}, searchEnd{};
    dtPolyRef searchEndRef = 0;
    double searchMicros = 0; // spent on the front request so far
    std::chrono::steady_clock::time_point sliceStart;
    double totalMicros = 0;
    navsearch::PolySearch graph; // the polygon graph as of graphVersion
    std::uint64_t graphVersion = ~std::uint64_t(0);
    navsearch::PortalGraph portals; // over graph, as of graphVersion
    bool portalFound = false;       // the front request's corridor is in graphPath already
    int portalWork = 0;
    std::vector<dtPolyRef> pathBuf, graphPath;
    std::vector<float> straightBuf;

    NavStats stats;

    explicit Impl(NavMapConfig c) : cfg(c) {
        cfg.cellSize = std::max(cfg.cellSize, 0.01f);
        cfg.tileCells = std::clamp(cfg.tileCells, 8, 256);
        cfg.agentRadius = std::max(cfg.agentRadius, 0.0f);
        cfg.maxTiles = std::clamp(cfg.maxTiles, 1, 1 << 14);
        walkableRadiusCells = int(std::ceil(cfg.agentRadius / cfg.cellSize - 1e-4f));
        borderCells = walkableRadiusCells + 3;
        tileSize = float(cfg.tileCells) * cfg.cellSize;
        borderWorld = float(borderCells) * cfg.cellSize;

        // 32-bit polygon refs: tile and polygon bits share 22 bits, the rest is the salt.
        const int tileBits = nextPow2Bits(cfg.maxTiles);
        dtNavMeshParams params{};
        params.orig[0] = params.orig[1] = params.orig[2] = 0.0f;
        params.tileWidth = params.tileHeight = tileSize;
        params.maxTiles = 1 << tileBits;
        params.maxPolys = maxPolysPerTile = 1 << (22 - tileBits);
        nav.reset(dtAllocNavMesh());
        if (!nav || dtStatusFailed(nav->init(&params))) {
            log::error("navigation mesh could not be set up ({} tiles)", params.maxTiles);
            nav.reset();
            return;
        }
        pathQuery.reset(dtAllocNavMeshQuery());
        pointQuery.reset(dtAllocNavMeshQuery());
        const int nodes = std::max(cfg.maxSearchNodes, 64);
        if (dtStatusFailed(pathQuery->init(nav.get(), nodes)) ||
            dtStatusFailed(pointQuery->init(nav.get(), 512))) {
            log::error("navigation queries could not be set up");
            nav.reset();
            return;
        }
        filter.setIncludeFlags(kWalkableFlag);
        filter.setExcludeFlags(0);
        pathBuf.resize(std::size_t(std::max(cfg.maxPathPolys, 8)));
        straightBuf.resize(pathBuf.size() * 3);
    }

    // Tiles whose height field, border included, overlaps the bounds. Callers bound the count
    // before the loop: an area never spans more tiles than the mesh holds, an obstacle visits
    // covered tiles only.
    TileRect tileRect(const Bounds& b) const { return tilesOver(b, borderWorld, tileSize); }
    template <typename F> void forTiles(const Bounds& b, F&& f) const {
        const TileRect r = tileRect(b);
        for (int y = r.y0; y <= r.y1; ++y)
            for (int x = r.x0; x <= r.x1; ++x)
                f(TileKey{x, y});
    }

    void recomputeCoverage() {
        covered.clear();
        for (const auto& [id, a] : areas)
            forTiles(a.bounds, [&](TileKey k) { covered.insert(k); });
    }

    void markObstacle(const Obstacle& o) {
        if (!o.enabled || !o.hasShape()) return;
        const TileRect r = tileRect(o.bounds);
        if (r.count() <= double(covered.size()))
            return forTiles(o.bounds, [&](TileKey k) {
                if (covered.count(k)) dirty.insert(k);
            });
        for (const TileKey& k : covered)
            if (k.first >= r.x0 && k.first <= r.x1 && k.second >= r.y0 && k.second <= r.y1)
                dirty.insert(k);
    }

    static Obstacle makeObstacle(const NavPolygon& polygon, bool enabled) {
        Obstacle o;
        o.polygon = polygon;
        o.enabled = enabled;
        std::vector<Vec2> pts = cleanPolygon(polygon);
        if (pts.size() < 3 || std::abs(signedArea(pts)) < 1e-8) {
            log::warn("navigation obstacle with a degenerate polygon ({} points) cuts nothing",
                      polygon.size());
            return o;
        }
        o.bounds = boundsOf(pts);
        if (isConvex(pts)) {
            o.pieces.push_back(std::move(pts));
        } else {
            for (const Tri& t : triangulatePolygon(pts))
                o.pieces.push_back({t[0], t[1], t[2]});
        }
        return o;
    }

    Bounds tileFieldBounds(TileKey k) const {
        Bounds b;
        b.minX = float(k.first) * tileSize - borderWorld;
        b.minY = float(k.second) * tileSize - borderWorld;
        b.maxX = b.minX + float(cfg.tileCells + 2 * borderCells) * cfg.cellSize;
        b.maxY = b.minY + float(cfg.tileCells + 2 * borderCells) * cfg.cellSize;
        return b;
    }

    // Runs the Recast pipeline for one tile; false when the tile holds no walkable ground.
    // A field met before in this rebuild leaves its polygons in `reused` instead.
    bool recastTile(TileKey key, const Bounds& fb,
                    std::unique_ptr<rcPolyMesh, PolyMeshDeleter>& out, const OwnedPolys*& reused) {

        std::vector<float> verts;
        std::vector<int> tris;
        for (const auto& [id, area] : areas) {
            if (!area.bounds.overlaps(fb)) continue;
            for (const Tri& t : area.tris) {
                Bounds tb;
                for (Vec2 p : t)
                    tb.add(p);
                if (!tb.overlaps(fb)) continue;
                for (Vec2 p : t) {
                    tris.push_back(int(verts.size() / 3));
                    verts.insert(verts.end(), {p.x, 0.0f, p.y});
                }
            }
        }
        if (tris.empty()) return false;

        rcConfig rc{};
        rc.cs = cfg.cellSize;
        rc.ch = kCellHeight;
        rc.tileSize = cfg.tileCells;
        rc.borderSize = borderCells;
        rc.width = rc.height = cfg.tileCells + 2 * borderCells;
        rc.walkableSlopeAngle = 45.0f;
        rc.walkableHeight = kWalkableHeight;
        rc.walkableClimb = kWalkableClimb;
        rc.walkableRadius = walkableRadiusCells;
        rc.maxEdgeLen = cfg.tileCells * 4;
        rc.maxSimplificationError = 1.0f;
        rc.minRegionArea = 4;
        rc.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
        rc.bmin[0] = fb.minX;
        rc.bmin[1] = kSlabBottom;
        rc.bmin[2] = fb.minY;
        rc.bmax[0] = fb.maxX;
        rc.bmax[1] = kSlabTop;
        rc.bmax[2] = fb.maxY;

        std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
        if (!chf) return failed(key, "compact height field");
        const bool flat = cfg.flatGroundWithoutRecast;
        flatground::Ground ground;
        bool compacted = false;
        if (flat && groundTop >= 0 && fieldInsideOneArea(fb)) {
            // Every cell of the field is ground, at the height Recast gives all ground.
            compacted =
                flatground::buildFull(fullField, rc.width, rc.height, groundTop, rc.walkableHeight,
                                      rc.walkableClimb, rc.bmin, rc.bmax, rc.cs, rc.ch, *chf);
            if (!compacted) return failed(key, "compact height field");
        }
        if (!compacted) {
            std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
            if (!solid || !rcCreateHeightfield(&ctx, *solid, rc.width, rc.height, rc.bmin, rc.bmax,
                                               rc.cs, rc.ch))
                return failed(key, "height field");
            const std::vector<unsigned char> triAreas(tris.size() / 3, RC_WALKABLE_AREA);
            if (!rcRasterizeTriangles(&ctx, verts.data(), int(verts.size() / 3), tris.data(),
                                      triAreas.data(), int(triAreas.size()), *solid,
                                      rc.walkableClimb))
                return failed(key, "rasterisation");
            if (flat && flatground::fromHeightfield(*solid, ground)) {
                if (ground.top >= 0) groundTop = ground.top;
                compacted = flatground::buildCompact(ground, rc.walkableHeight, rc.walkableClimb,
                                                     rc.bmin, rc.bmax, rc.cs, rc.ch, *chf);
                if (!compacted) return failed(key, "compact height field");
            } else if (!rcBuildCompactHeightfield(&ctx, rc.walkableHeight, rc.walkableClimb, *solid,
                                                  *chf)) {
                return failed(key, "compact height field");
            }
        }

        // Obstacles become holes before erosion, so erosion grows them by the agent radius
        // just as it pulls the outline edges in.
        std::vector<float> pv;
        for (const auto& [id, o] : obstacles) {
            if (!o.enabled || !o.hasShape() || !o.bounds.overlaps(fb)) continue;
            for (const auto& piece : o.pieces) {
                pv.clear();
                for (Vec2 p : piece)
                    pv.insert(pv.end(), {p.x, 0.0f, p.y});
                rcMarkConvexPolyArea(&ctx, pv.data(), int(piece.size()), kSlabBottom, kSlabTop,
                                     RC_NULL_AREA, *chf);
            }
        }
        if (!(compacted ? flatground::erode(rc.walkableRadius, *chf)
                        : rcErodeWalkableArea(&ctx, rc.walkableRadius, *chf)))
            return failed(key, "erosion");
        std::string field;
        if (compacted) {
            // The eroded cells as regions read them: counts, then areas.
            field.resize(std::size_t(chf->width) * std::size_t(chf->height) +
                         std::size_t(chf->spanCount));
            for (int c = 0; c < chf->width * chf->height; ++c)
                field[std::size_t(c)] = char(chf->cells[c].count);
            std::copy(chf->areas, chf->areas + chf->spanCount,
                      field.begin() + std::ptrdiff_t(chf->width) * chf->height);
            if (auto it = fieldPolys.find(field); it != fieldPolys.end()) {
                reused = it->second.get();
                return reused != nullptr;
            }
        }
        auto remember = [&](const rcPolyMesh* pm) {
            if (field.empty()) return;
            if (!pm) {
                fieldPolys.emplace(std::move(field), nullptr);
                return;
            }
            TilePolys v{pm->verts,  pm->nverts, pm->polys, pm->flags, pm->areas,
                        pm->npolys, pm->nvp,    {},        {}};
            rcVcopy(v.bmin, pm->bmin);
            rcVcopy(v.bmax, pm->bmax);
            fieldPolys.emplace(std::move(field), std::make_unique<OwnedPolys>(v));
        };
        if (!rcBuildLayerRegions(&ctx, *chf, rc.borderSize, rc.minRegionArea))
            return failed(key, "regions");

        std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
        if (!cset || !rcBuildContours(&ctx, *chf, rc.maxSimplificationError, rc.maxEdgeLen, *cset,
                                      RC_CONTOUR_TESS_WALL_EDGES))
            return failed(key, "contours");
        if (cset->nconts == 0) {
            remember(nullptr);
            return false;
        }

        std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
        if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, rc.maxVertsPerPoly, *pmesh))
            return failed(key, "polygon mesh");
        if (pmesh->npolys == 0) {
            remember(nullptr);
            return false;
        }
        if (pmesh->npolys > maxPolysPerTile) return failed(key, "polygon budget of the tile");
        for (int i = 0; i < pmesh->npolys; ++i)
            pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;
        remember(pmesh.get());
        out = std::move(pmesh);
        return true;
    }

    // Tile data from polygons built for another tile (an open tile's, a repeated field's),
    // boxed where Recast puts a tile's polygons: the tile's field less its border.
    unsigned char* placedTileData(TileKey key, const Bounds& fb, TilePolys pm, int& dataSize) {
        const float pad = float(borderCells) * cfg.cellSize;
        pm.bmin[0] = fb.minX + pad;
        pm.bmin[2] = fb.minY + pad;
        pm.bmax[0] = fb.maxX - pad;
        pm.bmax[2] = fb.maxY - pad;
        return tileData(key, pm, dataSize);
    }

    // Detour tile data from a tile's polygon mesh.
    unsigned char* tileData(TileKey key, const TilePolys& pm, int& dataSize) {
        dtNavMeshCreateParams params{};
        params.verts = pm.verts;
        params.vertCount = pm.nverts;
        params.polys = pm.polys;
        params.polyAreas = pm.areas;
        params.polyFlags = pm.flags;
        params.polyCount = pm.npolys;
        params.nvp = pm.nvp;
        // No height detail: the ground is flat, so Detour's own triangulation of the
        // polygons is the whole surface.
        params.walkableHeight = float(kWalkableHeight) * kCellHeight;
        params.walkableRadius = cfg.agentRadius;
        params.walkableClimb = float(kWalkableClimb) * kCellHeight;
        params.tileX = key.first;
        params.tileY = key.second;
        params.tileLayer = 0;
        rcVcopy(params.bmin, pm.bmin);
        rcVcopy(params.bmax, pm.bmax);
        params.cs = cfg.cellSize;
        params.ch = kCellHeight;
        params.buildBvTree = true;
        unsigned char* data = nullptr;
        if (!dtCreateNavMeshData(&params, &data, &dataSize)) return fail(key, "tile data");
        return data;
    }

    // Whether the tile's whole height field (and a cell around it) lies inside one walkable
    // outline and no enabled obstacle comes near it: Recast then makes the same polygons of it
    // as of any other such tile, relative to the tile's corner, as nothing in it depends on
    // where the tile is.
    bool isOpen(const Bounds& fieldBounds) const {
        if (!cfg.openTilesWithoutRecast) return false;
        const Bounds near = fieldBounds.grown(cfg.cellSize);
        for (const auto& [id, o] : obstacles)
            if (o.enabled && o.hasShape() && o.bounds.overlaps(near)) return false;
        for (const auto& [id, area] : areas)
            if (boxInside(area.cleaned, near)) return true;
        return false;
    }

    // Whether the tile's height field and a cell around it lie inside one walkable outline:
    // Recast then puts ground in every cell, whatever the obstacles.
    bool fieldInsideOneArea(const Bounds& fieldBounds) const {
        const Bounds near = fieldBounds.grown(cfg.cellSize);
        for (const auto& [id, area] : areas)
            if (area.bounds.overlaps(near) && boxInside(area.cleaned, near)) return true;
        return false;
    }

    // Builds one tile: an open tile from the copy of the first open tile Recast built, any
    // other through Recast. Returns Detour tile data or null when the tile holds no ground.
    unsigned char* buildTileData(TileKey key, int& dataSize) {
        dataSize = 0;
        const Bounds fb = tileFieldBounds(key);
        const bool open = isOpen(fb);
        if (open && openTile) return placedTileData(key, fb, openTile->view(), dataSize);
        rcPolyMesh* pmesh = nullptr;
        std::unique_ptr<rcPolyMesh, PolyMeshDeleter> keep;
        const OwnedPolys* reused = nullptr;
        if (!recastTile(key, fb, keep, reused)) return nullptr;
        if (reused) return placedTileData(key, fb, reused->view(), dataSize);
        pmesh = keep.get();
        TilePolys pm{pmesh->verts,
                     pmesh->nverts,
                     pmesh->polys,
                     pmesh->flags,
                     pmesh->areas,
                     pmesh->npolys,
                     pmesh->nvp,
                     {},
                     {}};
        rcVcopy(pm.bmin, pmesh->bmin);
        rcVcopy(pm.bmax, pmesh->bmax);
        if (open) openTile = std::make_unique<OwnedPolys>(pm);
        return tileData(key, pm, dataSize);
    }

    unsigned char* fail(TileKey key, const char* stage) {
        failed(key, stage);
        return nullptr;
    }
    bool failed(TileKey key, const char* stage) {
        log::error("navigation tile ({}, {}): {} failed", key.first, key.second, stage);
        return false;
    }

    void rebuildTile(TileKey key) {
        if (dtTileRef old = nav->getTileRefAt(key.first, key.second, 0)) {
            nav->removeTile(old, nullptr, nullptr);
            built.erase(key);
        }
        int size = 0;
        unsigned char* data = buildTileData(key, size);
        if (data) {
            if (dtStatusFailed(nav->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(data);
                log::error("navigation tile ({}, {}) could not be added: more than {} tiles?",
                           key.first, key.second, nav->getMaxTiles());
            } else {
                built.insert(key);
            }
        }
        ++meshVersion;
        meshStamp = nextMeshStamp();
        ++stats.tilesRebuilt;
    }

    // --- point queries ---

    bool pointInPoly(dtPolyRef ref, Vec2 p) const {
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        if (dtStatusFailed(nav->getTileAndPolyByRef(ref, &tile, &poly))) return false;
        if (poly->getType() != DT_POLYTYPE_GROUND) return false;
        float v[DT_VERTS_PER_POLYGON * 3];
        for (int i = 0; i < poly->vertCount; ++i)
            dtVcopy(&v[i * 3], &tile->verts[poly->verts[i] * 3]);
        const auto pt = toMesh(p);
        return dtPointInPolygon(pt.data(), v, poly->vertCount);
    }

    // Whether the hint's copy of its polygon is current and holds the point (mesh coordinates):
    // the same test pointInPoly() makes on the same vertices.
    bool inShape(const NavPolyHint& hint, const float* pt) const {
        const NavPolyHint::Shape& s = hint.shape;
        return hint.ref != 0 && s.ref == hint.ref && s.meshStamp == meshStamp &&
               flat::pointInPolygon(pt[0], pt[2], s.verts.data(), s.vertCount);
    }

    // Points the hint at ref and copies the polygon, when it is ground, for inShape().
    void remember(NavPolyHint& hint, dtPolyRef ref) const {
        hint.ref = ref;
        NavPolyHint::Shape& s = hint.shape;
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        if (dtStatusFailed(nav->getTileAndPolyByRef(ref, &tile, &poly)) ||
            poly->getType() != DT_POLYTYPE_GROUND) {
            s.meshStamp = 0;
            return;
        }
        s.ref = ref;
        s.meshStamp = meshStamp;
        s.vertCount = poly->vertCount;
        for (int i = 0; i < poly->vertCount; ++i) {
            const float* v = &tile->verts[poly->verts[i] * 3];
            s.verts[std::size_t(i) * 2] = v[0];
            s.verts[std::size_t(i) * 2 + 1] = v[2];
        }
    }

    // The hinted polygon or one of its neighbours, when it holds p. `selfTested`: the caller
    // already found p outside the hinted polygon itself.
    dtPolyRef fromHint(const NavPolyHint& hint, Vec2 p, bool selfTested = false) const {
        return nearPoly(dtPolyRef(hint.ref), p, selfTested);
    }
    // The same around any polygon.
    dtPolyRef nearPoly(dtPolyRef ref, Vec2 p, bool selfTested = false) const {
        if (ref == 0 || !nav->isValidPolyRef(ref)) return 0;
        if (!selfTested && pointInPoly(ref, p)) return ref;
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        nav->getTileAndPolyByRefUnsafe(ref, &tile, &poly);
        for (unsigned int i = poly->firstLink; i != DT_NULL_LINK; i = tile->links[i].next) {
            const dtPolyRef n = tile->links[i].ref;
            if (n && pointInPoly(n, p)) return n;
        }
        return 0;
    }

    // The nearest polygon to p within a square of the given half size.
    dtPolyRef nearest(Vec2 p, float halfSize, std::array<float, 3>& at) const {
        const auto c = toMesh(p);
        const float ext[3] = {halfSize, kQueryHalfHeight, halfSize};
        dtPolyRef ref = 0;
        if (dtStatusFailed(pointQuery->findNearestPoly(c.data(), ext, &filter, &ref, at.data())))
            return 0;
        return ref;
    }

    // Whether the hint's copy of its polygon is current (it may still not hold a point).
    bool shapeCurrent(const NavPolyHint& hint) const {
        return hint.ref != 0 && hint.shape.ref == hint.ref && hint.shape.meshStamp == meshStamp;
    }

    bool valid(Vec2 p, float tolerance, NavPolyHint* hint) const {
        if (!nav) return false;
        if (hint) {
            // Most calls come from agents that are still on the polygon of their last call.
            const auto pt = toMesh(p);
            if (inShape(*hint, pt.data())) return true;
            if (dtPolyRef r = fromHint(*hint, p, shapeCurrent(*hint))) {
                remember(*hint, r);
                return true;
            }
        }
        tolerance = std::max(tolerance, 0.0f);
        if (hint && offMeshNear(*hint, p, tolerance)) return false;
        std::array<float, 3> at{};
        const dtPolyRef ref = nearest(p, tolerance + 0.01f, at);
        if (!ref || dist2d(at.data(), p) > tolerance + 1e-4f) {
            if (hint) rememberOffMesh(*hint, p, tolerance);
            return false;
        }
        if (hint) remember(*hint, ref);
        return true;
    }

    // A point closer to the remembered off-mesh point than its clearance is further from the
    // mesh than the tolerance: the search above would find it off the mesh as well.
    bool offMeshNear(const NavPolyHint& hint, Vec2 p, float tolerance) const {
        const NavPolyHint::OffMesh& o = hint.offMesh;
        return o.meshStamp == meshStamp && o.tolerance == tolerance &&
               (p - o.at).sqrMagnitude() < o.clear * o.clear;
    }

    // How far point p (off the mesh) is from it, at least: no polygon reaches into the square
    // of half size kOffMeshSearch, or the nearest one is that far. The clearance keeps the
    // validity margin and a millimetre more, far above the rounding of the searches.
    void rememberOffMesh(NavPolyHint& hint, Vec2 p, float tolerance) const {
        constexpr float kOffMeshSearch = 0.5f;
        std::array<float, 3> at{};
        float distance = kOffMeshSearch;
        if (nearest(p, kOffMeshSearch, at)) distance = std::min(distance, dist2d(at.data(), p));
        NavPolyHint::OffMesh& o = hint.offMesh;
        o.clear = distance - (tolerance + 1e-4f) - 1e-3f;
        if (!(o.clear > 0)) {
            o.meshStamp = 0;
            return;
        }
        o.meshStamp = meshStamp;
        o.at = p;
        o.tolerance = tolerance;
    }

    // Point a little onto the polygon from its boundary point `at`.
    Vec2 inset(dtPolyRef ref, Vec2 at) const {
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        nav->getTileAndPolyByRefUnsafe(ref, &tile, &poly);
        Vec2 centre;
        for (int i = 0; i < poly->vertCount; ++i)
            centre += fromMesh(&tile->verts[poly->verts[i] * 3]);
        centre = centre / float(poly->vertCount);
        const Vec2 d = centre - at;
        const float len = d.magnitude();
        return len > kEdgeInset ? at + d * (kEdgeInset / len) : centre;
    }

    std::optional<Vec2> edgePoint(Vec2 p) const {
        if (!nav || built.empty()) return std::nullopt;
        std::array<float, 3> at{};
        dtPolyRef ref = nearest(p, 0.01f, at);
        if (ref && dist2d(at.data(), p) < 1e-4f) {
            // On the mesh: the nearest wall.
            const auto c = toMesh(p);
            for (float r = 2.0f;; r *= 4.0f) {
                r = std::min(r, cfg.maxEdgeSearchDistance);
                float hitDist = r, hit[3] = {c[0], c[1], c[2]}, normal[3];
                pointQuery->findDistanceToWall(ref, c.data(), r, &filter, &hitDist, hit, normal);
                if (hitDist < r) {
                    const Vec2 h = fromMesh(hit);
                    const Vec2 d = p - h;
                    const float len = d.magnitude();
                    return len > kEdgeInset ? h + d * (kEdgeInset / len) : p;
                }
                if (r >= cfg.maxEdgeSearchDistance) return std::nullopt;
            }
        }
        // Off the mesh: the nearest mesh point is on its edge. A square search of half size
        // r finds the true nearest point once that point is within r.
        std::optional<Vec2> best;
        dtPolyRef bestRef = 0;
        for (float r = 1.0f;; r *= 4.0f) {
            r = std::min(r, cfg.maxEdgeSearchDistance);
            ref = nearest(p, r, at);
            if (ref) {
                best = fromMesh(at.data());
                bestRef = ref;
                if (dist2d(at.data(), p) <= r) break;
            }
            if (r >= cfg.maxEdgeSearchDistance) break;
        }
        if (!best) return std::nullopt;
        return inset(bestRef, *best);
    }

    // Whether a ray from `from` (on polygon ref) reaches `to`; a hit within half a cell of
    // the end still counts, since path corners lie on the mesh edge. A blocked ray leaves the
    // wall it hit in `wall`, when there is one.
    bool rayReaches(dtPolyRef ref, Vec2 from, Vec2 to, NavPolyHint::Wall* wall = nullptr) const {
        const auto f = toMesh(from), t = toMesh(to);
        std::array<dtPolyRef, 32> visited{};
        dtRaycastHit hit{};
        hit.path = visited.data();
        hit.maxPath = wall ? int(visited.size()) : 0;
        const dtStatus status = pointQuery->raycast(ref, f.data(), t.data(), &filter, 0, &hit);
        if (dtStatusFailed(status)) return false;
        if (hit.t == FLT_MAX || (1.0f - hit.t) * Vec2::distance(from, to) <= cfg.cellSize * 0.5f)
            return true;
        if (wall && hit.pathCount > 0 && !dtStatusDetail(status, DT_BUFFER_TOO_SMALL))
            rememberWall(*wall, hit.path[hit.pathCount - 1], hit.hitEdgeIndex);
        return false;
    }

    // Keeps edge `edge` of the polygon when it is a wall: no polygon at all on its far side.
    void rememberWall(NavPolyHint::Wall& wall, dtPolyRef ref, int edge) const {
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        if (dtStatusFailed(nav->getTileAndPolyByRef(ref, &tile, &poly))) return;
        if (edge < 0 || edge >= poly->vertCount || poly->neis[edge] != 0) return;
        wall.meshStamp = meshStamp;
        wall.from = fromMesh(&tile->verts[poly->verts[edge] * 3]);
        wall.to = fromMesh(&tile->verts[poly->verts[(edge + 1) % poly->vertCount] * 3]);
        wall.length = Vec2::distance(wall.from, wall.to);
    }

    // Whether the segment a-b plainly crosses the inside of the wall, further than the ray's
    // tolerance from b. A ray that starts on the mesh cannot get past a wall it crosses: it
    // walks from polygon to polygon along the segment, there is no polygon beyond a wall, and
    // an earlier hit is earlier still. The margin (far above float rounding) keeps the
    // crossing clear of the wall's ends, so the ray cannot slip round a corner.
    bool crossesWall(const NavPolyHint::Wall& wall, Vec2 a, Vec2 b) const {
        constexpr double kMargin = 1e-3;
        const double wx = double(wall.to.x) - wall.from.x, wy = double(wall.to.y) - wall.from.y;
        const double wl = wall.length;
        if (!(wl > 4 * kMargin)) return false;
        // Signed distances from the wall's line.
        const double da =
            (wx * (double(a.y) - wall.from.y) - wy * (double(a.x) - wall.from.x)) / wl;
        const double db =
            (wx * (double(b.y) - wall.from.y) - wy * (double(b.x) - wall.from.x)) / wl;
        if (!((da > kMargin && db < -kMargin) || (da < -kMargin && db > kMargin))) return false;
        const double t = da / (da - db);
        const double px = a.x + t * (double(b.x) - a.x), py = a.y + t * (double(b.y) - a.y);
        const double along = ((px - wall.from.x) * wx + (py - wall.from.y) * wy) / wl;
        if (!(along > kMargin && along < wl - kMargin)) return false;
        // (1 - t) * |b - a| beyond the tolerance, squared: t lies inside (0, 1) here.
        const double bx = double(b.x) - a.x, by = double(b.y) - a.y;
        const double tolerance = double(cfg.cellSize) * 0.5 + kMargin;
        return (1 - t) * (1 - t) * (bx * bx + by * by) > tolerance * tolerance;
    }

    // Whether sight() from `from` to b would come out blocked by the remembered wall: the
    // straight ray and both shifted ones cross it.
    bool blockedByWall(const NavPolyHint& hint, Vec2 from, Vec2 b) const {
        if (hint.wall.meshStamp != meshStamp || !crossesWall(hint.wall, from, b)) return false;
        const Vec2 d = (b - from).normalized();
        const Vec2 shift = Vec2{-d.y, d.x} * 0.005f;
        for (float side : {1.0f, -1.0f})
            if (!crossesWall(hint.wall, from + shift * side, b + shift * side)) return false;
        return true;
    }

    bool sight(Vec2 a, Vec2 b, NavPolyHint* hint) const {
        if (!nav) return false;
        dtPolyRef start = 0;
        bool wallAsked = false; // for this very segment
        if (hint) {
            const auto pa = toMesh(a);
            if (inShape(*hint, pa.data())) {
                // Most sight lines asked again are blocked by the wall that blocked them last
                // time. A segment that plainly crosses a wall cannot stay inside a polygon of
                // a flat mesh, so asking the wall first leaves the answer as it was.
                if (blockedByWall(*hint, a, b)) return false;
                wallAsked = true;
                // A segment that ends inside the convex polygon it starts in: Detour's ray stops
                // in that first polygon with "no hit", and the same intersection test on the same
                // vertices says so without the ray.
                const NavPolyHint::Shape& s = hint->shape;
                const float fa[2] = {a.x, a.y}, fb[2] = {b.x, b.y};
                float tmin = 0, tmax = 0;
                int segMin = -1, segMax = -1;
                if (std::isfinite(b.x) && std::isfinite(b.y) &&
                    flat::intersectSegmentPolygon(fa, fb, s.verts.data(), s.vertCount, tmin, tmax,
                                                  segMin, segMax) &&
                    segMax == -1)
                    return true;
                start = dtPolyRef(hint->ref);
            } else if ((start = fromHint(*hint, a, shapeCurrent(*hint)))) {
                remember(*hint, start);
            }
        }
        Vec2 from = a;
        if (!start) {
            std::array<float, 3> at{};
            start = nearest(a, cfg.sightStartTolerance + 0.01f, at);
            if (!start || dist2d(at.data(), a) > cfg.sightStartTolerance) return false;
            from = fromMesh(at.data());
        }
        if (hint && hint->ref != start) remember(*hint, start);
        if (hint && !wallAsked && blockedByWall(*hint, from, b)) return false;
        if (rayReaches(start, from, b, hint ? &hint->wall : nullptr)) return true;
        // A segment that runs along a wall (as path legs round a corner do) grazes it in
        // floating point. Try it shifted a hair to either side: one side is open ground
        // unless something really is in the way.
        const Vec2 d = (b - from).normalized();
        if (d == Vec2{}) return false;
        const Vec2 shift = Vec2{-d.y, d.x} * 0.005f;
        for (float side : {1.0f, -1.0f}) {
            const Vec2 f = from + shift * side;
            // A hair from the start, so almost always on its polygon or one next to it: a mesh
            // search only when not.
            dtPolyRef ref = nearPoly(start, f);
            if (!ref) {
                std::array<float, 3> at{};
                ref = nearest(f, 0.01f, at);
                if (ref && !(dist2d(at.data(), f) < 1e-4f)) ref = 0;
            }
            if (ref && rayReaches(ref, f, b + shift * side)) return true;
        }
        return false;
    }

    // --- path requests (NavMapRequests.cpp) ---

    void chargeTime();
    // Answers the front request; its search time is charged before the callback runs.
    void answer(PathStatus status, std::vector<Vec2> corners);
    // Starts the search for the front request; false when it failed at once.
    bool startSearch();
    // Runs the search on; true when it is over (finished or failed).
    bool searchOn(int& iterations, bool& failed);
    // The polygons of the finished search into pathBuf; how many (0: none), and whether they
    // did not all fit.
    int searchPath(bool& truncated);
    void finishSearch(bool searchFailed);
    void process();
    void processDue(std::uint64_t now);
};

} // namespace sg
