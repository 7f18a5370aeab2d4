/*
 * Gives a survivor the production effect of its profession and fires it at intervals. onStart
 * reads the profession, validates the authored effects and settles skill, cd and the first due
 * time; onFrame then creates the effect whenever it is due and the survivor is alive and tagged as
 * a group member. A courier draws its effect at random, again after each production, while the
 * other producing professions keep a fixed one.
 */
#include "survivors/Skill.h"

#include "combat/Health.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "survivors/ProfessionAppearance.h"

#include <fmt/format.h>
#include <string>
#include <utility>

namespace sg {

namespace {
// Wild survivors carry the same component but produce nothing until they join.
const Tag kSurvivorTag("Survivor");
} // namespace

void Skill::describe(TypeBuilder<Skill>& t) {
    t.field("Cure", &Skill::Cure)
        .field("CreatMedicine", &Skill::CreatMedicine)
        .field("CreatAmmo", &Skill::CreatAmmo)
        .field("CreatFood_Cooked", &Skill::CreatFood_Cooked)
        .field("CreatFood_Packaged", &Skill::CreatFood_Packaged)
        .field("RandomSkillCD", &Skill::RandomSkillCD, kNonNegative)
        .field("DestroyTime", &Skill::DestroyTime, kNonNegative);
}

// An effect with an interval of 0 would fire every frame, and a courier whose choices are not
// all set would stop producing once it drew an empty one: both are authoring mistakes.
void Skill::checkContent() const {
    auto fail = [&](const std::string& what) {
        throw ContentError(
            fmt::format("survivor \"{}\": component \"Skill\": {}", entity().name(), what));
    };
    const std::pair<const char*, const SkillInfo*> named[] = {
        {"Cure", &Cure},
        {"CreatMedicine", &CreatMedicine},
        {"CreatAmmo", &CreatAmmo},
        {"CreatFood_Cooked", &CreatFood_Cooked},
        {"CreatFood_Packaged", &CreatFood_Packaged}};
    // An effect left unset may keep a CD of 0. The check covers all five effects, whatever the
    // profession of this survivor.
    for (const auto& [name, info] : named)
        if (info->Skill && info->CD <= 0)
            fail(std::string(name) + ".CD must be above 0 when it names an effect");
    if (profession == Profession::Express) {
        for (const SkillInfo& s : randomSkill)
            if (!s.Skill)
                fail("a courier needs CreatMedicine, CreatAmmo and CreatFood_Packaged effects");
        if (RandomSkillCD <= 0) fail("RandomSkillCD must be above 0 for a courier");
    }
}

void Skill::onStart() {
    health = get<Health>();
    // This list and the profession must be filled before checkContent, which tests both for a
    // courier.
    randomSkill = {CreatMedicine, CreatAmmo, CreatFood_Packaged};
    if (const auto* pa = get<ProfessionAppearance>()) profession = pa->_Profession;
    checkContent();

    const SkillInfo* fixed = nullptr;
    switch (profession) {
    case Profession::Cook:
        fixed = &CreatFood_Cooked;
        break;
    case Profession::Doctor:
        fixed = &CreatMedicine;
        break;
    case Profession::Nurse:
        fixed = &Cure;
        break;
    case Profession::Soldier:
        fixed = &CreatAmmo;
        break;
    case Profession::Express:
        skill = randomSkill[size_t(Random::range(0, int(randomSkill.size())))].Skill;
        cd = RandomSkillCD;
        break;
    // Professions without a case leave skill unset, and onFrame then returns at once.
    default:
        break;
    }
    if (fixed) {
        skill = fixed->Skill;
        cd = fixed->CD;
    }
    // Without a Health, onFrame would return each time and the skill would silently never fire, so
    // it is reported here.
    if (skill && !health)
        throw ContentError(
            fmt::format("survivor \"{}\": component \"Skill\" needs a Health on the same entity",
                        entity().name()));
    nextTime = Time::time() + cd;
}

void Skill::onFrame() {
    if (!skill) return;
    const Health* h = health.get();
    // nextTime is not moved while this returns. With a cd of 30 and a start at 100, a survivor
    // joining at 200 produces in its next frame.
    if (!h || h->Value <= 0 || !entity().hasTag(kSurvivorTag)) return;
    const float now = Time::time();
    if (now <= nextTime) return;
    // Counted from now, not from the missed due time, so a long frame leads to one production and
    // no catching up.
    nextTime = now + cd;
    Entity self = entity();
    fireSkill = Scene::current().instantiate(skill, self.position(), 0, self);
    fireSkill.setLocalPosition({0, 0, 0});
    if (DestroyTime > 0) fireSkill.destroy(DestroyTime);
    if (profession == Profession::Express)
        skill = randomSkill[size_t(Random::range(0, int(randomSkill.size())))].Skill;
}

} // namespace sg
