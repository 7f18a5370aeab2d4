/*
 * Runs the pack spawning and the boss arrival from onFrame, which does nothing while the group is
 * indoors or A_ActivateCreat is off. Packs come one per ResultTime while the shared ZombieCount is
 * under ZombieCount_Show; each pack raises that count itself when it starts. A new week goes
 * through CreatBoss, bossRoutine and BossConfirm, and BossConfirm repeats the attempt until a boss
 * stands or the cap stops it. CreatStop and CreatActivate schedule each other, which makes the
 * phases alternate. onCreated has to run before packs read the static MoveRange.
 */
#include "zombies/ZombieCreator.h"

#include "flow/GameControl.h"
#include "platform/Animator.h"
#include "platform/Content.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "presentation/Camera2DFollow.h"
#include "presentation/DateFromGame.h"
#include "zombies/ZombieAI.h"
#include "zombies/ZombieGroup.h"

#include <cmath>

namespace sg {

void ZombieCreator::describe(TypeBuilder<ZombieCreator>& t) {
    t.field("ZombieGroup", &ZombieCreator::ZombieGroup)
        .rule("ZombieGroup", templateOf(&ZombieCreator::ZombieGroup, "ZombieGroup"))
        .field("ZombieCount_Show", &ZombieCreator::ZombieCount_Show, kMakeCount)
        .field("_CreatDistance", &ZombieCreator::_CreatDistance, kNonNegative)
        .field("_DestroyDistance", &ZombieCreator::_DestroyDistance, kNonNegative)
        .field("_MoveRange", &ZombieCreator::_MoveRange, kNonNegative)
        .field("ResultTime", &ZombieCreator::ResultTime, kNonNegative)
        .field("CreatTime", &ZombieCreator::CreatTime, kNonNegative)
        .rule("CreatTime", [](const ZombieCreator& z) { return minNotAboveMax(z.CreatTime); })
        .field("CreatWaitingTime", &ZombieCreator::CreatWaitingTime, kNonNegative)
        .rule("CreatWaitingTime",
              [](const ZombieCreator& c) { return minNotAboveMax(c.CreatWaitingTime); })
        .field("A_ActivateCreat", &ZombieCreator::A_ActivateCreat)
        .field("BossList", &ZombieCreator::BossList)
        .rule("BossList", templatesOf(&ZombieCreator::BossList, "ZombieAI"))
        .field("BossCount_Max", &ZombieCreator::BossCount_Max, kMakeCount)
        .op("CreatActivate", &ZombieCreator::CreatActivate)
        .op("CreatStop", &ZombieCreator::CreatStop)
        .op("BossConfirm", &ZombieCreator::BossConfirm);
}

void ZombieCreator::resetRunState() {
    ZombieCount = 0;
    DestroyDistance = 0;
    MoveRange = 0;
}

void ZombieCreator::onCreated() {
    ZombieCount = 0;
    DestroyDistance = _DestroyDistance;
    MoveRange = _MoveRange;
    creatorRoom = Scene::current().find("CreatorRoom", true);
}

void ZombieCreator::onStart() {
    week = DateFromGame::Week;
    invoke("CreatStop", Random::range(CreatTime.x, CreatTime.y));
}

void ZombieCreator::CreatStop() {
    A_ActivateCreat = false;
    invoke("CreatActivate", Random::range(CreatWaitingTime.x, CreatWaitingTime.y));
}

void ZombieCreator::CreatActivate() {
    A_ActivateCreat = true;
    invoke("CreatStop", Random::range(CreatTime.x, CreatTime.y));
}

Vec3 ZombieCreator::ringPoint() const {
    float a = float(Random::degrees()) * kDeg2Rad;
    float r = float(_CreatDistance);
    // (0, r) turned by a: (-r sin a, r cos a).
    Vec2 c = Camera2DFollow::CameraPostion;
    // At a = 90 degrees and r = 20 the point lies 20 units left of the camera, at (c.x - 20, c.y).
    return {c.x - r * std::sin(a), c.y + r * std::cos(a), 0};
}

void ZombieCreator::onFrame() {
    if (GameControl::IsIndoor || !A_ActivateCreat) return;
    if (ZombieCount < 0) ZombieCount = 0;
    float now = Time::time();
    // The cap is tested before the pack is made, so a count of 48 under a cap of 50 still admits a
    // whole pack of 10.
    if (nextTime <= now && ZombieCount < ZombieCount_Show) {
        nextTime = now + ResultTime;
        Vec3 at = ringPoint();
        zombie = Scene::current().instantiate(ZombieGroup, at);
        // With CloseToCreat off the pack starts on its first frame instead of waiting for the
        // camera to come within CloseCreatRange.
        if (auto* g = zombie.get<sg::ZombieGroup>()) g->CloseToCreat = false;
    }
    // A week that changes indoors or in a quiet phase is noticed afterwards, and several weeks
    // passed at once bring one boss.
    if (DateFromGame::Week > week) {
        week = DateFromGame::Week;
        CreatBoss();
    }
}

void ZombieCreator::CreatBoss() {
    if (BossList.empty()) {
        LoadContext c;
        c.entityPath = entity().name();
        c.component = "ZombieCreator";
        c.field = "BossList";
        c.fail("a boss is due but the list is empty");
    }
    // BossConfirm's retries pass here too: returning without a new invoke ends them.
    if (BossCount_Max > 0 && bossesAlive() >= BossCount_Max) return;
    // A creator placed after the spawner was made is found here.
    if (!creatorRoom.valid()) creatorRoom = Scene::current().find("CreatorRoom", true);
    bool roomExists = creatorRoom.valid() && creatorRoom.childCount() > 0;
    // The routine places the boss after 0.1 s, before the check at 0.5 s. The check is scheduled
    // even when no routine starts, so a boss due indoors is tried again every half second.
    if (!GameControl::IsIndoor && !roomExists) startRoutine(bossRoutine());
    invoke("BossConfirm", 0.5f);
}

int32_t ZombieCreator::bossesAlive() {
    int32_t n = 0;
    for (Entity z : Scene::current().findAllWithTag("Zombie"))
        if (const ZombieAI* ai = z.get<ZombieAI>(); ai && ai->IsBoss) ++n;
    return n;
}

Routine ZombieCreator::bossRoutine() {
    co_await WaitSeconds{0.1f};
    if (boss.valid() || BossList.empty()) co_return;
    int i = Random::range(0, int(BossList.size()));
    boss = Scene::current().instantiate(BossList[size_t(i)], ringPoint());
}

void ZombieCreator::BossConfirm() {
    if (!boss.valid()) {
        CreatBoss();
        return;
    }
    // Lets go of the handle, not of the boss: bossRoutine makes nothing while the handle is valid,
    // so next week's boss needs it empty.
    boss = Entity{};
    Camera2DFollow::CameraShake(0.05f, 3.0f);
    if (Entity banner = Scene::current().find("BossComing_", true))
        if (Animator* a = banner.get<Animator>()) a->setTrigger("Play");
}

} // namespace sg
