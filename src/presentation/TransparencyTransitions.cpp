#include "presentation/TransparencyTransitions.h"

#include "platform/Rendering.h"
#include "platform/Time.h"

namespace sg {

void TransparencyTransitions::describe(TypeBuilder<TransparencyTransitions>&) {}

void TransparencyTransitions::onCreated() {
    sr = get<SpriteRenderer>();
    if (SpriteRenderer* s = sr.get()) alpha = s->color.a;
}

void TransparencyTransitions::onEnabled() {
    if (SpriteRenderer* s = sr.get()) s->color.a = 0;
    isStart = true;
}

void TransparencyTransitions::onFrame() {
    SpriteRenderer* s = sr.get();
    if (!isStart || !s || s->color.a >= alpha) return;
    // By game time, not by frames: the fade takes as long at 30 as at 240 frames a second.
    s->color.a += kStep * Time::deltaTime() * 60.0f;
}

} // namespace sg
