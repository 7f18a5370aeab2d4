#pragma once
// A profession record: the looks of the survivor and of the zombie it becomes, its melee weapon
// and damage and its ranged weapon. Maximum health is not here: it comes from the survivor
// template's SurvivorAttributes.Health, which grows with the level and is saved.
#include "platform/Reflect.h"

#include <cstdint>
#include <string>

namespace sg {

struct SurvivorAttribute {
    std::string Head, Head_Hit, Head_Dead;
    std::string UperBody;
    std::string Leg;
    std::string Z_Head_Day, Z_Head_Night, Z_UperBody, Z_Leg, Z_Arm_1, Z_Arm_2;
    std::string MeleeImg;
    int32_t MeleeATK = 10;
    int32_t MeleeIndex = -1;
    TemplateRef Remote;
    int32_t RemoteIndex = -1;

    static void describe(StructFields<SurvivorAttribute>& f);
};

} // namespace sg
