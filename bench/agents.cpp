// One frame of agent movement on a town-sized map (120 x 120 units, 60 buildings on a grid):
// the game's NavAgent steering against Detour's own crowd (dtCrowd::update) with the same
// agents, starts and goals. Each agent takes its next goal when it arrives, so the agents keep
// walking however long the benchmark runs.
//
// NavAgent frame: late pass (steering, avoidance) + Navigation::frame() (path answers) + each
// body put on its target position, as the physics step does. Crowd frame: dtCrowd::update
// (path queue, corridor, steering, avoidance, integration, collisions) + re-targeting.
#include "combat/NavAgent.h"
#include "game/GameTypes.h"
#include "platform/Engine.h"
#include "platform/Navigation.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/navigation/NavMap.h"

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

constexpr float kTownSize = 120.0f;
constexpr float kAgentRadius = 0.25f;
constexpr float kDt = 1.0f / 60.0f;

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

const sg::NavPolygon kTown{{0, 0}, {kTownSize, 0}, {kTownSize, kTownSize}, {0, kTownSize}};

// The game's map of the town, as a level's NavSurface and obstacles make it.
void buildGameMap() {
    sg::NavMapConfig cfg;
    cfg.agentRadius = kAgentRadius;
    sg::Navigation::create(cfg, {kTown});
    for (const auto& b : townBuildings())
        sg::Navigation::current()->addObstacle(b);
    sg::Navigation::current()->rebuildDirtyTiles();
}

// Starts and goals on walkable ground; the same for both contestants.
struct Layout {
    std::vector<Vec2> starts, goals;
};
const Layout& layout() {
    static const Layout l = [] {
        buildGameMap();
        const sg::NavMap& map = *sg::Navigation::current();
        std::mt19937 rng(42);
        std::uniform_real_distribution<float> coord(1.0f, kTownSize - 1.0f);
        Layout out;
        auto fill = [&](std::vector<Vec2>& v, size_t n) {
            while (v.size() < n) {
                const Vec2 p{coord(rng), coord(rng)};
                if (map.isValidPoint(p)) v.push_back(p);
            }
        };
        fill(out.starts, 10000);
        fill(out.goals, 4096);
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
            a->avoidRadius = 0.3f;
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

// The same town as a single-tile Detour mesh from Recast: ground, buildings cut out, the
// walkable area eroded by the agent radius.
struct CrowdMesh {
    dtNavMesh* nav = nullptr;
    dtNavMeshQuery* query = nullptr;

    CrowdMesh() {
        rcContext ctx(false);
        const float cs = 0.1f, ch = 0.1f;
        const float bmin[3] = {-1, -1, -1}, bmax[3] = {kTownSize + 1, 1, kTownSize + 1};
        int w = 0, h = 0;
        rcCalcGridSize(bmin, bmax, cs, &w, &h);
        const int walkableHeight = 20, walkableClimb = 2, walkableRadius = 3, nvp = 6;

        rcHeightfield* hf = rcAllocHeightfield();
        rcCompactHeightfield* chf = rcAllocCompactHeightfield();
        rcContourSet* cset = rcAllocContourSet();
        rcPolyMesh* pmesh = rcAllocPolyMesh();
        rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
        bool ok = rcCreateHeightfield(&ctx, *hf, w, h, bmin, bmax, cs, ch);
        const float verts[] = {0, 0, 0, kTownSize, 0, 0, kTownSize, 0, kTownSize, 0, 0, kTownSize};
        const int tris[] = {0, 2, 1, 0, 3, 2};
        unsigned char areas[2] = {0, 0};
        rcMarkWalkableTriangles(&ctx, 45.0f, verts, 4, tris, 2, areas);
        ok = ok && rcRasterizeTriangles(&ctx, verts, 4, tris, areas, 2, *hf, walkableClimb);
        ok = ok && rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *hf, *chf);
        for (const auto& b : townBuildings()) {
            std::vector<float> pv;
            for (Vec2 p : b)
                pv.insert(pv.end(), {p.x, 0.0f, p.y});
            rcMarkConvexPolyArea(&ctx, pv.data(), int(b.size()), -1, 1, RC_NULL_AREA, *chf);
        }
        ok = ok && rcErodeWalkableArea(&ctx, walkableRadius, *chf);
        ok = ok && rcBuildDistanceField(&ctx, *chf);
        ok = ok && rcBuildRegions(&ctx, *chf, 0, 8, 20);
        ok = ok && rcBuildContours(&ctx, *chf, 1.3f, 120, *cset);
        ok = ok && rcBuildPolyMesh(&ctx, *cset, nvp, *pmesh);
        ok = ok && rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cs * 6, ch, *dmesh);
        if (!ok) throw std::runtime_error("recast build failed");
        for (int i = 0; i < pmesh->npolys; ++i)
            pmesh->flags[i] = 1;

        dtNavMeshCreateParams p{};
        p.verts = pmesh->verts;
        p.vertCount = pmesh->nverts;
        p.polys = pmesh->polys;
        p.polyAreas = pmesh->areas;
        p.polyFlags = pmesh->flags;
        p.polyCount = pmesh->npolys;
        p.nvp = pmesh->nvp;
        p.detailMeshes = dmesh->meshes;
        p.detailVerts = dmesh->verts;
        p.detailVertsCount = dmesh->nverts;
        p.detailTris = dmesh->tris;
        p.detailTriCount = dmesh->ntris;
        p.walkableHeight = 2.0f;
        p.walkableRadius = kAgentRadius;
        p.walkableClimb = 0.2f;
        rcVcopy(p.bmin, pmesh->bmin);
        rcVcopy(p.bmax, pmesh->bmax);
        p.cs = cs;
        p.ch = ch;
        p.buildBvTree = true;
        unsigned char* data = nullptr;
        int size = 0;
        if (!dtCreateNavMeshData(&p, &data, &size)) throw std::runtime_error("detour data failed");
        nav = dtAllocNavMesh();
        if (dtStatusFailed(nav->init(data, size, DT_TILE_FREE_DATA)))
            throw std::runtime_error("detour init failed");
        query = dtAllocNavMeshQuery();
        query->init(nav, 2048);
        rcFreeHeightField(hf);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
    ~CrowdMesh() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(nav);
    }
};

