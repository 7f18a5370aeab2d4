// One frame of the horde benchmark scenes: fifty ranged survivors on level 0's plaza and a
// ring of 1,000 or 10,000 zombies closing in (content/scenes/Bench_Horde_*.json, written by
// tools/hordegen), or (argument 0) level 0 with its spawner making the horde and two
// abominations throwing out packs. The scene first runs for a few seconds so that the packs
// are on the move.
#include "game/GameTypes.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/base/Heap.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void frame() {
    sg::Input::beginFrame();
    sg::Engine::frame(1.0f / 60.0f);
}

void BM_HordeFrame(benchmark::State& state) {
    sg::registerGameTypes();
    sg::Engine::reset();
    sg::resetRunState();
    sg::Random::seed(1);
    sg::Content::setRoot(SG_CONTENT_DIR);
    sg::Content::clearCache();
    const std::string scene = state.range(0) == 0      ? "Bench_Horde_Spawner"
                              : state.range(0) == 1000 ? "Bench_Horde_1k"
                                                       : "Bench_Horde_10k";
    sg::Scene::current().loadSceneNow(scene);
    for (int i = 0; i < 60 * 4; ++i)
        frame();
    for (auto _ : state)
        frame();
    state.counters["entities"] = double(sg::Scene::current().entityCount());
    sg::Engine::reset();
}
BENCHMARK(BM_HordeFrame)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

} // namespace

// As the game does, so that the figures are the game's.
int main(int argc, char** argv) {
    sg::heap::preferHugePages();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
