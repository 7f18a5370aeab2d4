/*
 * Maps the knob's local x to a volume share and back. onStart takes the knob's placed x as half
 * the track's length and sets the knob from the stored volume. A drag then runs from onPointerDown
 * through onFrame until the primary button is up, while Nudge moves the knob in one step. Both
 * write the share straight into GameSetting::InfoChange.
 */
#include "settings/KxSlider.h"

#include "platform/Audio.h"
#include "platform/Input.h"
#include "platform/Rendering.h"
#include "platform/Scene.h"
#include "settings/ControlColours.h"
#include "settings/GameSetting.h"

#include <algorithm>
#include <cmath>

namespace sg {

void KxSlider::describe(TypeBuilder<KxSlider>&) {}

float KxSlider::pointerX() const {
    Camera* cam = _camera.get();
    return cam ? cam->screenToWorld(Input::pointerPosition()).x : 0.0f;
}

void KxSlider::onStart() {
    topPostion = entity().localPosition().x;
    if (Entity ui = Scene::current().find("UICamera", true)) _camera = ui.get<Camera>();
    sr = get<SpriteRenderer>();
    _audio = get<AudioSource>();
    // The inverse of the Value formula below: with topPostion 2 and Volume 0.75, x is 3 - 2 = 1,
    // and Value comes back as (1 + 2) / 4 = 0.75.
    const float x = topPostion * 2 * GameSetting::Info->Volume - topPostion;
    entity().setLocalPosition({x, 0, 0});
    Value = topPostion != 0 ? (x + topPostion) / (2 * topPostion) : 0;
}

void KxSlider::onPointerDown() {
    isMove = true;
    mouseX = pointerX();
    sliderX = entity().localPosition().x;
}

void KxSlider::onFrame() {
    if (!isMove) return;
    // The button may be let go anywhere, off the knob too: the drag ends with it.
    if (!Input::button(Input::Primary)) {
        onPointerUp();
        return;
    }
    // A track of no length would make the Value division below divide by zero.
    if (topPostion == 0) return;
    // Adding the distance dragged to the knob's starting x keeps the grabbed spot under the
    // pointer instead of centring the knob on it.
    float x = pointerX() - mouseX + sliderX;
    if (x >= topPostion)
        x = topPostion;
    else if (x <= -topPostion)
        x = -topPostion;
    entity().setLocalPosition({x, 0, 0});
    Value = (x + topPostion) / (2 * topPostion);
    GameSetting::InfoChange->Volume = Value;
}

void KxSlider::Nudge(float share) {
    if (topPostion == 0) return;
    // A share of 0.1 with topPostion 2 moves the knob 0.4 along a track 4 long. std::clamp needs
    // its low bound no higher than its high one, hence the absolute values.
    const float x = std::clamp(entity().localPosition().x + share * 2 * topPostion,
                               -std::abs(topPostion), std::abs(topPostion));
    entity().setLocalPosition({x, 0, 0});
    Value = (x + topPostion) / (2 * topPostion);
    GameSetting::InfoChange->Volume = Value;
}

void KxSlider::onPointerUp() {
    isMove = false;
    if (SpriteRenderer* s = sr.get()) s->color = kControlNormal;
}

void KxSlider::onPointerEnter() {
    if (SpriteRenderer* s = sr.get()) s->color = kControlHover;
    if (AudioSource* a = _audio.get()) a->play();
}

void KxSlider::onPointerExit() {
    // A knob being dragged keeps its hover colour until it is let go.
    if (SpriteRenderer* s = sr.get(); s && !isMove) s->color = kControlNormal;
}

} // namespace sg
