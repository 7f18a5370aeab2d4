// Path finder throughput on level 0's generated town (seed 1): path requests between random
// points of the map and between points 5 to 30 units apart, the build of the whole map, and the
// point queries agents make every frame.
#include "Level0Map.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using sg::NavMap;
using sg::NavMapConfig;
using sg::Vec2;
namespace b = sg::bench;

// A frame budget large enough that one processRequests() drains the queue: this measures
// the search itself.
NavMapConfig unlimited(NavMapConfig cfg = {}) {
    cfg.maxRequestsPerFrame = 1 << 30;
    cfg.maxIterationsPerFrame = 1 << 30;
    return cfg;
}

const b::Box& bounds() {
    static const b::Box box = b::outlineBounds(b::level0Inputs());
    return box;
}

NavMap& level0() {
    NavMapConfig c = unlimited();
    // SG_PATH_HEURISTIC=1.2 measures a weighted search (NavMapConfig::pathHeuristicScale).
    if (const char* h = std::getenv("SG_PATH_HEURISTIC")) c.pathHeuristicScale = std::stof(h);
    // SG_PATH_CLUSTER=0 searches polygon by polygon (NavMapConfig::pathClusterTiles).
    if (const char* t = std::getenv("SG_PATH_CLUSTER")) c.pathClusterTiles = std::stoi(t);
    static const auto map = b::buildMap(b::level0Inputs(), c);
    return *map;
}

float pathLength(const std::vector<Vec2>& c) {
    float l = 0;
    for (std::size_t i = 1; i < c.size(); ++i)
        l += Vec2::distance(c[i - 1], c[i]);
    return l;
}

// Answers every pair at once; lengths of the successful paths (0 for the others).
std::vector<float> answerAll(NavMap& map, const std::vector<std::pair<Vec2, Vec2>>& pairs) {
    std::vector<float> out(pairs.size(), 0.0f);
    for (std::size_t i = 0; i < pairs.size(); ++i)
        map.requestPath(pairs[i].first, pairs[i].second, [&out, i](const sg::PathResult& r) {
            if (r.success) out[i] = pathLength(r.corners);
        });
    map.processRequests();
    map.processRequests();
    return out;
}

void pathRequests(benchmark::State& state, float minLength, float maxLength) {
    NavMap& map = level0();
    const auto pairs = b::meshPairs(map, bounds(), 4096, 42, minLength, maxLength);
    const std::size_t batch = 64;
    std::size_t next = 0, answered = 0, ok = 0, corners = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < batch; ++i, ++next) {
            const auto& [a, c] = pairs[next % pairs.size()];
            map.requestPath(a, c, [&](const sg::PathResult& r) {
                ++answered;
                ok += r.success;
                corners += r.corners.size();
            });
        }
        map.processRequests(); // the batch waits for the next frame
        map.processRequests();
    }
    state.SetItemsProcessed(std::int64_t(answered));
    state.counters["requests_per_s"] =
        benchmark::Counter(double(answered), benchmark::Counter::kIsRate);
    state.counters["ok_ratio"] = double(ok) / double(std::max<std::size_t>(answered, 1));
    state.counters["corners"] = double(corners) / double(std::max<std::size_t>(answered, 1));

    // How long the paths are against Detour's search on a mesh of the old small tiles and no
    // shortcuts (3.2-unit tiles): the mean ratio and the worst one.
    NavMapConfig fine = unlimited();
    fine.tileCells = 32;
    fine.openTilesWithoutRecast = false;
    fine.searchWithDetour = true;
    fine.pathHeuristicScale = 0.999f;
    static const auto reference = b::buildMap(b::level0Inputs(), fine);
    const auto ours = answerAll(map, pairs), theirs = answerAll(*reference, pairs);
    double sum = 0, worst = 0;
    int n = 0, mismatch = 0;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if ((ours[i] > 0) != (theirs[i] > 0)) ++mismatch;
        if (!(ours[i] > 0 && theirs[i] > 0)) continue;
        const double r = double(ours[i]) / double(theirs[i]);
        sum += r;
        worst = std::max(worst, r);
        ++n;
    }
    state.counters["length_ratio_mean"] = n ? sum / n : 0;
    state.counters["length_ratio_max"] = worst;
    state.counters["status_mismatch"] = mismatch;
}

void BM_PathRequestsRandomPairs(benchmark::State& state) {
    pathRequests(state, 0, 0);
}
BENCHMARK(BM_PathRequestsRandomPairs)->Unit(benchmark::kMillisecond);

void BM_PathRequests5To30(benchmark::State& state) {
    pathRequests(state, 5, 30);
}
BENCHMARK(BM_PathRequests5To30)->Unit(benchmark::kMillisecond);

// The default frame budget: how many frames a burst of 1000 requests takes to drain.
void BM_PathBurstDefaultBudget(benchmark::State& state) {
    auto map = b::buildMap(b::level0Inputs());
    const auto pairs = b::meshPairs(*map, bounds(), 1000, 7);
    double frames = 0;
    for (auto _ : state) {
        for (const auto& [a, c] : pairs)
            map->requestPath(a, c, [](const sg::PathResult&) {});
        while (map->pendingRequests() > 0) {
            map->processRequests();
            ++frames;
        }
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 1000);
    state.counters["frames_per_1000"] = frames / double(state.iterations());
}
BENCHMARK(BM_PathBurstDefaultBudget)->Unit(benchmark::kMillisecond);

