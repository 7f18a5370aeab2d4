#include "survivors/CameraTarget.h"

#include "flow/GameControl.h"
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
    auto mean = [this](const std::vector<Entity>& list) {
        x = y = 0;
        for (Entity e : list) {
            const Vec3 p = e.position();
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
