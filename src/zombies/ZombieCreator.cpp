#include "zombies/ZombieCreator.h"

namespace sg {

void ZombieCreator::describe(TypeBuilder<ZombieCreator>& t) {
    t.field("ZombieGroup", &ZombieCreator::ZombieGroup)
        .field("ZombieCount_Show", &ZombieCreator::ZombieCount_Show)
        .field("_CreatDistance", &ZombieCreator::_CreatDistance)
        .field("_DestroyDistance", &ZombieCreator::_DestroyDistance)
        .field("_MoveRange", &ZombieCreator::_MoveRange)
        .field("ResultTime", &ZombieCreator::ResultTime)
        .field("CreatTime", &ZombieCreator::CreatTime)
        .field("CreatWaitingTime", &ZombieCreator::CreatWaitingTime)
        .field("A_ActivateCreat", &ZombieCreator::A_ActivateCreat)
        .field("BossList", &ZombieCreator::BossList)
        .op("CreatActivate", &ZombieCreator::CreatActivate)
        .op("CreatStop", &ZombieCreator::CreatStop)
        .op("BossConfirm", &ZombieCreator::BossConfirm);
}

void ZombieCreator::resetRunState() {
    ZombieCount = 0;
    DestroyDistance = 0;
    MoveRange = 0;
}

void ZombieCreator::onCreated() {}
void ZombieCreator::onStart() {}
void ZombieCreator::onFrame() {}
void ZombieCreator::CreatActivate() {}
void ZombieCreator::CreatStop() {}
void ZombieCreator::BossConfirm() {}
void ZombieCreator::CreatBoss() {}
Routine ZombieCreator::bossRoutine() {
    co_return;
}
Vec3 ZombieCreator::ringPoint() const {
    return {};
}

} // namespace sg
