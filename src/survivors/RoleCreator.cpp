/*
 * Turns a marker in a room into a zombie pack, a survivor or nothing. onCreated checks the
 * authored data, then onStart rolls once, lets outcome translate the roll and creates the matching
 * template at the marker's place. Settings for the new role are written on the copy straight after
 * it is made, because its components read them when they start.
 */
#include "survivors/RoleCreator.h"

#include "combat/Health.h"
#include "flow/EnumNames.h"
#include "platform/Content.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "survivors/ProfessionAppearance.h"
#include "survivors/SurvivorAI.h"
#include "zombies/ZombieGroup.h"

#include <fmt/format.h>

namespace sg {

void RoleCreator::describe(TypeBuilder<RoleCreator>& t) {
    t.field("ZombieGroupPrefab", &RoleCreator::ZombieGroupPrefab)
        .rule("ZombieGroupPrefab", templateOf(&RoleCreator::ZombieGroupPrefab, "ZombieGroup"))
        .field("ZombieProbability", &RoleCreator::ZombieProbability, between(-1, 101))
        .field("ZombieCount", &RoleCreator::ZombieCount, kMakeCount)
        .rule("ZombieCount", [](const RoleCreator& c) { return minNotAboveMax(c.ZombieCount); })
        .field("SurvivorPrefab", &RoleCreator::SurvivorPrefab)
        .rule("SurvivorPrefab",
              templateOf(&RoleCreator::SurvivorPrefab, "SurvivorAI|ProfessionAppearance"))
        .field("BigSurvivorPrefab", &RoleCreator::BigSurvivorPrefab)
        .rule("BigSurvivorPrefab",
              templateOf(&RoleCreator::BigSurvivorPrefab, "SurvivorAI|ProfessionAppearance"))
        .field("SurvivorProbability", &RoleCreator::SurvivorProbability, between(-1, 101))
        .field("_Profession", &RoleCreator::_Profession);
}

// Both limits are inclusive. With chances of 30 and 20, rolls 0 to 30 give a pack, 31 to 50 a
// survivor and 51 to 100 nothing. A zombie chance of 0 still yields a pack on roll 0; -1 rules
// packs out.
RoleCreator::Outcome RoleCreator::outcome(int32_t roll, int32_t zombieProbability,
                                          int32_t survivorProbability) {
    if (roll <= zombieProbability) return Outcome::Pack;
    if (roll <= zombieProbability + survivorProbability) return Outcome::Survivor;
    return Outcome::Nothing;
}

void RoleCreator::onCreated() {
    // Caught when the room is built, not on the one roll in five that asks for a survivor.
    if (SurvivorProbability > 0 && _Profession.empty())
        throw ContentError(fmt::format("content error: RoleCreator \"{}\" has a survivor chance "
                                       "but no _Profession to draw from",
                                       entity().name()));
}

void RoleCreator::onStart() {
    Entity e = entity();
    Scene& s = Scene::current();
    probability = Random::range(0, 101);
    switch (outcome(probability, ZombieProbability, SurvivorProbability)) {
    case Outcome::Pack:
        role = s.instantiate(ZombieGroupPrefab, e.position(), e.rotation(), e.parent());
        // The size goes on this copy, before the pack rolls it in its first frame; the
        // template itself is shared with the outdoor spawner and stays as authored.
        if (auto* g = role.get<ZombieGroup>()) g->ZombieMaxCount = ZombieCount;
        break;
    case Outcome::Survivor:
        // The list cannot be empty here: a survivor chance of 0 or less never gives this outcome,
        // and onCreated rejects a positive one without professions.
        randomProfession = _Profession[size_t(Random::range(0, int(_Profession.size())))];
        role = s.instantiate(isBig(randomProfession) ? BigSurvivorPrefab : SurvivorPrefab,
                             e.position(), e.rotation(), e.parent());
        // Must be set before the copy starts, since Skill::onStart and
        // ProfessionAppearance::DelayStart choose skill and looks from it.
        if (auto* pa = role.get<ProfessionAppearance>()) pa->_Profession = randomProfession;
        if (auto* ai = role.get<SurvivorAI>()) ai->NotRelease = true;
        if (auto* h = role.get<Health>()) h->DontDestroy = true;
        break;
    case Outcome::Nothing:
        break;
    }
    // The role was placed under the marker's parent, not under the marker, so it stays when the
    // marker goes.
    e.destroy();
}

} // namespace sg