// The whole map as the level load builds it.
void BM_BuildLevel0(benchmark::State& state) {
    int tiles = 0;
    for (auto _ : state) {
        auto map = b::buildMap(b::level0Inputs());
        tiles = map->tileCount();
        benchmark::DoNotOptimize(map);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * tiles);
    state.counters["tiles"] = tiles;
}
BENCHMARK(BM_BuildLevel0)->Unit(benchmark::kMillisecond);

// A building switched off and on again: the per-frame cost of an obstacle change.
void BM_ObstacleToggleRebuild(benchmark::State& state) {
    auto map = b::buildMap(b::level0Inputs());
    const sg::ObstacleId id = 25;
    bool on = true;
    int rebuilt = 0;
    for (auto _ : state) {
        on = !on;
        map->setObstacleEnabled(id, on);
        rebuilt += map->rebuildDirtyTiles();
    }
    state.counters["tiles_per_change"] = double(rebuilt) / double(state.iterations());
}
BENCHMARK(BM_ObstacleToggleRebuild)->Unit(benchmark::kMicrosecond);

// Agents checking their own position every frame, keeping their polygon.
void BM_IsValidPointHinted(benchmark::State& state) {
    NavMap& map = level0();
    const auto points = b::meshPoints(map, bounds(), 1000, 3);
    std::vector<sg::NavPolyHint> hints(points.size());
    std::size_t step = 0;
    for (auto _ : state) {
        const Vec2 drift{0.01f * float(step % 20), 0.0f};
        for (std::size_t i = 0; i < points.size(); ++i)
            benchmark::DoNotOptimize(map.isValidPoint(points[i] + drift, 0.0f, hints[i]));
        ++step;
    }
    state.SetItemsProcessed(std::int64_t(state.iterations() * points.size()));
}
BENCHMARK(BM_IsValidPointHinted);

void BM_IsValidPointFull(benchmark::State& state) {
    NavMap& map = level0();
    const auto points = b::meshPoints(map, bounds(), 1000, 3);
    for (auto _ : state)
        for (Vec2 p : points)
            benchmark::DoNotOptimize(map.isValidPoint(p));
    state.SetItemsProcessed(std::int64_t(state.iterations() * points.size()));
}
BENCHMARK(BM_IsValidPointFull);

// Short sight checks, as agents make towards their next corners.
void BM_LineOfSight(benchmark::State& state) {
    NavMap& map = level0();
    const auto pairs = b::meshPairs(map, bounds(), 1000, 5, 0.5f, 6.0f);
    std::vector<sg::NavPolyHint> hints(pairs.size());
    std::size_t clear = 0;
    for (auto _ : state)
        for (std::size_t i = 0; i < pairs.size(); ++i)
            clear += map.lineOfSight(pairs[i].first, pairs[i].second, hints[i]);
    state.SetItemsProcessed(std::int64_t(state.iterations() * pairs.size()));
    state.counters["clear_ratio"] = double(clear) / double(state.iterations() * pairs.size());
}
BENCHMARK(BM_LineOfSight);

// Agents creeping along while they look at one far corner each, as zombies check whether
// the corner after next is in sight yet: most such lines stay blocked by the same wall.
void BM_LineOfSightWhileWalking(benchmark::State& state) {
    NavMap& map = level0();
    const auto starts = b::meshPoints(map, bounds(), 1000, 13);
    const auto corners = b::meshPoints(map, bounds(), 1000, 17);
    std::vector<sg::NavPolyHint> hints(starts.size());
    std::size_t step = 0, clear = 0, looks = 0;
    for (auto _ : state) {
        const Vec2 drift = Vec2{0.02f, 0.01f} * float(step % 50);
        for (std::size_t i = 0; i < starts.size(); ++i)
            clear += map.lineOfSight(starts[i] + drift, corners[i], hints[i]);
        looks += starts.size();
        ++step;
    }
    state.SetItemsProcessed(std::int64_t(looks));
    state.counters["clear_ratio"] = double(clear) / double(looks);
}
BENCHMARK(BM_LineOfSightWhileWalking);

void BM_NearestEdgePoint(benchmark::State& state) {
    NavMap& map = level0();
    std::mt19937 rng(11);
    const b::Box& box = bounds();
    std::uniform_real_distribution<float> x(box.lo.x - 10, box.hi.x + 10),
        y(box.lo.y - 10, box.hi.y + 10);
    std::vector<Vec2> points;
    while (points.size() < 1000) {
        const Vec2 p{x(rng), y(rng)};
        if (!map.isValidPoint(p)) points.push_back(p); // goals off the walkable area
    }
    for (auto _ : state)
        for (Vec2 p : points)
            benchmark::DoNotOptimize(map.nearestEdgePoint(p));
    state.SetItemsProcessed(std::int64_t(state.iterations() * points.size()));
}
BENCHMARK(BM_NearestEdgePoint);

} // namespace

BENCHMARK_MAIN();
