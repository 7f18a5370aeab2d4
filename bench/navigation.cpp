// Path finder throughput on a town-sized map: 120 x 120 units with 60 buildings on a grid.
#include "platform/navigation/NavMap.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

using sg::NavMap;
using sg::NavMapConfig;
using sg::Vec2;

constexpr float kTownSize = 120.0f;

std::vector<sg::NavPolygon> townBuildings() {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> size(2.0f, 5.0f), jitter(-1.5f, 1.5f), turn(-20, 20);
    std::vector<sg::NavPolygon> out;
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 10; ++col) {
            const Vec2 c{8.0f + 11.5f * float(col) + jitter(rng),
                         10.0f + 20.0f * float(row) + jitter(rng)};
            const float angle = (row + col) % 3 == 0 ? turn(rng) : 0.0f;
            out.push_back(sg::navBox(c, {size(rng), size(rng)}, angle));
        }
    return out;
}

std::unique_ptr<NavMap> buildTown(NavMapConfig cfg = {}) {
    auto map = std::make_unique<NavMap>(
        cfg, std::vector<sg::NavPolygon>{
                 {{0, 0}, {kTownSize, 0}, {kTownSize, kTownSize}, {0, kTownSize}}});
    for (const auto& b : townBuildings())
        map->addObstacle(b);
    map->rebuildDirtyTiles();
    return map;
}

std::vector<Vec2> validPoints(const NavMap& map, std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> coord(0.0f, kTownSize);
    std::vector<Vec2> out;
    while (out.size() < n) {
        const Vec2 p{coord(rng), coord(rng)};
        if (map.isValidPoint(p)) out.push_back(p);
    }
    return out;
}

// A frame budget large enough that one processRequests() drains the queue: this measures
// the search itself.
NavMapConfig unlimited() {
    NavMapConfig cfg;
    cfg.maxRequestsPerFrame = 1 << 30;
    cfg.maxIterationsPerFrame = 1 << 30;
    return cfg;
}

void BM_PathRequests(benchmark::State& state) {
    auto map = buildTown(unlimited());
    const auto points = validPoints(*map, 2048, 42);
    const std::size_t batch = 64;
    std::size_t next = 0, answered = 0, ok = 0, corners = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < batch; ++i, next += 2) {
            const Vec2 a = points[next % points.size()], b = points[(next + 1) % points.size()];
            map->requestPath(a, b, [&](const sg::PathResult& r) {
                ++answered;
                ok += r.success;
                corners += r.corners.size();
            });
        }
        map->processRequests(); // the batch waits for the next frame
        map->processRequests();
    }
    state.SetItemsProcessed(std::int64_t(answered));
    state.counters["ok_ratio"] = double(ok) / double(std::max<std::size_t>(answered, 1));
    state.counters["corners"] = double(corners) / double(std::max<std::size_t>(answered, 1));
    state.counters["search_us"] = map->stats().queryMicrosMean;
}
BENCHMARK(BM_PathRequests)->Unit(benchmark::kMillisecond);

// The default frame budget: how many frames a burst of 1000 requests takes to drain.
void BM_PathBurstDefaultBudget(benchmark::State& state) {
    auto map = buildTown();
    const auto points = validPoints(*map, 2000, 7);
    double frames = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < points.size(); i += 2)
            map->requestPath(points[i], points[i + 1], [](const sg::PathResult&) {});
        while (map->pendingRequests() > 0) {
            map->processRequests();
            ++frames;
        }
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 1000);
    state.counters["frames_per_1000"] = frames / double(state.iterations());
}
BENCHMARK(BM_PathBurstDefaultBudget)->Unit(benchmark::kMillisecond);

void BM_BuildTown(benchmark::State& state) {
    int tiles = 0;
    for (auto _ : state) {
        auto map = buildTown();
        tiles = map->tileCount();
        benchmark::DoNotOptimize(map);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * tiles);
    state.counters["tiles"] = tiles;
}
BENCHMARK(BM_BuildTown)->Unit(benchmark::kMillisecond);

