/*
 * Turns the weapon pivot towards the target its owner's AI has chosen. The owner is looked up once
 * at the start among the ancestors; each frame then copies its target and facing and turns the
 * pivot part of the way.
 */
#include "combat/AutoShot.h"

#include "platform/Scene.h"
#include "platform/Time.h"
#include "survivors/SurvivorAI.h"
#include "zombies/ZombieAI.h"

#include <algorithm>
#include <cmath>

namespace sg {

void AutoShot::describe(TypeBuilder<AutoShot>& t) {
    t.field("ShotSurvivor", &AutoShot::ShotSurvivor);
}

float AutoShot::aimAngle(float x, float y, int32_t flipNum) {
    // The facing mirrors the offset: with flipNum -1 an offset of (1, 1) gives 45 degrees, with
    // flipNum 1 an offset of (-1, 1) gives -45.
    float f = -float(flipNum);
    return std::atan2(y * f, x * f) * 57.29578f;
}

float AutoShot::turnTowards(float from, float to, float t) {
    // From 350 to 10 the difference is -340, which becomes 20, so the turn passes through 360
    // rather than back.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return from + d * std::clamp(t, 0.0f, 1.0f);
}

void AutoShot::findOwner() {
    for (Entity e = entity().parent(); e.valid(); e = e.parent()) {
        if (ShotSurvivor) {
            if (auto* z = e.get<ZombieAI>()) {
                zombieAI = z;
                return;
            }
        } else if (auto* s = e.get<SurvivorAI>()) {
            surviorAI = s;
            return;
        }
    }
}

void AutoShot::onStart() {
    findOwner();
}

void AutoShot::onFrame() {
    if (ShotSurvivor) {
        ZombieAI* z = zombieAI.get();
        target = z ? z->Target : Entity{};
        flipNum = z ? z->FlipNum : 1;
    } else {
        SurvivorAI* s = surviorAI.get();
        target = s ? s->Target : Entity{};
        flipNum = s ? s->FlipNum : 1;
    }
    if (!target.valid()) {
        entity().setRotation(0);
        return;
    }
    Vec3 p = entity().position(), tp = target.position();
    x = tp.x - p.x;
    y = tp.y - p.y;
    // At 60 frames a second the factor is 0.2, a fifth of the remaining angle.
    entity().setRotation(
        turnTowards(entity().rotation(), aimAngle(x, y, flipNum), 12.0f * Time::deltaTime()));
}

} // namespace sg