CrowdMesh& crowdMesh() {
    static CrowdMesh m;
    return m;
}

class CrowdTown {
  public:
    explicit CrowdTown(int n) : crowd_(dtAllocCrowd()) {
        CrowdMesh& m = crowdMesh();
        crowd_->init(n, 0.5f, m.nav);
        dtCrowdAgentParams ap{};
        ap.radius = 0.2f;
        ap.height = 2.0f;
        ap.maxAcceleration = 8.0f;
        ap.maxSpeed = 3.2f;
        ap.collisionQueryRange = ap.radius * 12.0f;
        ap.pathOptimizationRange = ap.radius * 30.0f;
        ap.separationWeight = 2.0f;
        ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS |
                         DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        for (int i = 0; i < n; ++i) {
            const Vec2 s = layout().starts[size_t(i)];
            const float pos[3] = {s.x, 0, s.y};
            crowd_->addAgent(pos, &ap);
            legs_.push_back(0);
            send(i);
        }
        // The crowd's path queue plans only a few paths per frame, so a large crowd would
        // take minutes to plan every agent: give it ten seconds of walking and say how many
        // are planned when the measured frames begin.
        for (int f = 0; f < 600 && !allPlanned(); ++f)
            frame();
        std::fprintf(stderr, "dtCrowd of %d: %d agents planned after the warm-up\n", n, planned());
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
template <class Town> Town& town(int n) {
    static std::unique_ptr<Town> t;
    static int size = -1;
    if (size != n) {
        t.reset();
        t = std::make_unique<Town>(n);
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

void BM_DetourCrowdFrame(benchmark::State& state) {
    CrowdTown& t = town<CrowdTown>(int(state.range(0)));
    for (auto _ : state)
        t.frame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DetourCrowdFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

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
        if (!reporter.ms.count(a) || !reporter.ms.count(c)) continue;
        std::printf("%5d agents: NavAgent %.3f ms, dtCrowd %.3f ms per frame; NavAgent / dtCrowd = "
                    "%.2f\n",
                    n, reporter.ms[a], reporter.ms[c], reporter.ms[a] / reporter.ms[c]);
    }
    benchmark::Shutdown();
    return 0;
}
