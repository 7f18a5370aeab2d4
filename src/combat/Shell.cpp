/*
 * Animates the two children of a thrown shell by physics step and replaces the whole entity with
 * an explosion after ExplodeTime. The vertical step falls linearly from positive to negative,
 * crossing zero at half the fuse, so the shell climbs and then drops by about as much.
 */
#include "combat/Shell.h"

#include "platform/Rendering.h"
#include "platform/Scene.h"
#include "platform/Time.h"

#include <cmath>

namespace sg {

void Shell::describe(TypeBuilder<Shell>& t) {
    t.field("Explode", &Shell::Explode)
        .field("ExplodeTime", &Shell::ExplodeTime, kNonNegative)
        .field("UpSpeed", &Shell::UpSpeed);
}

void Shell::onStart() {
    creatTime = Time::time();
    time = creatTime + ExplodeTime;
    Entity e = entity();
    // Children are told apart by order alone: the shell first, its shadow second.
    if (e.childCount() > 0) _shell = e.child(0);
    if (e.childCount() > 1) _shadow = e.child(1);
    sr_shadow = _shadow.get<SpriteRenderer>();
}

void Shell::onPhysicsStep() {
    float now = Time::time();
    // The flag keeps any later step from making a second explosion.
    if (!exploded && time <= now) {
        exploded = true;
        if (Explode)
            Scene::current().instantiate(Explode, entity().position(), entity().rotation());
        entity().destroy();
    }
    // Per physics step and unscaled: the arc's height follows the step rate.
    _upSpeed = -UpSpeed * (now - creatTime - 0.5f * ExplodeTime);
    // The shell grows while climbing and shrinks while falling; the shadow below does the opposite
    // at half the rate.
    if (_shell) {
        Vec3 p = _shell.position();
        _shell.setPosition({p.x, p.y + _upSpeed, p.z});
        Vec3 s = _shell.localScale();
        _shell.setLocalScale({s.x + _upSpeed * 0.2f, s.y + _upSpeed * 0.2f, s.z});
    }
    if (_shadow) {
        Vec3 s = _shadow.localScale();
        _shadow.setLocalScale({s.x - _upSpeed * 0.1f, s.y - _upSpeed * 0.1f, s.z});
    }
    // The shadow is faintest at the top of the arc: with UpSpeed 0.2 and ExplodeTime 1 its alpha
    // is 0.55 at launch and 0.3 halfway.
    if (auto* sr = sr_shadow.get()) sr->color = {0, 0, 0, std::fabs(_upSpeed) / 0.4f + 0.3f};
}

} // namespace sg
