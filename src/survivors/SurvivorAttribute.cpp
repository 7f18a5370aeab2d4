/*
 * Lists the fields of a profession record for the reflection layer, so that content can fill them
 * by name.
 */
#include "survivors/SurvivorAttribute.h"

namespace sg {

void SurvivorAttribute::describe(StructFields<SurvivorAttribute>& f) {
    using S = SurvivorAttribute;
    // Each quoted name is a key separate from the C++ member: a new member needs its own entry
    // here to be filled from content.
    f.field("Head", &S::Head)
        .field("Head_Hit", &S::Head_Hit)
        .field("Head_Dead", &S::Head_Dead)
        .field("UperBody", &S::UperBody)
        .field("Leg", &S::Leg)
        .field("Z_Head_Day", &S::Z_Head_Day)
        .field("Z_Head_Night", &S::Z_Head_Night)
        .field("Z_UperBody", &S::Z_UperBody)
        .field("Z_Leg", &S::Z_Leg)
        .field("Z_Arm_1", &S::Z_Arm_1)
        .field("Z_Arm_2", &S::Z_Arm_2)
        .field("MeleeImg", &S::MeleeImg)
        .field("MeleeATK", &S::MeleeATK)
        .field("MeleeIndex", &S::MeleeIndex)
        .field("Remote", &S::Remote)
        .field("RemoteIndex", &S::RemoteIndex);
}

} // namespace sg
