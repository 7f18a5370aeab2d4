/*
 * Moves the entity to the pointer's world position late in each frame, as seen by the camera found
 * at start. Colour and scale are rewritten only when the lead passes between the mouse and another
 * device.
 */
#include "presentation/MouseFollow.h"

#include "platform/Input.h"
#include "platform/Rendering.h"
#include "platform/Scene.h"

namespace sg {

void MouseFollow::describe(TypeBuilder<MouseFollow>&) {}

void MouseFollow::onStart() {
    if (Entity ui = Scene::current().find("UICamera", true)) _camera = ui.get<Camera>();
    sr = get<SpriteRenderer>();
    if (SpriteRenderer* s = sr.get()) authored = s->color;
    authoredScale = entity().localScale();
}

void MouseFollow::onLateFrame() {
    Camera* cam = _camera.get();
    if (!cam) return;
    const Vec2 p = cam->screenToWorld(Input::pointerPosition());
    // Ten units in front of the interface camera.
    entity().setPosition({p, cam->entity().position().z + 10});
    const bool keys = Input::lead() != Input::Device::Mouse;
    if (keys == tinted) return;
    tinted = keys;
    if (SpriteRenderer* s = sr.get())
        s->color = keys ? Color{authored.r * kLeadTint.r, authored.g * kLeadTint.g,
                                authored.b * kLeadTint.b, authored.a * kLeadTint.a}
                        : authored;
    // Scaling starts from the authored size, so repeated switches never add up: 2 becomes 2.5,
    // then 2 again.
    const float k = keys ? kLeadScale : 1.0f;
    entity().setLocalScale({authoredScale.x * k, authoredScale.y * k, authoredScale.z});
}

} // namespace sg
