#pragma once
// Level 0's generated town as the path finder sees it: the game loads the level with a fixed
// seed, and the walkable outlines and obstacles of its map are kept, so a benchmark can build
// the same map on its own (or hand the same ground to another navigation library).
#include "game/GameTypes.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Navigation.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/navigation/NavMap.h"

#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

namespace sg::bench {

inline const NavMap::Inputs& level0Inputs() {
    static const NavMap::Inputs in = [] {
        registerGameTypes();
        Engine::reset();
        resetRunState();
        Content::setRoot(SG_CONTENT_DIR);
        Random::seed(1);
        Scene::current().loadSceneNow("Level_0");
        for (int i = 0; i < 2; ++i) { // the buildings place themselves in the first frames
            Input::beginFrame();
            Engine::frame(1.0f / 60.0f);
        }
        const NavMap* map = Navigation::current();
        if (!map) throw std::runtime_error("level 0 has no navigation map");
        NavMap::Inputs out = map->inputs();
        Engine::reset();
        return out;
    }();
    return in;
}

inline std::unique_ptr<NavMap> buildMap(const NavMap::Inputs& in, NavMapConfig cfg = {}) {
    auto map = std::make_unique<NavMap>(cfg, in.outlines);
    for (const NavPolygon& o : in.obstacles)
        map->addObstacle(o);
    map->rebuildDirtyTiles();
    return map;
}

// The bounds of the walkable outlines.
struct Box {
    Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
};
inline Box outlineBounds(const NavMap::Inputs& in) {
    Box b;
    for (const NavPolygon& o : in.outlines)
        for (Vec2 p : o) {
            b.lo = {std::min(b.lo.x, p.x), std::min(b.lo.y, p.y)};
            b.hi = {std::max(b.hi.x, p.x), std::max(b.hi.y, p.y)};
        }
    return b;
}

// Points on the mesh, uniform over the outlines' bounds.
inline std::vector<Vec2> meshPoints(const NavMap& map, const Box& b, std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> x(b.lo.x, b.hi.x), y(b.lo.y, b.hi.y);
    std::vector<Vec2> out;
    while (out.size() < n) {
        const Vec2 p{x(rng), y(rng)};
        if (map.isValidPoint(p)) out.push_back(p);
    }
    return out;
}

// Pairs of mesh points: random across the map (minLength 0), or minLength to maxLength apart.
inline std::vector<std::pair<Vec2, Vec2>> meshPairs(const NavMap& map, const Box& b, std::size_t n,
                                                    unsigned seed, float minLength = 0,
                                                    float maxLength = 0) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> x(b.lo.x, b.hi.x), y(b.lo.y, b.hi.y), turn(0, 6.2831853f),
        length(minLength, maxLength);
    std::vector<std::pair<Vec2, Vec2>> out;
    while (out.size() < n) {
        const Vec2 a{x(rng), y(rng)};
        if (!map.isValidPoint(a)) continue;
        Vec2 c{x(rng), y(rng)};
        if (maxLength > 0) {
            const float t = turn(rng), l = length(rng);
            c = a + Vec2{std::cos(t), std::sin(t)} * l;
        }
        if (map.isValidPoint(c)) out.emplace_back(a, c);
    }
    return out;
}

} // namespace sg::bench
