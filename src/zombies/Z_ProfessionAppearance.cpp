#include "zombies/Z_ProfessionAppearance.h"

#include "flow/EnumNames.h"

namespace sg {

void Z_ProfessionAppearance::describe(TypeBuilder<Z_ProfessionAppearance>& t) {
    t.field("_Gender", &Z_ProfessionAppearance::_Gender)
        .field("_Profession", &Z_ProfessionAppearance::_Profession)
        .field("Head_Day", &Z_ProfessionAppearance::Head_Day)
        .field("Head_Night", &Z_ProfessionAppearance::Head_Night)
        .field("UperBody", &Z_ProfessionAppearance::UperBody)
        .field("Leg", &Z_ProfessionAppearance::Leg)
        .field("Arm_1", &Z_ProfessionAppearance::Arm_1)
        .field("Arm_2", &Z_ProfessionAppearance::Arm_2)
        .op("DelayStart", &Z_ProfessionAppearance::DelayStart);
}

void Z_ProfessionAppearance::onStart() {
    invoke("DelayStart", 0.03f);
}
void Z_ProfessionAppearance::DelayStart() {}
void Z_ProfessionAppearance::SetImg(const SurvivorAttribute&) {}

} // namespace sg
