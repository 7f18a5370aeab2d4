#include "game/LevelSaveAnswer.h"

#include "combat/Health.h"
#include "persistence/LevelSave.h"
#include "platform/Content.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/base/Log.h"
#include "presentation/DateFromGame.h"
#include "props/GainProp.h"
#include "survivors/ProfessionAppearance.h"
#include "survivors/RandomImage.h"
#include "survivors/RandomImgAttribute.h"
#include "survivors/SurvivorAI.h"
#include "survivors/SurvivorAttributes.h"
#include "survivors/SurvivorGroup.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace sg {

namespace {

Entity groupEntity() {
    return Scene::current().find("SurvivorGroup", true);
}

// The body parts that carry a random picture: everything below the child "Body".
std::vector<RandomImage*> skinParts(Entity member) {
    Entity body = member.find("Body");
    return body ? body.getAllInChildren<RandomImage>(true) : std::vector<RandomImage*>{};
}

const TemplateRef& bodyFor(const Save_SurvivorAttribute& s, const MemberTemplates& b) {
    if (s.Profession == Profession::Dog) return b.Dog;
    return s.IsBigSurvivor ? b.BigSurvivor : b.Survivor;
}

// How many ranged variants a body can carry back: the variants of its Health.DropRemote.
size_t rangedVariants(const TemplateRef& body) {
    if (!body.data) return 0;
    auto comps = body.data->root.find("components");
    if (comps == body.data->root.end() || !comps->is_array()) return 0;
    for (const auto& c : *comps) {
        if (c.value("type", "") != "Health") continue;
        auto d = c.find("DropRemote");
        if (d == c.end() || !d->is_string()) return 0;
        TemplateRef drop{d->get<std::string>(), &Content::templ(d->get<std::string>())};
        return GainProp::prefabs(drop).size();
    }
    return 0;
}

bool finite(float v) {
    return std::isfinite(v);
}

std::string refuseMember(const Save_SurvivorAttribute& s, const MemberTemplates& b) {
    const int32_t p = int32_t(s.Profession), g = int32_t(s.Gender);
    if (p < int32_t(Profession::Normal) || p > int32_t(Profession::Dog))
        return fmt::format("profession {} is unknown", p);
    if (g < int32_t(Gender::Unknown) || g > int32_t(Gender::Female))
        return fmt::format("gender {} is unknown", g);
    if (s.Level < 1 || s.Level > 3) return fmt::format("level {} is not 1 to 3", s.Level);
    if (s.Health < 1 || s.HealthValue < 0)
        return fmt::format("hit points {} of {}", s.HealthValue, s.Health);
    for (float f : {s.Exp, s.UpgradeExp, s.AI_AttackRange, s.AI_ShotRange})
        if (!finite(f) || f < 0) return "a negative or broken growth or range value";
    if (s.AI_RemoteIndex < -1 || s.AI_MeleeIndex < -1) return "a weapon variant below -1";
    const TemplateRef& body = bodyFor(s, b);
    if (!body) return "no template for its body";
    if (s.AI_RemoteIndex >= 0 && size_t(s.AI_RemoteIndex) >= rangedVariants(body))
        return fmt::format("ranged variant {} is not one its body can carry", s.AI_RemoteIndex);
    return {};
}

class Answer final : public LevelSaveRoles {
  public:
    Save_SurvivorGroupInfo capture() const override {
        Save_SurvivorGroupInfo info;
        Entity g = groupEntity();
        if (auto* group = g ? g.get<SurvivorGroup>() : nullptr) {
            info.Ammo = group->Ammo;
            info.Food = group->Food;
        }
        info.Day = DateFromGame::Day;
        info.IsNight = DateFromGame::IsNight;
        info.DeathCount = SurvivorGroup::DeathCount;
        info.KillZombieCount = SurvivorGroup::KillZombieCount;
        info.KillBossCount = SurvivorGroup::KillBossCount;
        info.MaxLvCount = SurvivorGroup::MaxLvCount;
        if (!g) return info;
        for (Entity m : g.children()) {
            auto* pa = m.get<ProfessionAppearance>();
            auto* at = m.get<SurvivorAttributes>();
            auto* ai = m.get<SurvivorAI>();
            auto* h = m.get<Health>();
            // One who died on the way out is not carried into the next level.
            if (!pa || !at || !ai || !h || h->dead()) continue;
            Save_SurvivorAttribute s;
            s.Gender = pa->_Gender;
            s.Profession = pa->_Profession;
            s.IsBigSurvivor = pa->IsBigSurvivor;
            s.Postion = m.position();
            s.AtkGrowPre = at->AtkGrowPre;
            s.Exp = at->Exp;
            s.ExpGrowPre = at->ExpGrowPre;
            s.Health = at->Health;
            s.HealthGrowPre = at->HealthGrowPre;
            s.Level = at->Level;
            s.UpgradeExp = at->UpgradeExp;
            s.HealthValue = h->Value;
            s.AI_ATK = ai->ATK;
            s.AI_AttackRange = ai->AttackRange;
            s.AI_MeleeIndex = ai->MeleeIndex;
            s.AI_RemoteIndex = ai->RemoteIndex;
            s.AI_RemoteWeaponLevel = ai->RemoteWeaponLevel;
            s.AI_ShotRange = ai->A_ShotRange;
            if (s.Profession == Profession::Normal)
                for (RandomImage* ri : skinParts(m))
                    s.SkinList.push_back({ri->Index, ri->entity().name()});
            if (const auto& r = ai->_RandomImgAttribute) {
                s.RI_HeadIndex = r->headImgIndex;
                s.RI_BodyIndex = r->upperBodyImgIndex;
                s.RI_LegIndex = r->legImgIndex;
            }
            if (info.SurvivorGroup.size() == kMaxGroupMembers) {
                log::warn("level save: the group has more than {} members; the first {} are "
                          "saved",
                          kMaxGroupMembers, kMaxGroupMembers);
                break;
            }
            info.SurvivorGroup.push_back(std::move(s));
        }
        return info;
    }

