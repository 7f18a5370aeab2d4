#include "zombies/ZombieGroup.h"

namespace sg {

void ZombieGroup::describe(TypeBuilder<ZombieGroup>& t) {
    t.field("IsEmitter", &ZombieGroup::IsEmitter)
        .field("EmitterPower", &ZombieGroup::EmitterPower)
        .field("DontDestroy", &ZombieGroup::DontDestroy)
        .field("DontPatrol", &ZombieGroup::DontPatrol)
        .field("DontCount", &ZombieGroup::DontCount)
        .field("ZombieMaxCount", &ZombieGroup::ZombieMaxCount)
        .field("EliteRatio", &ZombieGroup::EliteRatio)
        .field("ChangeRouteTime", &ZombieGroup::ChangeRouteTime)
        .field("MovePoint", &ZombieGroup::MovePoint)
        .field("ZombieCount", &ZombieGroup::ZombieCount)
        .field("A_EmitterFlip", &ZombieGroup::A_EmitterFlip)
        .field("A_IsIndoorZombie", &ZombieGroup::A_IsIndoorZombie)
        .field("CloseToCreat", &ZombieGroup::CloseToCreat)
        .field("CloseCreatRange", &ZombieGroup::CloseCreatRange)
        .field("ZobieModel_Nomal", &ZombieGroup::ZobieModel_Nomal)
        .field("ZombieModel_Elite", &ZombieGroup::ZombieModel_Elite);
}

void ZombieGroup::onFrame() {}
void ZombieGroup::DelayStart() {}
void ZombieGroup::CreatZombie() {}
void ZombieGroup::prepareMember(Entity) {}

} // namespace sg
