/*
 * Scales the pointer's world position by MoveRange each frame and moves the entity towards it with
 * Camera2DFollow's spring, whose velocity is kept here between frames.
 */
#include "presentation/LookMouse.h"

#include "platform/Input.h"
#include "platform/Rendering.h"
#include "platform/Time.h"
#include "presentation/Camera2DFollow.h"

namespace sg {

void LookMouse::describe(TypeBuilder<LookMouse>& t) {
    t.field("MoveRange", &LookMouse::MoveRange).field("SmoothTime", &LookMouse::SmoothTime);
}

void LookMouse::onFrame() {
    Camera* cam = Camera::main();
    if (!cam) return;
    const Vec2 p = cam->screenToWorld(Input::pointerPosition()) * MoveRange;
    // The depth is damped too, towards a fixed -10.
    const Vec3 target{p.x, p.y, -10};
    entity().setPosition(Camera2DFollow::SmoothDamp(entity().position(), target, m_CurrentVelocity,
                                                    SmoothTime, Time::deltaTime()));
}

} // namespace sg
