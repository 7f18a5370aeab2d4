/*
 * Sets a role's facing through the sign of its x scale, on a repeating timer. Each tick turns it
 * towards Target if there is one, else along its movement since the last tick, else at random
 * after a pause. Entities in NotFlipList are then mirrored back.
 */
#include "presentation/AutoFlip.h"

#include "platform/Random.h"
#include "platform/Time.h"

namespace sg {

void AutoFlip::describe(TypeBuilder<AutoFlip>& t) {
    t.field("IsStop", &AutoFlip::IsStop)
        .field("Sensitivity", &AutoFlip::Sensitivity, kNonNegative)
        .field("NotFlipList", &AutoFlip::NotFlipList)
        .op("SlowUpdate", &AutoFlip::SlowUpdate);
}

// Moves within 0.02 count as standing still, so jitter does not turn the role.
int AutoFlip::walkFacing(float dx) {
    if (dx < -0.02f) return 1;
    if (dx > 0.02f) return -1;
    return 0;
}

int AutoFlip::targetFacing(float x, float tx) {
    if (tx < x) return 1;
    if (tx > x) return -1;
    return 0;
}

void AutoFlip::onStart() {
    tempX = entity().position().x;
    // Each role ticks at its own pace so that a crowd does not turn in step.
    invokeRepeating("SlowUpdate", 0, Random::range(Sensitivity.x, Sensitivity.y));
}

void AutoFlip::face(int f) {
    if (f != 0) entity().setLocalScale({float(f), 1, 1});
}

void AutoFlip::SlowUpdate() {
    if (IsStop) return;
    float x = entity().position().x;
    if (Target == Vec2{0, 0}) {
        int f = walkFacing(x - tempX);
        if (f == 0 && nextTime < Time::time()) {
            nextTime = Time::time() + Random::range(1.0f, 7.0f);
            f = Random::range(0, 2) == 1 ? 1 : -1;
        }
        face(f);
        tempX = x;
    } else {
        face(targetFacing(x, Target.x));
    }
    float sx = entity().localScale().x;
    // Flipping only on a change keeps the pair in step: parent -1 times child -1 still shows +1.
    if (sx != tempFlip) {
        tempFlip = sx;
        for (Entity e : NotFlipList) {
            Vec3 s = e.localScale();
            e.setLocalScale({-s.x, s.y, s.z});
        }
    }
}

} // namespace sg
