// The simulation's level of detail changes nothing on screen: two packs of the shipped zombies
// walk, one in view and one far beyond it, and every picture in view is the same, frame by
// frame, with far roles slowed down and without.
#include "CombatFixture.h"

#include "flow/GameControl.h"
#include "platform/Rendering.h"

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace sg::test {
namespace {

using Picture =
    std::tuple<float, float, float, float, std::string, int, bool, float, float, float, float>;

// Every picture the main camera sees, in scene order (8.9 x 5 units either side of the origin).
std::vector<Picture> onScreen() {
    std::vector<Picture> out;
    for (SpriteRenderer* r : Scene::current().findComponents<SpriteRenderer>()) {
        const Entity e = r->entity();
        const Vec3 p = e.position();
        if (std::fabs(p.x) > 9 || std::fabs(p.y) > 5) continue;
        out.emplace_back(p.x, p.y, e.rotation(), e.lossyScale().x, r->sprite, r->sortingOrder,
                         r->flipX, r->color.r, r->color.g, r->color.b, r->color.a);
    }
    return out;
}

std::string pack(const std::string& name, float x, float y, float toX, float toY) {
    return R"({"template":"ZombieGroup_Outdoor","name":")" + name + R"(","position":[)" +
           std::to_string(x) + "," + std::to_string(y) +
           R"(],"set":{"ZombieGroup.ZombieMaxCount":[6,6],"ZombieGroup.EliteRatio":[50,50],)"
           R"("ZombieGroup.ChangeRouteTime":[1,2],"ZombieGroup.MovePoint":[)" +
           std::to_string(toX) + "," + std::to_string(toY) + "]}}";
}

class DetailScreen : public CombatTest {
  protected:
    // The frames' pictures in view, and how far the far pack's members went.
    std::vector<std::vector<Picture>> run(int farInterval, float& farWalk) {
        restart(11);
        GameControl::IsPeaceful = true; // packs keep to their own move points
        load(R"({"entities":[
          {"name":"Detail","components":[{"type":"SimulationDetail","Margin":6,"FarInterval":)" +
             std::to_string(farInterval) + R"(}]},
          {"name":"Cam","tag":"MainCamera","components":[{"type":"Camera","orthographicSize":5}]},
          {"name":"Nav","components":[{"type":"NavSurface","agentRadius":0.25,"outlines":[
            {"points":[[-20,-20],[100,-20],[100,20],[-20,20]]}]}]},)" +
             pack("Near", 3, 1, -3, 2) + "," + pack("Far", 60, 0, 70, 6) + "]}");
        frames(2); // the packs fill
        std::vector<Vec2> farStart;
        for (Entity z : Scene::current().findPath("Far").children())
            farStart.push_back(z.position().xy());
        std::vector<std::vector<Picture>> seen;
        for (int i = 0; i < 600; ++i) {
            frames(1);
            seen.push_back(onScreen());
        }
        farWalk = 0;
        const auto far = Scene::current().findPath("Far").children();
        for (size_t i = 0; i < far.size() && i < farStart.size(); ++i)
            farWalk = std::max(farWalk, Vec2::distance(far[i].position().xy(), farStart[i]));
        return seen;
    }
};

TEST_F(DetailScreen, WhatIsInViewIsTheSameFrameByFrame) {
    float walkedEvery = 0, walkedSlow = 0;
    const auto every = run(1, walkedEvery);
    const auto slowed = run(4, walkedSlow);
    EXPECT_TRUE(Scene::current().detailOn());
    // The far pack walked in both runs, and the near one is in view the whole time.
    EXPECT_GT(walkedEvery, 3.0f);
    EXPECT_GT(walkedSlow, 3.0f);
    ASSERT_EQ(every.size(), slowed.size());
    for (size_t f = 0; f < every.size(); ++f) {
        ASSERT_GT(every[f].size(), 20u) << "frame " << f;
        ASSERT_EQ(every[f], slowed[f]) << "frame " << f;
    }
}

} // namespace
} // namespace sg::test
