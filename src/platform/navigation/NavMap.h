#pragma once
// The path finder of one level scene: a tiled navigation mesh over the flat world, cut
// around the scenery obstacles, answering point queries at once and path requests a few
// per frame.
//
// World (x, y) is the mesh's (x, z); the ground lies at height 0. The walkable area is the
// union of the walkable outlines minus every enabled obstacle, and both the outline edges
// and the obstacles are kept an agent radius away from, so an agent's centre may go
// anywhere on the mesh. The mesh is rasterised on a grid of cellSize, so every boundary is
// exact to about one cell; the margin is the radius rounded up to whole cells (0.3 units
// with the defaults), erring on the side of keeping bodies off the walls.
//
// Main thread only. A moved-from map may only be destroyed or assigned to.
//
// Changes to outlines and obstacles only mark the tiles they touch; rebuildDirtyTiles(),
// called once per frame, rebuilds those. A new map is empty until its first rebuild, which
// builds every tile through the same path.
#include "platform/base/Math.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sg {

// A simple polygon in world coordinates, either winding; may be concave.
using NavPolygon = std::vector<Vec2>;

// A box (optionally turned about its centre by the given degrees) as an obstacle polygon.
NavPolygon navBox(Vec2 center, Vec2 halfSize, float degrees = 0.0f);

using ObstacleId = std::uint32_t;
using WalkableAreaId = std::uint32_t;
using PathRequestId = std::uint64_t;
inline constexpr ObstacleId kNoObstacle = 0;
inline constexpr PathRequestId kNoPathRequest = 0;

struct NavMapConfig {
    // Agents are circles of this radius; the mesh keeps their centres this far from walls.
    float agentRadius = 0.25f;
    // Grid cell of the rasteriser: finer follows shapes better, coarser builds faster.
    float cellSize = 0.1f;
    // Cells per tile side: 32 cells of 0.1 make 3.2-unit tiles, small enough that moving an
    // obstacle rebuilds little, large enough that a path across a town crosses few tiles.
    int tileCells = 32;
    // Tiles that hold walkable ground at the same time (the ids leave 1024 polygons per
    // tile when this is 4096). 4096 tiles of 3.2 units cover about 200 x 200 units.
    int maxTiles = 4096;
    // A tile whose whole height field lies inside one walkable outline and meets no obstacle is
    // the tile's square, which is what Recast makes of it: such tiles are built without Recast.
    bool openTilesWithoutRecast = true;
    // The other tiles' height field stages (rasterising, compacting, eroding) run on a plain
    // grid where the ground is one plane, as it always is here; Recast's regions, contours and
    // polygons follow. false: Recast's stages throughout, the reference for the tests.
    bool flatGroundWithoutRecast = true;
    // Tiles rebuilt by one rebuildDirtyTiles() call; 0 rebuilds every dirty tile.
    int maxTileRebuildsPerFrame = 0;

    // Path requests: at most this many answered per frame, and at most this many search
    // iterations (one expanded polygon each) per frame; a request that runs out of
    // iterations continues in the next frame.
    int maxRequestsPerFrame = 32;
    int maxIterationsPerFrame = 4096;
    // The path search weighs the straight distance left to the goal by this much: above 1 it
    // expands fewer polygons for slightly longer corridors (the corners are pulled straight
    // afterwards either way). 0.999 is Detour's own weight; 1.2 halves the time of a search across
    // level 0 for paths 0.3 % longer on average, but changes the game's runs.
    float pathHeuristicScale = 0.999f;
    // Searches with Detour's own A* instead of the map's copy of the polygon graph (the same
    // search, slower): the reference the tests and benchmarks compare paths against.
    bool searchWithDetour = false;
    // Requests between clusters of this many tiles a side that do not touch are searched on a
    // graph of the portals between clusters, built at the first search after the mesh changed
    // (navigation/NavPortalGraph.h); 0 searches every request polygon by polygon.
    int pathClusterTiles = 4;
    // Search node pool and the longest path kept, in polygons.
    int maxSearchNodes = 4096;
    int maxPathPolys = 1024;
    // Ends of a path request further than this from the mesh fail; nearer ends snap onto it.
    float pathSnapDistance = 2.0f;
    // lineOfSight() starts from the nearest mesh point when the start lies off the mesh by at
    // most this much: bodies may stand in the margin the mesh keeps from walls.
    float sightStartTolerance = 0.3f;
    // nearestEdgePoint() gives up beyond this distance from the mesh.
    float maxEdgeSearchDistance = 256.0f;
};

// The polygon a caller stood on last time; queries that take it start there and update it,
// which spares a full search for agents that stay on the same or a neighbouring polygon.
struct NavPolyHint {
    std::uint64_t ref = 0;

    // The map's copy of that polygon as of one state of the mesh: a point that stays inside
    // it is tested without looking anything up in the mesh. Only the map reads or writes it.
    struct Shape {
        std::uint64_t ref = 0;
        std::uint64_t meshStamp = 0; // 0: nothing copied
        int vertCount = 0;
        std::array<float, 12> verts{}; // x and y pairs (the mesh's x and z): tests ignore height
    } shape;
    // A wall edge of the mesh that blocked the caller's last blocked sight line: a later
    // line that plainly crosses it is blocked as well, with no ray cast.
    struct Wall {
        std::uint64_t meshStamp = 0; // 0: none
        Vec2 from, to;
        float length = 0;
    } wall;
    // The caller's last point found off the mesh, and how far around it every point is off
    // the mesh too (for the same tolerance): a probe pushed against a wall asks again and again.
    struct OffMesh {
        std::uint64_t meshStamp = 0; // 0: none
        Vec2 at;
        float clear = 0;
        float tolerance = 0;
    } offMesh;
};

