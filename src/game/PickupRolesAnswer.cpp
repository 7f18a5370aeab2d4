#include "game/PickupRolesAnswer.h"

#include "combat/Health.h"
#include "combat/Range_GetSurvivors.h"
#include "props/PickupRoles.h"
#include "survivors/MeleeImgList.h"
#include "survivors/ProfessionAppearance.h"
#include "survivors/SurvivorAI.h"
#include "survivors/SurvivorGroup.h"

#include <algorithm>

namespace sg {

namespace {

class Answer final : public PickupRoles {
  public:
    const std::vector<Entity>& survivorsInReach() const override {
        return Range_GetSurvivors::TargetList;
    }
    Profession profession(Entity s) const override {
        auto* pa = s.get<ProfessionAppearance>();
        return pa ? pa->_Profession : Profession::Normal;
    }
    HeldWeapons weapons(Entity s) const override {
        HeldWeapons w;
        if (auto* ai = s.get<SurvivorAI>())
            w = {ai->ATK, ai->RemoteWeaponLevel, ai->MeleeIndex, ai->RemoteIndex};
        return w;
    }
    void setMelee(Entity s, int32_t atk, int32_t index) override {
        if (auto* ai = s.get<SurvivorAI>()) {
            ai->ATK = atk;
            ai->MeleeIndex = index;
        }
    }
    void setRemote(Entity s, int32_t level, int32_t index) override {
        if (auto* ai = s.get<SurvivorAI>()) {
            ai->RemoteWeaponLevel = level;
            ai->RemoteIndex = index;
        }
    }
    std::string handMelee(Entity item, int32_t index) const override {
        auto* m = item.get<MeleeImgList>();
        if (!m || index < 0 || size_t(index) >= m->HandMeleeList.size()) return {};
        return m->HandMeleeList[size_t(index)];
    }
    int32_t heal(Entity member, int32_t value) override {
        auto* h = member.get<Health>();
        if (!h || h->Value >= h->MaxHealth) return 0;
        int32_t before = h->Value;
        h->Value = std::min(h->Value + value, h->MaxHealth);
        return h->Value - before;
    }
    void addFood(int32_t value) override { SurvivorGroup::FoodCount += value; }
    void addAmmo(int32_t value) override { SurvivorGroup::AmmoCount += value; }
    TemplateRef dropTemplate(Entity s, PropType kind) const override {
        auto* h = s.get<Health>();
        if (!h) return {};
        if (kind == PropType::Melee) return h->DropMelee;
        if (kind == PropType::Remote) return h->DropRemote;
        return {};
    }
    bool join(Entity wild) override {
        auto* ai = wild.get<SurvivorAI>();
        if (!ai || !ai->IsWild) return false;
        // The survivor's own frame takes it into the group once it is no longer wild.
        ai->IsWild = false;
        return true;
    }
    // The recruit banner (UI_GetRole) is not in the game yet: nothing to show.
    // The banner is raised by the survivor itself when it joins (SurvivorAI's join), the one
    // place every way of joining passes; raising it here too could play it twice.
    void announce(Profession) override {}
};

} // namespace

PickupRoles& pickupRolesAnswer() {
    static Answer a;
    return a;
}

} // namespace sg
