/*
 * Each frame compares this entity's x scale with the tracked bar's, lifts it at once if shorter,
 * and otherwise shrinks it by the rule of its Type. FixedTime waits ReduceTime from the first loss
 * and then runs until it has caught up, whereas ContinuousBreak starts the wait again at each
 * change of the bar. Both steps are per frame, not per second.
 */
#include "combat/ReduceHint.h"

#include "platform/Time.h"

namespace sg {

void ReduceHint::describe(TypeBuilder<ReduceHint>& t) {
    t.field("TagBar", &ReduceHint::TagBar)
        .field("Type", &ReduceHint::Type)
        .field("ReduceSpeed", &ReduceHint::ReduceSpeed, kNonNegative)
        .field("ReduceTime", &ReduceHint::ReduceTime, kNonNegative);
}

void ReduceHint::setWidth(float w) {
    Vec3 s = entity().localScale();
    entity().setLocalScale({w, s.y, s.z});
}

void ReduceHint::onStart() {
    if (!TagBar) TagBar = entity().parent().find("HealthBar");
    maxWidth = entity().localScale().x;
    // Starting from zero, the first frame snaps the trail to the bar's length.
    setWidth(0);
    nextTime = Time::time();
}

void ReduceHint::onFrame() {
    if (!TagBar) return;
    float now = Time::time();
    float bar = TagBar.localScale().x;
    float own = entity().localScale().x;
    if (own < bar) {
        own = bar; // the trail never lags below the bar
        setWidth(own);
    }
    if (Type == ReduceType::ContinuousBreak) {
        if (bar != tagWidthTemp) {
            tagWidthTemp = bar;
            // An emptied bar skips the wait, so the trail starts shrinking on the next frame.
            tagWidthTime = bar <= 0 ? now : now + ReduceTime;
            return;
        }
        // A step may overshoot the bar; the catch-up at the top of the next frame corrects it.
        if (tagWidthTime <= now && own > bar) setWidth(own - ReduceSpeed);
        return;
    }
    if (own > bar && !isReduce) {
        isReduce = true;
        nextTime = now + ReduceTime;
    }
    if (own > bar && nextTime <= now) {
        // The wider the gap, the faster the step: with ReduceSpeed 0.01, maxWidth 1, own 1 and bar
        // 0.5 the multiple is 2.51, so this frame takes off 0.0251.
        reduceSpeedMultiple = ReduceSpeed + (own - bar) / maxWidth * 5;
        setWidth(own - ReduceSpeed * reduceSpeedMultiple);
    } else if (own <= bar) {
        isReduce = false;
    }
}

} // namespace sg
