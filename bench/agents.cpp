// One frame of agent movement on level 0's generated town: the game's NavAgent steering against
// Detour's own crowd (dtCrowd::update) on the very same navigation mesh, with the same agents,
// starts and goals. Each agent takes its next goal when it arrives, so the agents keep walking
// however long the benchmark runs, and every agent has its path before the timing starts.
//
// NavAgent frame: late pass (steering, avoidance) + Navigation::frame() (path answers) + each
// body put on its target position, as the physics step does. Crowd frame: dtCrowd::update
// (path queue, corridor, steering, integration, collisions) + re-targeting.
//
// The crowd runs twice. Like for like: the agents' avoidance radius, neighbours within the
// same reach, and only what NavAgent does too (corridor shortcuts by sight lines, separation
// from neighbours). Full: Detour's every feature (turn anticipation, corridor topology
// optimisation, sampled obstacle avoidance as well).
#include "combat/NavAgent.h"
#include "game/GameTypes.h"
#include "platform/Engine.h"
#include "platform/Navigation.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/navigation/NavMap.h"
#include "platform/navigation/NavMapDetour.h"

#include "Level0Map.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using sg::Vec2;

constexpr float kAgentRadius = 0.25f; // the mesh keeps the agents' centres this far from walls
constexpr float kAvoidRadius = 0.3f;  // the survivors' avoidance radius
constexpr float kDt = 1.0f / 60.0f;

// The game's map of level 0, as the level's NavSurface and obstacles make it.
void buildGameMap() {
    sg::NavMapConfig cfg;
    cfg.agentRadius = kAgentRadius;
    const auto& in = sg::bench::level0Inputs();
    sg::Navigation::create(cfg, in.outlines);
    for (const auto& o : in.obstacles)
        sg::Navigation::current()->addObstacle(o);
    sg::Navigation::current()->rebuildDirtyTiles();
}

// Starts and goals on walkable ground; the same for both contestants.
struct Layout {
    std::vector<Vec2> starts, goals;
};
const Layout& layout() {
    static const Layout l = [] {
        const auto map = sg::bench::buildMap(sg::bench::level0Inputs());
        const auto box = sg::bench::outlineBounds(sg::bench::level0Inputs());
        Layout out;
        out.starts = sg::bench::meshPoints(*map, box, 10000, 42);
        out.goals = sg::bench::meshPoints(*map, box, 4096, 43);
        return out;
    }();
    return l;
}
Vec2 goalFor(size_t agent, size_t k) {
    const auto& g = layout().goals;
    return g[(agent * 7919 + k * 104729) % g.size()];
}

// ------------------------------------------------------------------ NavAgent side

class AgentTown {
  public:
    explicit AgentTown(int n) {
        sg::registerGameTypes();
        sg::Engine::reset();
        sg::Time::reset();
        buildGameMap();
        sg::Scene& scene = sg::Scene::current();
        for (int i = 0; i < n; ++i) {
            sg::Entity e = scene.createEntity("Agent");
            e.setPosition({layout().starts[size_t(i)], 0});
            auto* a = e.add<sg::NavAgent>();
            // The survivors' settings.
            a->stoppingDistance = 0.3f;
            a->avoidRadius = kAvoidRadius;
            a->repath = true;
            a->restrict = true;
            agents_.push_back(a);
            entities_.push_back(e);
            legs_.push_back(0);
        }
        scene.startAndFramePass(); // the agents start
        for (size_t i = 0; i < agents_.size(); ++i)
            send(i);
        // Until every first path is in: the measured frames are ones of walking agents.
        for (int f = 0; f < 2000 && sg::Navigation::current()->pendingRequests() > 0; ++f)
            frame();
    }

    void frame() {
        sg::Time::advance(kDt);
        sg::Scene::current().latePass();
        sg::Navigation::frame();
        for (size_t i = 0; i < agents_.size(); ++i) {
            const Vec2 t = agents_[i]->getTagPostion();
            if (t.x != 0 || t.y != 0) entities_[i].setPosition({t, 0});
        }
    }

  private:
    std::vector<sg::NavAgent*> agents_;
    std::vector<sg::Entity> entities_;
    std::vector<size_t> legs_;

    void send(size_t i) {
        agents_[i]->SetDestination(goalFor(i, legs_[i]), [this, i](bool) {
            ++legs_[i];
            send(i);
        });
    }
};

// ------------------------------------------------------------------ Detour crowd side

// The game's mesh of level 0, built by a map of its own so that it outlives the agents' scene.
const dtNavMesh& crowdMesh() {
    static const auto map = sg::bench::buildMap(sg::bench::level0Inputs());
    return *sg::NavMapDetour::mesh(*map);
}

