#include "combat/RoleAnimController.h"

#include "platform/Animator.h"
#include "presentation/DateFromGame.h"
#include "survivors/SurvivorAttributes.h"
#include "zombies/ZombieAI.h"

namespace sg {

namespace {
// Compared and set on every tick of every role: made once.
const std::string kZombieTag = "Zombie";
const std::string kWalk = "Walk";
const std::string kWalk2 = "Walk2";
} // namespace

void RoleAnimController::describe(TypeBuilder<RoleAnimController>& t) {
    t.op("SlowUpdate", &RoleAnimController::SlowUpdate);
}

void RoleAnimController::onStart() {
    Entity e = entity();
    if (e.compareTag("Survivor") || e.compareTag("WildSurvivor"))
        _survivorAttributes = e.get<SurvivorAttributes>();
    if (e.compareTag("Zombie"))
        if (auto* z = e.get<ZombieAI>()) isBoss = z->IsBoss;
    anim = e.get<Animator>();
    postionTemp = e.position();
    invokeRepeating("SlowUpdate", 0, 0.1f);
}

void RoleAnimController::setWalk(Animator& a, bool second, bool v) {
    if (idsFor_ != a.controller.data) {
        idsFor_ = a.controller.data;
        walkId_ = a.paramId(kWalk);
        walk2Id_ = a.paramId(kWalk2);
    }
    const int id = second ? walk2Id_ : walkId_;
    if (id >= 0)
        a.setBool(id, v);
    else
        a.setBool(second ? kWalk2 : kWalk, v); // not declared: kept aside by name
}

void RoleAnimController::SlowUpdate() {
    Entity e = entity();
    if (!e.activeInHierarchy()) return;
    Animator* a = anim.get();
    Vec3 p = e.position();
    bool moving = (p - postionTemp).magnitude() > 0.005f;
    bool zombie = zombieTag_(e, [](const std::string& tag) { return tag == kZombieTag; });
    bool nightGait = zombie && !isBoss && DateFromGame::IsNight;
    if (a) {
        if (moving && nightGait) {
            setWalk(*a, true, true);
        } else if (moving) {
            if (zombie && !isBoss) setWalk(*a, true, false);
            setWalk(*a, false, true);
        } else if (nightGait) {
            setWalk(*a, true, false);
        } else {
            setWalk(*a, false, false);
        }
    }
    postionTemp = p;
}

void RoleAnimController::Attack(bool play) {
    Animator* a = anim.get();
    if (!a) return;
    if (SurvivorAttributes* sa = _survivorAttributes.get()) {
        a->setBool(sa->Level > 2 ? "Attack2" : "Attack", play);
    } else if (entity().tag() == kZombieTag) {
        a->setBool("Attack", play);
    }
}

void RoleAnimController::BeHit() {
    if (Animator* a = anim.get()) a->setTrigger("BeHit");
}

void RoleAnimController::Death() {
    if (Animator* a = anim.get()) a->setTrigger("Death");
}

} // namespace sg
