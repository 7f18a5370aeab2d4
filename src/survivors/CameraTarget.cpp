#include "survivors/CameraTarget.h"

#include "flow/GameControl.h"
#include "platform/Physics2D.h"
#include "platform/Scene.h"
#include "platform/base/Log.h"

namespace sg {

void CameraTarget::describe(TypeBuilder<CameraTarget>&) {}

void CameraTarget::onStart() {
    survivorGroup_indoor = {};
    entity().setParent({}, true);
    survivorGroup = Scene::current().find("SurvivorGroup", true);
    if (!survivorGroup) log::error("CameraTarget: the scene has no SurvivorGroup");
}

void CameraTarget::onFrame() {
    if (GameControl::IsGameOver) return;
    const int members = survivorGroup.childCount();
    // Where the members are drawn, between physics steps: the camera then glides at any
    // frame rate instead of moving in the steps' jumps.
    auto mean = [this](const std::vector<Entity>& list) {
        x = y = 0;
        for (Entity e : list) {
            const Vec2 p = Physics2D::drawnPosition(e);
            x += p.x;
            y += p.y;
        }
        x /= float(list.size());
        y /= float(list.size());
    };
    if (survivorGroup_indoor.empty() && members > 0)
        mean(survivorGroup.children());
    else if (!survivorGroup_indoor.empty())
        mean(survivorGroup_indoor);
    if (members == 0) return;
    entity().setPosition({x, y, 0});
}

} // namespace sg
