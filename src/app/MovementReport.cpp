#include "app/ReportSections.h"

#include "platform/Navigation.h"
#include "platform/Scene.h"
#include "presentation/Camera2DFollow.h"

namespace sg {

namespace {
// How far a survivor may stand off the walkable area before it counts as stuck: bodies
// touching a wall stand in the margin the mesh keeps from it.
constexpr float kStuckDistance = 0.25f;
} // namespace

void addMovementReport(nlohmann::ordered_json& r) {
    Entity group = Scene::current().find("SurvivorGroup", true);
    NavMap* map = Navigation::current();
    Vec2 centre{};
    int stuck = 0;
    const std::vector<Entity> members = group.children();
    for (Entity m : members) {
        const Vec2 p = m.position().xy();
        centre += p;
        if (map && m.compareTag("Survivor")) {
            std::optional<Vec2> on = map->nearestPoint(p, 2.0f * kStuckDistance);
            if (!on || Vec2::distance(*on, p) > kStuckDistance) ++stuck;
        }
    }
    if (!members.empty()) centre = centre / float(members.size());
    r["group_center"] = {centre.x, centre.y};
    r["camera"] = {Camera2DFollow::CameraPostion.x, Camera2DFollow::CameraPostion.y};
    r["survivors_stuck"] = stuck;

    const NavStats s = map ? map->stats() : NavStats{};
    nlohmann::ordered_json nav;
    nav["requests"] = s.requests;
    nav["answered"] = s.answered;
    nav["failed"] = s.failed;
    nav["pending_max"] = s.pendingMax;
    nav["tiles_rebuilt"] = s.tilesRebuilt;
    r["nav"] = nav;
}

void addMovementTiming(nlohmann::ordered_json& t) {
    NavMap* map = Navigation::current();
    t["nav_query_us_mean"] = map ? map->stats().queryMicrosMean : 0.0;
}

} // namespace sg
