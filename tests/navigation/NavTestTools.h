#pragma once
// Small pieces the map tests share: a rectangle outline, a path's length and a batch of
// requests answered at once.
#include "platform/navigation/NavMap.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace sg::navtest {

inline NavPolygon rect(float x0, float y0, float x1, float y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

inline float pathLength(const std::vector<Vec2>& c) {
    float len = 0;
    for (std::size_t i = 1; i < c.size(); ++i)
        len += Vec2::distance(c[i - 1], c[i]);
    return len;
}

// Every pair requested, then the requests processed: a search may take a second round.
inline std::vector<PathResult> answer(NavMap& map,
                                      const std::vector<std::pair<Vec2, Vec2>>& pairs) {
    std::vector<PathResult> out(pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i)
        map.requestPath(pairs[i].first, pairs[i].second,
                        [&out, i](const PathResult& r) { out[i] = r; });
    map.processRequests();
    map.processRequests();
    return out;
}

// A map whose searches all finish in the frame they are asked in, with its obstacles built.
inline std::unique_ptr<NavMap> builtMap(NavMapConfig cfg, const std::vector<NavPolygon>& outlines,
                                        const std::vector<NavPolygon>& obstacles) {
    cfg.maxRequestsPerFrame = 1 << 20;
    cfg.maxIterationsPerFrame = 1 << 30;
    auto map = std::make_unique<NavMap>(cfg, outlines);
    for (const NavPolygon& o : obstacles)
        map->addObstacle(o);
    map->rebuildDirtyTiles();
    return map;
}

} // namespace sg::navtest