// A building switched off and on again: the per-frame cost of an obstacle change.
void BM_ObstacleToggleRebuild(benchmark::State& state) {
    auto map = buildTown();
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
    auto map = buildTown();
    const auto points = validPoints(*map, 1000, 3);
    std::vector<sg::NavPolyHint> hints(points.size());
    std::size_t step = 0;
    for (auto _ : state) {
        const Vec2 drift{0.01f * float(step % 20), 0.0f};
        for (std::size_t i = 0; i < points.size(); ++i)
            benchmark::DoNotOptimize(map->isValidPoint(points[i] + drift, 0.0f, hints[i]));
        ++step;
    }
    state.SetItemsProcessed(std::int64_t(state.iterations() * points.size()));
}
BENCHMARK(BM_IsValidPointHinted);

void BM_IsValidPointFull(benchmark::State& state) {
    auto map = buildTown();
    const auto points = validPoints(*map, 1000, 3);
    for (auto _ : state)
        for (Vec2 p : points)
            benchmark::DoNotOptimize(map->isValidPoint(p));
    state.SetItemsProcessed(std::int64_t(state.iterations() * points.size()));
}
BENCHMARK(BM_IsValidPointFull);

// Short sight checks, as agents make towards their next corners.
void BM_LineOfSight(benchmark::State& state) {
    auto map = buildTown();
    const auto points = validPoints(*map, 1000, 5);
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> off(-6.0f, 6.0f);
    std::vector<std::pair<Vec2, Vec2>> pairs;
    for (Vec2 p : points)
        pairs.emplace_back(p, p + Vec2{off(rng), off(rng)});
    std::vector<sg::NavPolyHint> hints(pairs.size());
    std::size_t clear = 0;
    for (auto _ : state)
        for (std::size_t i = 0; i < pairs.size(); ++i)
            clear += map->lineOfSight(pairs[i].first, pairs[i].second, hints[i]);
    state.SetItemsProcessed(std::int64_t(state.iterations() * pairs.size()));
    state.counters["clear_ratio"] = double(clear) / double(state.iterations() * pairs.size());
}
BENCHMARK(BM_LineOfSight);

// Agents creeping along while they look at one far corner each, as zombies check whether
// the corner after next is in sight yet: most such lines stay blocked by the same wall.
void BM_LineOfSightWhileWalking(benchmark::State& state) {
    auto map = buildTown();
    const auto starts = validPoints(*map, 1000, 13);
    const auto corners = validPoints(*map, 1000, 17);
    std::vector<sg::NavPolyHint> hints(starts.size());
    std::size_t step = 0, clear = 0, looks = 0;
    for (auto _ : state) {
        const Vec2 drift = Vec2{0.02f, 0.01f} * float(step % 50);
        for (std::size_t i = 0; i < starts.size(); ++i)
            clear += map->lineOfSight(starts[i] + drift, corners[i], hints[i]);
        looks += starts.size();
        ++step;
    }
    state.SetItemsProcessed(std::int64_t(looks));
    state.counters["clear_ratio"] = double(clear) / double(looks);
}
BENCHMARK(BM_LineOfSightWhileWalking);

void BM_NearestEdgePoint(benchmark::State& state) {
    auto map = buildTown();
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> coord(-10.0f, kTownSize + 10.0f);
    std::vector<Vec2> points;
    while (points.size() < 1000) {
        const Vec2 p{coord(rng), coord(rng)};
        if (!map->isValidPoint(p)) points.push_back(p); // goals off the walkable area
    }
    for (auto _ : state)
        for (Vec2 p : points)
            benchmark::DoNotOptimize(map->nearestEdgePoint(p));
    state.SetItemsProcessed(std::int64_t(state.iterations() * points.size()));
}
BENCHMARK(BM_NearestEdgePoint);

} // namespace

BENCHMARK_MAIN();
