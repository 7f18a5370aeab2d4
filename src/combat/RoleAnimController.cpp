/*
 * Turns movement and combat calls into animator parameters. onStart caches the animator and the
 * role's kind, then a repeating tick compares positions to choose between standing, Walk and the
 * night gait Walk2. Attack sets a flag that stays until it is called with false, while BeHit and
 * Death fire triggers. The flags go through set, which looks the parameter ids up again only when
 * the animator's controller data changes.
 */
#include "combat/RoleAnimController.h"

#include "platform/Animator.h"
#include "presentation/DateFromGame.h"
#include "survivors/SurvivorAttributes.h"
#include "zombies/ZombieAI.h"

namespace sg {

namespace {
// Compared and set on every tick of every role: made once.
const Tag kZombieTag("Zombie");
const std::string kWalk = "Walk";
const std::string kWalk2 = "Walk2";
const std::string kAttack = "Attack";
const std::string kAttack2 = "Attack2";
} // namespace

void RoleAnimController::describe(TypeBuilder<RoleAnimController>& t) {
    // Registered under the same text that invokeRepeating is given in onStart; the two must stay
    // equal.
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

bool RoleAnimController::isZombie() {
    return entity().hasTag(kZombieTag);
}

// Writes one flag by its cached id. The ids belong to one controller's data, so a different data
// pointer refreshes all of them before use.
void RoleAnimController::set(Animator& a, Param p, bool v) {
    static const std::string* const kNames[kParams] = {&kWalk, &kWalk2, &kAttack, &kAttack2};
    if (idsFor_ != a.controller.data) {
        idsFor_ = a.controller.data;
        for (int i = 0; i < kParams; ++i)
            ids_[i] = a.paramId(*kNames[i]);
    }
    if (ids_[p] >= 0)
        a.setBool(ids_[p], v);
    else
        a.setBool(*kNames[p], v); // not declared: kept aside by name
}

void RoleAnimController::SlowUpdate() {
    Entity e = entity();
    // Leaves postionTemp alone, so the first tick after reactivation measures from the place where
    // the role was last active.
    if (!e.activeInHierarchy()) return;
    Animator* a = anim.get();
    Vec3 p = e.position();
    // Ticks are 0.1 s apart, so a role slower than about 0.05 units a second counts as standing.
    bool moving = (p - postionTemp).magnitude() > 0.005f;
    bool zombie = isZombie();
    // Only ordinary zombies change gait at night; bosses and survivors use Walk at any hour.
    bool nightGait = zombie && !isBoss && DateFromGame::IsNight;
    if (a) {
        if (moving && nightGait) {
            set(*a, kWalk2Param, true);
        } else if (moving) {
            // A zombie still in the night gait when day comes must drop it before Walk takes over.
            if (zombie && !isBoss) set(*a, kWalk2Param, false);
            set(*a, kWalkParam, true);
        } else if (nightGait) {
            set(*a, kWalk2Param, false);
        } else {
            set(*a, kWalkParam, false);
        }
    }
    postionTemp = p;
}

// Survivors above level 2 use Attack2, others Attack; zombies have Attack only. A role that is
// neither is left unchanged.
void RoleAnimController::Attack(bool play) {
    Animator* a = anim.get();
    if (!a) return;
    if (SurvivorAttributes* sa = _survivorAttributes.get()) {
        // A survivor who reached the top level mid-strike still has the first attack set:
        // it goes, or the animation would keep swinging at nothing after the target is gone.
        if (sa->Level > 2) set(*a, kAttackParam, false);
        set(*a, sa->Level > 2 ? kAttack2Param : kAttackParam, play);
    } else if (isZombie()) {
        set(*a, kAttackParam, play);
    }
}

void RoleAnimController::BeHit() {
    if (Animator* a = anim.get()) a->setTrigger("BeHit");
}

void RoleAnimController::Death() {
    if (Animator* a = anim.get()) a->setTrigger("Death");
}

} // namespace sg
