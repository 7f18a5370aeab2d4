#include "zombies/ZombieAI.h"

namespace sg {

void ZombieAI::describe(TypeBuilder<ZombieAI>& t) {
    t.field("IsSurvivorChange", &ZombieAI::IsSurvivorChange)
        .field("Target", &ZombieAI::Target)
        .field("FlipNum", &ZombieAI::FlipNum)
        .field("ATK", &ZombieAI::ATK)
        .field("AtkRange", &ZombieAI::AtkRange)
        .field("AbandonTagetRange", &ZombieAI::AbandonTagetRange)
        .field("IsRemote", &ZombieAI::IsRemote)
        .field("FindTargetRange", &ZombieAI::FindTargetRange)
        .field("IsBoss", &ZombieAI::IsBoss)
        .field("X_CreatOver", &ZombieAI::X_CreatOver)
        .field("A_IsRoomZombie", &ZombieAI::A_IsRoomZombie)
        .field("A_EliteIndex", &ZombieAI::A_EliteIndex)
        .op("SlowUpdate", &ZombieAI::SlowUpdate)
        .op("Initialize", &ZombieAI::Initialize)
        .op("AttackEvent", &ZombieAI::AttackEvent);
}

void ZombieAI::resetRunState() {
    SpawnedCount = 0;
    BossSpawnedCount = 0;
}

void ZombieAI::onCreated() {
    ++SpawnedCount;
    if (IsBoss) ++BossSpawnedCount;
}

void ZombieAI::onStart() {}
void ZombieAI::onFrame() {}
void ZombieAI::SlowUpdate() {}
void ZombieAI::Initialize() {
    X_CreatOver = true;
}
void ZombieAI::AttackEvent() {}
void ZombieAI::setKinematic(bool k) {
    kinematic_ = k;
}

} // namespace sg