class CrowdTown {
  public:
    CrowdTown(int n, bool full) : crowd_(dtAllocCrowd()) {
        // dtCrowd reads the mesh through a non-const pointer but does not change it.
        crowd_->init(n, kAvoidRadius, const_cast<dtNavMesh*>(&crowdMesh()));
        dtCrowdAgentParams ap{};
        ap.radius = kAvoidRadius;
        ap.height = 2.0f;
        ap.maxAcceleration = 8.0f;
        ap.maxSpeed = 3.2f;
        ap.separationWeight = 2.0f;
        if (full) {
            ap.collisionQueryRange = ap.radius * 12.0f;
            ap.pathOptimizationRange = ap.radius * 30.0f;
            ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS |
                             DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE |
                             DT_CROWD_SEPARATION;
        } else {
            // NavAgent pushes away from agents whose circles overlap its own: within two radii.
            // (The crowd keeps at most DT_CROWDAGENT_MAX_NEIGHBOURS of them.)
            ap.collisionQueryRange = 2 * ap.radius;
            // NavAgent looks for the corner after next a few units ahead.
            ap.pathOptimizationRange = ap.radius * 30.0f;
            ap.updateFlags = DT_CROWD_OPTIMIZE_VIS | DT_CROWD_SEPARATION;
        }
        for (int i = 0; i < n; ++i) {
            const Vec2 s = layout().starts[size_t(i)];
            const float pos[3] = {s.x, 0, s.y};
            crowd_->addAgent(pos, &ap);
            legs_.push_back(0);
            send(i);
        }
        // The crowd's path queue plans only a few paths per frame: walk until every agent
        // has one, as the NavAgent side does, and say so when it could not.
        int f = 0;
        for (; f < 20000 && !allPlanned(); ++f)
            frame();
        if (!allPlanned())
            std::fprintf(stderr, "dtCrowd of %d: only %d agents planned after %d frames\n", n,
                         planned(), f);
    }
    ~CrowdTown() { dtFreeCrowd(crowd_); }

    void frame() {
        crowd_->update(kDt, nullptr);
        for (int i = 0; i < crowd_->getAgentCount(); ++i) {
            const dtCrowdAgent* a = crowd_->getAgent(i);
            const float dx = a->npos[0] - a->targetPos[0], dz = a->npos[2] - a->targetPos[2];
            if (a->targetState == DT_CROWDAGENT_TARGET_FAILED || dx * dx + dz * dz < 0.3f) {
                ++legs_[size_t(i)];
                send(i);
            }
        }
    }

  private:
    dtCrowd* crowd_;
    std::vector<size_t> legs_;

    void send(int i) {
        const Vec2 g = goalFor(size_t(i), legs_[size_t(i)]);
        const float p[3] = {g.x, 0, g.y};
        dtPolyRef ref = 0;
        float at[3];
        crowd_->getNavMeshQuery()->findNearestPoly(p, crowd_->getQueryHalfExtents(),
                                                   crowd_->getFilter(0), &ref, at);
        if (ref) crowd_->requestMoveTarget(i, ref, at);
    }
    int planned() const {
        int k = 0;
        for (int i = 0; i < crowd_->getAgentCount(); ++i)
            k += crowd_->getAgent(i)->targetState == DT_CROWDAGENT_TARGET_VALID;
        return k;
    }
    bool allPlanned() const { return planned() == crowd_->getAgentCount(); }
};

// One population at a time: the scene is a single one, and setting up 10,000 agents is slow.
template <class Town, class... Args> Town& town(int n, Args... args) {
    static std::unique_ptr<Town> t;
    static int size = -1;
    if (size != n) {
        t.reset();
        t = std::make_unique<Town>(n, args...);
        size = n;
    }
    return *t;
}

void BM_NavAgentFrame(benchmark::State& state) {
    AgentTown& t = town<AgentTown>(int(state.range(0)));
    for (auto _ : state)
        t.frame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NavAgentFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

struct LikeCrowd : CrowdTown {
    explicit LikeCrowd(int n) : CrowdTown(n, false) {}
};
struct FullCrowd : CrowdTown {
    explicit FullCrowd(int n) : CrowdTown(n, true) {}
};

void BM_DetourCrowdFrame(benchmark::State& state) {
    CrowdTown& t = town<LikeCrowd>(int(state.range(0)));
    for (auto _ : state)
        t.frame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DetourCrowdFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DetourCrowdFullFrame(benchmark::State& state) {
    CrowdTown& t = town<FullCrowd>(int(state.range(0)));
    for (auto _ : state)
        t.frame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DetourCrowdFullFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Keeps each run's time per frame so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> ms;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration)
                ms[r.benchmark_name()] =
                    r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e3;
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int n : {100, 1000, 10000}) {
        const std::string a = "BM_NavAgentFrame/" + std::to_string(n);
        const std::string c = "BM_DetourCrowdFrame/" + std::to_string(n);
        const std::string f = "BM_DetourCrowdFullFrame/" + std::to_string(n);
        if (!reporter.ms.count(a)) continue;
        for (const auto& [name, label] : {std::pair{c, "like for like"}, std::pair{f, "full"}})
            if (reporter.ms.count(name))
                std::printf("%5d agents: NavAgent %.3f ms, dtCrowd (%s) %.3f ms per frame; "
                            "NavAgent / dtCrowd = %.2f\n",
                            n, reporter.ms[a], label, reporter.ms[name],
                            reporter.ms[a] / reporter.ms[name]);
    }
    benchmark::Shutdown();
    return 0;
}
