/*
 * Each late frame, places this entity at the border of the interface camera's view, in the
 * direction Source is already turned. Source supplies both the angle and, through its Pointer, the
 * target whose visibility is tested. That test uses the world camera and screen pixels, while the
 * placement uses the interface camera and its own units. Each way out of onLateFrame goes through
 * show, so showing_ and the sprites change together.
 */
#include "flow/ExitArrow.h"

#include "flow/Exit.h"
#include "flow/GameControl.h"
#include "platform/Rendering.h"
#include "platform/Scene.h"

#include <algorithm>
#include <cmath>

namespace sg {

void ExitArrow::describe(TypeBuilder<ExitArrow>& t) {
    t.field("Source", &ExitArrow::Source)
        .field("Margin", &ExitArrow::Margin)
        .field("TopMargin", &ExitArrow::TopMargin)
        .field("BottomMargin", &ExitArrow::BottomMargin);
}

void ExitArrow::onStart() {
    // The pointer rides on the main camera, outside the interface's template.
    if (!Source.valid()) Source = Scene::current().find("ExitPointer", true);
}

void ExitArrow::show(bool on) {
    showing_ = on;
    for (SpriteRenderer* sr : entity().getAllInChildren<SpriteRenderer>(true))
        sr->setEnabled(on);
}

void ExitArrow::onLateFrame() {
    const Pointer* p = Source.valid() ? Source.get<Pointer>() : nullptr;
    Entity ui = Scene::current().find("UICamera", true);
    const Camera* uiCam = ui.valid() ? ui.get<Camera>() : nullptr;
    const Camera* world = Camera::main();
    if (!p || !p->target.valid() || !uiCam || !world || GameControl::IsIndoor ||
        Screen::width() <= 0 || Screen::height() <= 0) {
        show(false);
        return;
    }
    // The exit on screen speaks for itself.
    const Vec2 at = world->worldToScreen(p->target.position().xy());
    const float w = float(Screen::width()), h = float(Screen::height());
    if (at.x >= 0 && at.x <= w && at.y >= 0 && at.y <= h) {
        show(false);
        return;
    }
    const float deg = Source.rotation();
    const float rad = deg * 3.14159265f / 180.0f;
    const Vec2 d{std::cos(rad), std::sin(rad)};
    // The half width follows from the screen's shape: a half height of 5 on a 1920 by 1080 screen
    // gives about 8.89.
    const float hh = uiCam->orthographicSize, hw = hh * w / h;
    // From the view's centre along the pointer's direction to the inner edge of the margins.
    const float reachX = hw - Margin;
    const float reachY = d.y >= 0 ? hh - TopMargin : hh - BottomMargin;
    // The edge met first wins. With d = (0.6, 0.8), reachX 8 and reachY 4 the distances are 13.33
    // and 5, so t is 5 and the offset (3, 4). A component near zero is skipped to avoid dividing
    // by it; d has length 1, so the other one still replaces the 1e9. A margin wider than the half
    // view counts as a reach of 0.
    float t = 1e9f;
    if (std::abs(d.x) > 1e-4f) t = std::min(t, std::max(reachX, 0.0f) / std::abs(d.x));
    if (std::abs(d.y) > 1e-4f) t = std::min(t, std::max(reachY, 0.0f) / std::abs(d.y));
    const Vec2 c = ui.position().xy();
    entity().setPosition({c.x + d.x * t, c.y + d.y * t, entity().position().z});
    entity().setRotation(deg);
    show(true);
}

} // namespace sg