enum class PathStatus {
    Ok,      // the path reaches the goal (snapped onto the mesh)
    Partial, // the goal cannot be reached; the path ends at the nearest reachable point
    Failed,  // no path: an end is too far from the mesh, or the map has no mesh yet
};

struct PathResult {
    PathRequestId id = kNoPathRequest;
    PathStatus status = PathStatus::Failed;
    bool success = false; // status == Ok
    // Corners of the straight path, start first and goal last.
    std::vector<Vec2> corners;
};

struct NavStats {
    std::uint64_t requests = 0;
    std::uint64_t answered = 0; // callbacks made, whatever the status
    std::uint64_t failed = 0;
    std::uint64_t partial = 0;
    std::uint64_t cancelled = 0;
    std::size_t pendingMax = 0; // most requests waiting at once
    std::uint64_t tilesRebuilt = 0;
    double queryMicrosMean = 0; // search time per answered request, for tuning only
};

// Names one map for as long as the process runs: no two maps ever get the same, so what was
// kept from a map that went never passes for a later one, wherever that one lies in memory.
struct NavMapId {
    std::uint64_t serial = 0; // 0: no map
    constexpr bool operator==(const NavMapId&) const = default;
    constexpr bool isNull() const { return serial == 0; }
};

class NavMap {
  public:
    explicit NavMap(NavMapConfig config = {}, const std::vector<NavPolygon>& outlines = {});
    ~NavMap();
    NavMap(NavMap&&) noexcept;
    NavMap& operator=(NavMap&&) noexcept;
    NavMap(const NavMap&) = delete;
    NavMap& operator=(const NavMap&) = delete;

    NavMapId id() const { return id_; }
    const NavMapConfig& config() const;
    // Side of one tile in world units.
    float tileWorldSize() const;

    // Walkable ground. Areas may overlap or lie far apart (a room beside the town).
    WalkableAreaId addWalkableArea(const NavPolygon& outline);
    void removeWalkableArea(WalkableAreaId id);

    // Obstacles cut their polygon, grown by the agent radius, out of the walkable area while
    // enabled (they start enabled). Concave polygons are split into triangles.
    ObstacleId addObstacle(const NavPolygon& polygon);
    void updateObstacle(ObstacleId id, const NavPolygon& polygon);
    void setObstacleEnabled(ObstacleId id, bool enabled);
    void removeObstacle(ObstacleId id);
    std::size_t obstacleCount() const;

    // Rebuilds the tiles that changes have touched; returns how many were rebuilt.
    int rebuildDirtyTiles();
    int dirtyTileCount() const;
    std::uint64_t tilesRebuilt() const;
    // Tiles that currently hold mesh polygons.
    int tileCount() const;

    // Whether p lies on the mesh or within tolerance of it.
    bool isValidPoint(Vec2 p, float tolerance = 0.0f) const;
    bool isValidPoint(Vec2 p, float tolerance, NavPolyHint& hint) const;
    // The closest mesh point within searchRadius of p.
    std::optional<Vec2> nearestPoint(Vec2 p, float searchRadius) const;
    // The closest point on the edge of the walkable area: for a point off the mesh the
    // nearest mesh point, for a point on it the nearest wall.
    std::optional<Vec2> nearestEdgePoint(Vec2 p) const;
    // Whether the straight segment from a to b stays on the mesh.
    bool lineOfSight(Vec2 a, Vec2 b) const;
    bool lineOfSight(Vec2 a, Vec2 b, NavPolyHint& hint) const;

    // Queues a path search. The callback runs on a later processRequests() call, never the
    // one that closes the frame of the request; answers come in request order.
    PathRequestId requestPath(Vec2 from, Vec2 to, std::function<void(const PathResult&)> callback);
    // Drops a waiting request: its callback never runs. Returns whether it was waiting.
    bool cancel(PathRequestId id);
    // Called once per frame, after the frame's requests (the agents steer late in the frame).
    void processRequests();
    std::size_t pendingRequests() const;

    NavStats stats() const;

    // What the mesh is built from: the walkable outlines and the enabled obstacles' polygons,
    // in the order they were added. A map of another config built from them covers the same
    // ground (benchmarks and tests compare tilings this way).
    struct Inputs {
        std::vector<NavPolygon> outlines;
        std::vector<NavPolygon> obstacles;
    };
    Inputs inputs() const;

    // The mesh polygons as counter-clockwise triangles, for drawing.
    std::vector<std::array<Vec2, 3>> debugTriangles() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    NavMapId id_;
    friend struct NavMapDetour; // navigation/NavMapDetour.h, for benchmarks against Detour
};

// Splits a simple polygon (either winding, may be concave) into triangles by ear clipping.
// Triangles come out counter-clockwise; degenerate input gives fewer or none.
std::vector<std::array<Vec2, 3>> triangulatePolygon(const NavPolygon& polygon);

} // namespace sg
