/*
 * Applies one production to the group as soon as the effect starts. onCreated verifies the size
 * list and finds the picture renderer, and onStart rolls a size, shows it and either heals the
 * members or adds to the shared ammo or food count. The static counters sum up the results of all
 * effects until resetRunState clears them.
 */
#include "survivors/Skill_Production.h"

#include "flow/EnumNames.h"

#include "combat/Health.h"
#include "platform/Random.h"
#include "platform/Rendering.h"
#include "platform/Scene.h"
#include "survivors/SurvivorGroup.h"

#include <algorithm>
#include <fmt/format.h>

namespace sg {

void Skill_Production::describe(TypeBuilder<Skill_Production>& t) {
    t.field("_SkillType", &Skill_Production::_SkillType)
        .field("SkillLevelList", &Skill_Production::SkillLevelList);
}

void Skill_Production::resetRunState() {
    Productions.fill(0);
    HealedPoints = 0;
}

void Skill_Production::onCreated() {
    auto fail = [&](const std::string& what) {
        throw ContentError(fmt::format("effect \"{}\": component \"Skill_Production\": {}",
                                       entity().name(), what));
    };
    // onStart indexes the list without a check, and SizeFor returns 0 even for an empty one, so
    // that case has to end here.
    if (SkillLevelList.empty()) fail("SkillLevelList is empty");
    // A single size keeps the template's own picture.
    if (SkillLevelList.size() < 2) return;
    Entity props = entity().find("Props");
    sr = props.get<SpriteRenderer>();
    if (!sr) fail("a child \"Props\" with a SpriteRenderer is needed for several sizes");
}

// With weights 50, 30 and 20, rolls 1 to 50 give size 0, 51 to 80 size 1 and 81 to 100 size 2.
// Roll 0 lies below the first band and also gives 0, as does 75 when the weights add up to just
// 60.
int32_t Skill_Production::SizeFor(const std::vector<SkillProductionInfo>& sizes, int32_t roll) {
    int32_t level = 0;
    int32_t increase = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        if (increase < roll && roll <= increase + sizes[i].Probability) level = int32_t(i);
        increase += sizes[i].Probability;
    }
    return level;
}

void Skill_Production::onStart() {
    probability = Random::range(0, 101);
    skillLevel = SizeFor(SkillLevelList, probability);
    const SkillProductionInfo& size = SkillLevelList[size_t(skillLevel)];
    if (SpriteRenderer* s = sr.get()) s->sprite = size.Img;
    switch (_SkillType) {
    case SkillType::Cure:
    case SkillType::CreatMedicine:
        heal(size.Value);
        break; // medicine is used at once
    case SkillType::CreatAmmo:
        SurvivorGroup::AmmoCount += size.Value;
        break;
    case SkillType::CreatFood_Cooked:
    case SkillType::CreatFood_Packaged:
        SurvivorGroup::FoodCount += size.Value;
        break;
    }
    const size_t kind = size_t(_SkillType);
    // The bound keeps a SkillType value beyond the array from writing past its end.
    if (kind < Productions.size()) ++Productions[kind];
}

void Skill_Production::heal(int32_t value) {
    Entity group = Scene::current().find("SurvivorGroup", true);
    if (!group)
        throw ContentError(fmt::format(
            "effect \"{}\": a heal needs the entity named \"SurvivorGroup\"", entity().name()));
    for (Entity member : group.children()) {
        Health* h = member.get<Health>();
        // A member at 0 is dying (or has not started, when 0 stands for full health): a heal
        // must not bring it back.
        if (!h || h->Value <= 0 || h->dead() || h->Value >= h->MaxHealth) continue;
        const int32_t before = h->Value;
        // Capped at the maximum: a member at 90 of 100 healed by 25 ends at 100, and HealedPoints
        // grows by the 10 actually gained.
        h->Value = std::min(h->Value + value, h->MaxHealth);
        HealedPoints += h->Value - before;
    }
}

} // namespace sg
