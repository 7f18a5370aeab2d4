/*
 * Looks up the interface camera once at start, then moves the entity to the pointer in each late
 * frame; without that camera the entity stays put.
 */
#include "presentation/MouseFollow.h"

#include "platform/Input.h"
#include "platform/Rendering.h"
#include "platform/Scene.h"

namespace sg {

void MouseFollow::describe(TypeBuilder<MouseFollow>&) {}

void MouseFollow::onStart() {
    if (Entity ui = Scene::current().find("UICamera", true)) _camera = ui.get<Camera>();
}

void MouseFollow::onLateFrame() {
    Camera* cam = _camera.get();
    if (!cam) return;
    const Vec2 p = cam->screenToWorld(Input::pointerPosition());
    // Ten units in front of the interface camera.
    entity().setPosition({p, cam->entity().position().z + 10});
}

} // namespace sg