    std::string refuse(const Save_SurvivorGroupInfo& info,
                       const MemberTemplates& bodies) const override {
        for (int32_t v : {info.Ammo, info.Food, info.Day, info.DeathCount, info.KillZombieCount,
                          info.KillBossCount, info.MaxLvCount})
            if (v < 0) return "a negative supply, day or counter";
        if (!finite(info.DayTime) || info.DayTime < 0) return "a broken time of day";
        for (size_t i = 0; i < info.SurvivorGroup.size(); ++i)
            if (std::string why = refuseMember(info.SurvivorGroup[i], bodies); !why.empty())
                return fmt::format("member {}: {}", i, why);
        return {};
    }

    void restore(const Save_SurvivorGroupInfo& info, const MemberTemplates& bodies) override {
        Entity g = groupEntity();
        auto* group = g.get<SurvivorGroup>();
        SurvivorGroup::AmmoCount = info.Ammo;
        SurvivorGroup::FoodCount = info.Food;
        if (group) {
            group->Ammo = info.Ammo;
            group->Food = info.Food;
        }
        DateFromGame::Day = info.Day;
        DateFromGame::IsNight = info.IsNight;
        SurvivorGroup::DeathCount = info.DeathCount;
        SurvivorGroup::KillZombieCount = info.KillZombieCount;
        SurvivorGroup::KillBossCount = info.KillBossCount;
        SurvivorGroup::MaxLvCount = info.MaxLvCount;
        for (Entity m : g.children())
            m.destroy();
        for (const Save_SurvivorAttribute& s : info.SurvivorGroup) {
            float dx = Random::range(-1.0f, 1.0f);
            float dy = Random::range(-1.0f, 1.0f);
            Entity m = Scene::current().instantiate(bodyFor(s, bodies),
                                                    g.position() + Vec3{dx, dy, 0}, 0, g);
            rebuild(m, s);
        }
    }

    void keepSceneGroup() override {
        Entity g = groupEntity();
        if (auto* group = g ? g.get<SurvivorGroup>() : nullptr) {
            SurvivorGroup::AmmoCount = group->Ammo;
            SurvivorGroup::FoodCount = group->Food;
        }
    }

  private:
    // Everything here lands before the copy's components start: its growth before
    // SurvivorAttributes takes its base health, its looks before Health takes them over, and
    // its shot range before a drawn gun sets its own.
    static void rebuild(Entity m, const Save_SurvivorAttribute& s) {
        if (auto* pa = m.get<ProfessionAppearance>()) {
            pa->_Gender = s.Gender;
            pa->_Profession = s.Profession;
            if (s.Profession == Profession::Normal) pa->A_DontRadnomSkin = true;
        }
        if (auto* at = m.get<SurvivorAttributes>()) {
            at->AtkGrowPre = s.AtkGrowPre;
            at->Exp = s.Exp;
            at->ExpGrowPre = s.ExpGrowPre;
            at->Health = s.Health;
            at->HealthGrowPre = s.HealthGrowPre;
            at->Level = s.Level;
            at->UpgradeExp = s.UpgradeExp;
        }
        if (auto* h = m.get<Health>()) h->Value = s.HealthValue;
        if (auto* ai = m.get<SurvivorAI>()) {
            ai->ATK = s.AI_ATK;
            ai->AttackRange = s.AI_AttackRange;
            ai->A_ShotRange = s.AI_ShotRange;
            ai->MeleeIndex = s.AI_MeleeIndex;
            ai->RemoteIndex = s.AI_RemoteIndex;
            ai->RemoteWeaponLevel = s.AI_RemoteWeaponLevel;
            auto r = RandomImgAttribute::make();
            r->headImgIndex = s.RI_HeadIndex;
            r->upperBodyImgIndex = s.RI_BodyIndex;
            r->legImgIndex = s.RI_LegIndex;
            ai->_RandomImgAttribute = std::move(r);
        }
        if (s.Profession == Profession::Normal)
            for (RandomImage* ri : skinParts(m))
                for (const Save_RoleSkin& k : s.SkinList)
                    if (k._Name == ri->entity().name()) {
                        ri->Index = k._Index;
                        break;
                    }
    }
};

} // namespace

LevelSaveRoles& levelSaveAnswer() {
    static Answer a;
    return a;
}

} // namespace sg
