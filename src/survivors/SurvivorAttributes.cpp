/*
 * Raises a survivor's level as its experience passes a threshold, and recomputes its maximum
 * health from the value it started with. SurvivorGroup adds to Exp; onFrame here compares it with
 * UpgradeExp and tells the health bar and the group's count of top-level survivors.
 */
#include "survivors/SurvivorAttributes.h"

#include "combat/HealthBar.h"
#include "flow/Ranges.h"
#include "platform/Scene.h"
#include "survivors/SurvivorGroup.h"

#include <cmath>

namespace sg {

void SurvivorAttributes::describe(TypeBuilder<SurvivorAttributes>& t) {
    t.field("Exp", &SurvivorAttributes::Exp, kNonNegative)
        .field("UpgradeExp", &SurvivorAttributes::UpgradeExp, kNonNegative)
        .field("ExpGrowPre", &SurvivorAttributes::ExpGrowPre, kGrowth)
        .field("Level", &SurvivorAttributes::Level, kSurvivorLevel)
        .field("Health", &SurvivorAttributes::Health, kHitPoints)
        .field("HealthGrowPre", &SurvivorAttributes::HealthGrowPre, kGrowth)
        .field("AtkGrowPre", &SurvivorAttributes::AtkGrowPre, kGrowth)
        .field("Effect", &SurvivorAttributes::Effect);
}

// Base 100 with growth 10 gives 120 at level 2. onFrame repeats this formula, so both have to
// change together.
int32_t SurvivorAttributes::grownHealth(int32_t base, int32_t healthGrowPre, int32_t level) {
    // Single precision with 0.01 as a float, rounded with halves to even (the default mode).
    float m = float(healthGrowPre * level) * 0.01f;
    float h = m * float(base) + float(base);
    return int32_t(std::nearbyint(h));
}

void SurvivorAttributes::onStart() {
    health_base = Health;
    if (Entity bar = entity().find("HealthBar/HealthBar")) hb = bar.get<HealthBar>();
}

// Climbs at most one level a frame and does not spend Exp. With the defaults, 250 Exp passes 100
// and then, a frame later, the doubled threshold of 200, ending at level 3.
void SurvivorAttributes::onFrame() {
    if (Level > 2) return;
    if (Exp < UpgradeExp) return;
    Level += 1;
    UpgradeExp = UpgradeExp * (float(ExpGrowPre) * 0.01f);
    multiple = float(HealthGrowPre * Level) * 0.01f;
    // Grows from health_base, not from the current Health, so the levels do not compound.
    Health = int32_t(std::nearbyint(multiple * float(health_base) + float(health_base)));
    if (HealthBar* b = hb.get()) b->Show = true;
    if (Effect) {
        effect = Scene::current().instantiate(Effect, entity().position(), 0, entity());
        effect.setLocalPosition({0, 0, 0});
        effect.destroy(1);
    }
    if (Level == 3) SurvivorGroup::MaxLvCount += 1;
}

} // namespace sg
