// Level 0's map against the plain pipeline: open tiles and flat ground built without Recast,
// paths searched on the map's copy of the polygon graph with a weighted heuristic. The ground, the
// reachability and the paths must stay those of Recast's tiles and Detour's search.
#include "../navigation/NavTestTools.h"
#include "TownFixture.h"

#include <memory>
#include <random>
#include <utility>

namespace sg::test {
namespace {

class Level0Map : public TownTest {
  protected:
    NavMap::Inputs inputs;
    Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};

    void SetUp() override {
        TownTest::SetUp();
        Content::setRoot(SG_CONTENT_DIR);
        Content::clearCache();
        Random::seed(1);
        Scene::current().loadSceneNow("Level_0");
        frames(2);
        ASSERT_TRUE(Navigation::current());
        inputs = Navigation::current()->inputs();
        ASSERT_FALSE(inputs.obstacles.empty());
        for (const NavPolygon& o : inputs.outlines)
            for (Vec2 p : o) {
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
            }
    }

    std::unique_ptr<NavMap> build(NavMapConfig cfg) const {
        return navtest::builtMap(cfg, inputs.outlines, inputs.obstacles);
    }
    // Recast for every tile, Detour's own search.
    std::unique_ptr<NavMap> reference() const {
        NavMapConfig cfg;
        cfg.openTilesWithoutRecast = false;
        cfg.flatGroundWithoutRecast = false;
        cfg.searchWithDetour = true;
        cfg.pathHeuristicScale = 0.999f;
        return build(cfg);
    }

    // Mesh points picked uniformly over the town, in pairs: across the map, or 5 to 30 apart.
    std::vector<std::pair<Vec2, Vec2>> pairs(const NavMap& map, int n, bool shortOnes) const {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> x(lo.x, hi.x), y(lo.y, hi.y), turn(0, 6.2831853f),
            length(5, 30);
        std::vector<std::pair<Vec2, Vec2>> out;
        while (int(out.size()) < n) {
            const Vec2 a{x(rng), y(rng)};
            const float t = turn(rng);
            const Vec2 b =
                shortOnes ? a + Vec2{std::cos(t), std::sin(t)} * length(rng) : Vec2{x(rng), y(rng)};
            if (map.isValidPoint(a) && map.isValidPoint(b)) out.emplace_back(a, b);
        }
        return out;
    }

    static std::vector<PathResult> answer(NavMap& map,
                                          const std::vector<std::pair<Vec2, Vec2>>& ps) {
        std::vector<PathResult> out(ps.size());
        for (std::size_t i = 0; i < ps.size(); ++i)
            map.requestPath(ps[i].first, ps[i].second,
                            [&out, i](const PathResult& r) { out[i] = r; });
        map.processRequests();
        map.processRequests();
        return out;
    }
    static float length(const std::vector<Vec2>& c) {
        float l = 0;
        for (std::size_t i = 1; i < c.size(); ++i)
            l += Vec2::distance(c[i - 1], c[i]);
        return l;
    }
};

TEST_F(Level0Map, OpenTilesWithoutRecastGiveRecastsPolygons) {
    const auto ref = reference();
    NavMapConfig cfg;
    const auto fast = build(cfg);
    EXPECT_EQ(fast->tileCount(), ref->tileCount());
    // The same polygons, vertex for vertex: the points, walls and edges of the two agree.
    EXPECT_EQ(fast->debugTriangles(), ref->debugTriangles());
}

TEST_F(Level0Map, PathsOfTheCopiedGraphAreDetoursAndTheWeightedOnesHardlyLonger) {
    const auto ref = reference();
    NavMapConfig same;
    same.pathHeuristicScale = 0.999f;
    same.pathClusterTiles = 0; // the polygon search alone
    const auto copy = build(same);
    NavMapConfig weigh;
    weigh.pathHeuristicScale = 1.2f;
    weigh.pathClusterTiles = 0;
    const auto weighted = build(weigh);
    for (bool shortOnes : {false, true}) {
        SCOPED_TRACE(shortOnes ? "5 to 30 units" : "across the map");
        const auto ps = pairs(*ref, 400, shortOnes);
        const auto a = answer(*ref, ps), b = answer(*copy, ps), c = answer(*weighted, ps);
        double sum = 0;
        int n = 0, refBlocked = 0, blocked = 0;
        for (std::size_t i = 0; i < ps.size(); ++i) {
            ASSERT_EQ(a[i].status, b[i].status) << i;
            ASSERT_EQ(a[i].status, c[i].status) << i;
            // The same search as Detour's, up to the order of equal costs.
            EXPECT_NEAR(length(b[i].corners), length(a[i].corners), 1e-3f) << i;
            if (!a[i].success) continue;
            const float ra = length(a[i].corners), rc = length(c[i].corners);
            if (ra > 0.5f) {
                sum += double(rc) / double(ra);
                ++n;
            }
            // Legs off the ground, on either map.
            for (std::size_t k = 1; k < a[i].corners.size(); ++k)
                refBlocked += !ref->lineOfSight(a[i].corners[k - 1], a[i].corners[k]);
            for (std::size_t k = 1; k < c[i].corners.size(); ++k)
                blocked += !weighted->lineOfSight(c[i].corners[k - 1], c[i].corners[k]);
        }
        // Legs that graze a corner can test as blocked; the weighted search makes no more of
        // them than Detour's.
        EXPECT_LE(blocked, refBlocked + 2);
        ASSERT_GT(n, 300);
        EXPECT_LT(sum / n, 1.02);
        EXPECT_GT(sum / n, 0.98);
    }
}

} // namespace
} // namespace sg::test
