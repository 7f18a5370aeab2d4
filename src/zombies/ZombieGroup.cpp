/*
 * Drives a pack from onFrame. A pack starts at once or, with CloseToCreat, when the camera is
 * near; DelayStart then rolls the size, adds it to the spawner's count where it applies, and makes
 * the members as children of this entity. An emitter gets only its elites there, and its normal
 * members one at a time from onFrame. Each frame also recounts the children, and at intervals
 * drawn from ChangeRouteTime an empty pack is removed unless DontDestroy is set, and MovePoint is
 * chosen anew.
 */
#include "zombies/ZombieGroup.h"

#include "combat/Health.h"
#include "combat/NavAgent.h"
#include "flow/GameControl.h"
#include "platform/Content.h"
#include "platform/Physics2D.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "presentation/Camera2DFollow.h"
#include "world/IndoorCreator.h"
#include "zombies/RandomMove.h"
#include "zombies/ZombieAI.h"
#include "zombies/ZombieCreator.h"

#include <fmt/format.h>

namespace sg {

void ZombieGroup::describe(TypeBuilder<ZombieGroup>& t) {
    t.field("IsEmitter", &ZombieGroup::IsEmitter)
        .field("EmitterPower", &ZombieGroup::EmitterPower, kNonNegative)
        .field("DontDestroy", &ZombieGroup::DontDestroy)
        .field("DontPatrol", &ZombieGroup::DontPatrol)
        .field("DontCount", &ZombieGroup::DontCount)
        .field("ZombieMaxCount", &ZombieGroup::ZombieMaxCount, kMakeCount)
        .rule("ZombieMaxCount",
              [](const ZombieGroup& c) { return minNotAboveMax(c.ZombieMaxCount); })
        .field("EliteRatio", &ZombieGroup::EliteRatio, kPercent)
        .rule("EliteRatio", [](const ZombieGroup& c) { return minNotAboveMax(c.EliteRatio); })
        .field("ChangeRouteTime", &ZombieGroup::ChangeRouteTime, kNonNegative)
        .rule("ChangeRouteTime",
              [](const ZombieGroup& c) { return minNotAboveMax(c.ChangeRouteTime); })
        .field("MovePoint", &ZombieGroup::MovePoint, kWorldBounds)
        .field("ZombieCount", &ZombieGroup::ZombieCount, kMakeCount)
        .field("A_EmitterFlip", &ZombieGroup::A_EmitterFlip)
        .field("A_IsIndoorZombie", &ZombieGroup::A_IsIndoorZombie)
        .field("CloseToCreat", &ZombieGroup::CloseToCreat)
        .field("CloseCreatRange", &ZombieGroup::CloseCreatRange, kNonNegative)
        .field("ZobieModel_Nomal", &ZombieGroup::ZobieModel_Nomal)
        .rule("ZobieModel_Nomal", templateOf(&ZombieGroup::ZobieModel_Nomal, "ZombieAI"))
        .field("ZombieModel_Elite", &ZombieGroup::ZombieModel_Elite)
        .rule("ZombieModel_Elite", templatesOf(&ZombieGroup::ZombieModel_Elite, "ZombieAI"));
}

// The cast drops the fraction: a draw of 5.9 gives 5, so the upper bound comes up only when the
// draw lands on it exactly.
int32_t ZombieGroup::rollSize(Vec2 maxCount) {
    return int32_t(Random::range(maxCount.x, maxCount.y));
}

// The ratio is in percent. A drawn share of 0.25 of 10 zombies is 2.5, cut to 2 elites; small
// packs can therefore end up with none.
int32_t ZombieGroup::rollElites(Vec2 ratio, int32_t size) {
    return int32_t(Random::range(ratio.x / 100.0f, ratio.y / 100.0f) * float(size));
}

// Hands the pack's settings to a new member right after it is made. Without A_IsRoomZombie,
// ZombieAI would hold an indoor zombie frozen while the group is inside.
void ZombieGroup::prepareMember(Entity z) {
    if (Health* h = z.get<Health>()) {
        h->DontDestroy = DontDestroy;
        h->CloseToCreat = CloseToCreat;
    }
    if (ZombieAI* ai = z.get<ZombieAI>()) ai->A_IsRoomZombie = A_IsIndoorZombie;
}

void ZombieGroup::DelayStart() {
    isStart = true;
    // Kept because onFrame overwrites MovePoint, while peaceful mode needs the configured value
    // again.
    _movePoint = MovePoint;
    int32_t size = rollSize(ZombieMaxCount);
    ZombieCount = size;
    eliteCount = rollElites(EliteRatio, size);
    // The full size counts at once, elites and an emitter's unreleased members included, so the
    // spawner's cap already sees zombies that are still to come.
    if (!A_IsIndoorZombie && !DontPatrol && !DontCount)
        ZombieCreator::ZombieCount += size;
    else if (A_IsIndoorZombie && IndoorCreator::IsLoad)
        return; // a room rebuilt from its record: the members come from the record
    Scene& s = Scene::current();
    Vec3 here = entity().position();
    for (int32_t i = 0; i < eliteCount; ++i) {
        if (ZombieModel_Elite.empty()) {
            LoadContext c;
            c.entityPath = entity().name();
            c.component = "ZombieGroup";
            c.field = "ZombieModel_Elite";
            c.fail(fmt::format("{} elites rolled but the list is empty", eliteCount));
        }
        eliteIndex = Random::range(0, int(ZombieModel_Elite.size()));
        zombie = s.instantiate(ZombieModel_Elite[size_t(eliteIndex)], here, 0, entity());
        prepareMember(zombie);
        if (ZombieAI* ai = zombie.get<ZombieAI>()) ai->A_EliteIndex = eliteIndex;
        zombie.setLocalPosition(Vec3(Random::insideUnitCircle(), 0));
    }
    // From here ZombieCount means normal members only: a size of 10 with 2 elites leaves 8.
    ZombieCount -= eliteCount;
    if (!IsEmitter)
        for (int32_t i = 0; i < ZombieCount; ++i)
            CreatZombie();
    // onFrame replaces ZombieCount with the number of children, so the emitter's quota needs its
    // own copy. A room loaded from its record returns before this line, and its quota stays 0.
    count = ZombieCount;
}

void ZombieGroup::CreatZombie() {
    zombie = Scene::current().instantiate(ZobieModel_Nomal, entity().position(), 0, entity());
    prepareMember(zombie);
    zombie.setLocalPosition(Vec3(Random::insideUnitCircle() * (IsEmitter ? 0.5f : 1.0f), 0));
    if (!IsEmitter) return;
    // Thrown out under physics until the recovery hands the zombie back to its agent.
    if (RandomMove* rm = zombie.get<RandomMove>())
        rm->RecoveryMove_Delay(Random::range(0.5f, 1.0f));
    if (NavAgent* a = zombie.get<NavAgent>()) a->setEnabled(false);
    // The flip turns the leftward push: a power of 4 with a flip of -1 gives a force of (4, 0), to
    // the right.
    if (Rigidbody2D* rb = zombie.get<Rigidbody2D>())
        rb->addForce(Vec2{-1, 0} * Random::range(EmitterPower.x, EmitterPower.y) * A_EmitterFlip);
}

void ZombieGroup::onFrame() {
    if (!isStart) {
        if (!CloseToCreat)
            DelayStart();
        else if (Vec2::distance(Camera2DFollow::CameraPostion, entity().position().xy()) <
                 CloseCreatRange)
            DelayStart();
    }
    float now = Time::time();
    // Runs before the children are counted, so a zombie released in this frame is already part of
    // the count.
    if (IsEmitter && emitterCount < count && emitterTime <= now) {
        emitterTime = now + 0.1f;
        ++emitterCount;
        CreatZombie();
    }
    ZombieCount = entity().childCount();
    if (nextTime <= now) {
        if (ZombieCount == 0 && !DontDestroy) entity().destroy();
        nextTime = now + Random::range(ChangeRouteTime.x, ChangeRouteTime.y);
        if (GameControl::IsPeaceful) {
            // A nonzero y marks a configured patrol point, which is then kept; otherwise the pack
            // roams within 17 units of (0, 0).
            if (_movePoint.y != 0)
                MovePoint = _movePoint;
            else
                MovePoint = Random::insideUnitCircle() * 17.0f;
        } else {
            // MoveRange comes from the level's ZombieCreator; while it is 0 the pack heads
            // straight for the camera position.
            MovePoint = Camera2DFollow::CameraPostion +
                        Random::insideUnitCircle() * float(ZombieCreator::MoveRange);
        }
    }
}

} // namespace sg
