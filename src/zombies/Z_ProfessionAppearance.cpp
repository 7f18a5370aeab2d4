/*
 * Writes the zombie sprites of one profession into the zombie's parts. onStart only schedules
 * DelayStart, which fetches the record for _Profession from the ProfessionLibrary and passes it to
 * SetImg. That happens once, so a profession set after the delay changes nothing unless SetImg is
 * called again.
 */
#include "zombies/Z_ProfessionAppearance.h"

#include "flow/EnumNames.h"
#include "platform/Rendering.h"
#include "presentation/DateFromGame.h"
#include "survivors/ProfessionLibrary.h"
#include "survivors/SurvivorAttribute.h"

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
    // Late enough for the zombie's creator to hand over profession and gender.
    invoke("DelayStart", 0.03f);
}

void Z_ProfessionAppearance::DelayStart() {
    pl = ProfessionLibrary::find();
    ProfessionLibrary* lib = pl.get();
    if (!lib) return;
    if (const SurvivorAttribute* sa = lib->record(_Profession)) SetImg(*sa);
}

namespace {
// Skips an unset part or one without a SpriteRenderer, so a template need not have every part.
void show(Entity e, const std::string& sprite) {
    if (!e.valid()) return;
    if (auto* sr = e.get<SpriteRenderer>()) sr->sprite = sprite;
}
} // namespace

void Z_ProfessionAppearance::SetImg(const SurvivorAttribute& sa) {
    show(Head_Day, sa.Z_Head_Day);
    // The day head may carry a NightChange with a night sprite of its own, which would otherwise
    // stay the template's.
    if (auto* nc = Head_Day.valid() ? Head_Day.get<NightChange>() : nullptr)
        nc->NightSprite = sa.Z_Head_Night;
    show(Head_Night, sa.Z_Head_Night);
    show(UperBody, sa.Z_UperBody);
    for (Entity leg : Leg.children())
        show(leg, sa.Z_Leg);
    // Both arms or neither, so that a profession arm is not paired with a template one.
    if (Arm_1.valid() && Arm_2.valid()) {
        show(Arm_1, sa.Z_Arm_1);
        show(Arm_2, sa.Z_Arm_2);
    }
}

} // namespace sg
