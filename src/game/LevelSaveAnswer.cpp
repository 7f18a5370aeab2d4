/*
 * Carries the survivor group between levels as a plain record. capture reads members, supplies,
 * day and counters out of the scene and the statics; refuse names the first reason a record cannot
 * be used; restore writes the totals back and replaces the scene's members with copies of body
 * templates. Each copy is first compared with its saved member by checkedAgainst and then filled
 * by rebuild, so one bad value costs that value and not the group. restore expects a record that
 * refuse accepts, as it does not repeat those checks.
 */
#include "game/LevelSaveAnswer.h"

#include "combat/Health.h"
#include "flow/Ranges.h"
#include "persistence/LevelSave.h"
#include "platform/Content.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/base/Log.h"
#include "presentation/DateFromGame.h"
#include "props/GainProp.h"
#include "survivors/MeleeImgList.h"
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
    // Without a "Body" child the list is empty and the callers' loops do nothing.
    Entity body = member.find("Body");
    return body ? body.getAllInChildren<RandomImage>(true) : std::vector<RandomImage*>{};
}

const TemplateRef& bodyFor(const Save_SurvivorAttribute& s, const MemberTemplates& b) {
    // The dog is tested first, so the size flag has no effect on one.
    if (s.Profession == Profession::Dog) return b.Dog;
    return s.IsBigSurvivor ? b.BigSurvivor : b.Survivor;
}

// How many ranged variants a body can carry back: the variants of its Health.DropRemote.
size_t rangedVariants(const TemplateRef& body) {
    // Reads the template's data, not a copy in the scene. Each missing piece on the way gives 0,
    // and with 0 variants checkedAgainst replaces any ranged index that is not negative.
    if (!body.data) return 0;
    auto comps = body.data->root.find("components");
    if (comps == body.data->root.end() || !comps->is_array()) return 0;
    for (const auto& c : *comps) {
        // Only the first Health among the root's own components counts; child entities are not
        // searched.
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

// Only what no copy of a body can be rebuilt from refuses the group; a value the body cannot
// take reads fresh when the member is rebuilt.
std::string refuseMember(const Save_SurvivorAttribute& s, const MemberTemplates& b) {
    // Compared as integers, because an enum filled from a save can hold a number that names none
    // of its values. The test relies on Normal and Dog being the lowest and highest professions,
    // and Unknown and Female the outer genders, so a new value must lie between them.
    const int32_t p = int32_t(s.Profession), g = int32_t(s.Gender);
    if (p < int32_t(Profession::Normal) || p > int32_t(Profession::Dog))
        return fmt::format("profession {} is unknown", p);
    if (g < int32_t(Gender::Unknown) || g > int32_t(Gender::Female))
        return fmt::format("gender {} is unknown", g);
    if (!bodyFor(s, b)) return "no template for its body";
    return {};
}

// A saved value its body cannot take: the member keeps the value of its new copy, as a fresh
// one would, and the log says which.
template <class V, class F>
V fresh(size_t member, const char* name, V saved, F own, const char* why) {
    // For member 2 with a saved melee index of 7 and -1 on its copy, the log reads
    // "SurvivorGroup[2].AI_MeleeIndex: 7 is no melee variant; it reads fresh (-1)", and -1 is
    // returned.
    log::warn("save \"SurvivorGroup\": SurvivorGroup[{}].{}: {} {}; it reads fresh ({})", member,
              name, saved, why, own);
    return V(own);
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
        // Without a group entity the record still carries the day and the counters, but no
        // members.
        if (!g) return info;
        for (Entity m : g.children()) {
            // A child lacking any of these four components is skipped, so the lines below use them
            // without further tests.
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
            // This is the maximum, while HealthValue below is what the member has left;
            // checkedAgainst holds the second to the first.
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
            // Pictures of single parts are saved for this profession only, under the part's name;
            // rebuild puts them back under the same condition.
            if (s.Profession == Profession::Normal)
                for (RandomImage* ri : skinParts(m))
                    s.SkinList.push_back({ri->Index, ri->entity().name()});
            // With no picture record on the member, the three indexes keep the defaults of the
            // save record.
            if (const auto& r = ai->_RandomImgAttribute) {
                s.RI_HeadIndex = r->headImgIndex;
                s.RI_BodyIndex = r->upperBodyImgIndex;
                s.RI_LegIndex = r->legImgIndex;
            }
            // Tested before the push, so a group of exactly the limit gives no warning; one more
            // living member does.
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

    // An empty string means the record is accepted. Checking stops at the first failure, and
    // members count from 0: an unknown profession 99 on the third one gives "member 2: profession
    // 99 is unknown".
    std::string refuse(const Save_SurvivorGroupInfo& info,
                       const MemberTemplates& bodies) const override {
        for (int32_t v : {info.Ammo, info.Food, info.Day, info.DeathCount, info.KillZombieCount,
                          info.KillBossCount, info.MaxLvCount})
            if (v < 0) return "a negative supply, day or counter";
        // A NaN is not less than 0, so the sign test alone would let it through; finite catches
        // it, and infinity too.
        if (!finite(info.DayTime) || info.DayTime < 0) return "a broken time of day";
        for (size_t i = 0; i < info.SurvivorGroup.size(); ++i)
            if (std::string why = refuseMember(info.SurvivorGroup[i], bodies); !why.empty())
                return fmt::format("member {}: {}", i, why);
        return {};
    }

    void restore(const Save_SurvivorGroupInfo& info, const MemberTemplates& bodies) override {
        Entity g = groupEntity();
        auto* group = g.get<SurvivorGroup>();
        // The supplies are held twice, in these statics and in the group component, and capture
        // reads the component. Both are written so that they agree.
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
        // The scene's own members go, so that the saved ones take their place and do not join
        // them.
        for (Entity m : g.children())
            m.destroy();
        for (size_t i = 0; i < info.SurvivorGroup.size(); ++i) {
            const Save_SurvivorAttribute& s = info.SurvivorGroup[i];
            // The saved position is not used: each member appears up to one unit from the group on
            // either axis.
            float dx = Random::range(-1.0f, 1.0f);
            float dy = Random::range(-1.0f, 1.0f);
            const TemplateRef& body = bodyFor(s, bodies);
            Entity m = Scene::current().instantiate(body, g.position() + Vec3{dx, dy, 0}, 0, g);
            // The check must run before rebuild, because its fallbacks are the values the copy
            // still has from its template.
            rebuild(m, checkedAgainst(m, body, s, i));
        }
    }

    // Sets the static supplies from the scene's group component; without that group they keep
    // their values.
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
    // The saved member with every value its new copy m cannot take replaced by the copy's own.
    static Save_SurvivorAttribute checkedAgainst(Entity m, const TemplateRef& body,
                                                 Save_SurvivorAttribute s, size_t i) {
        // A copy without this component has no values to fall back on, so the saved level and
        // health stand.
        if (const auto* at = m.get<SurvivorAttributes>()) {
            if (!kSurvivorLevel.contains(s.Level))
                s.Level = fresh(i, "Level", s.Level, at->Level, "is no level");
            if (s.Health < 1) s.Health = fresh(i, "Health", s.Health, at->Health, "hit points");
        }
        // Runs after Health is settled, since that is the limit used here. Saved 0 with 30 points
        // left on a copy of 100: Health becomes 100 and the 30 stays. Saved 50 with 80 left: the
        // 80 becomes 50.
        if (s.HealthValue > s.Health)
            s.HealthValue =
                fresh(i, "HealthValue", s.HealthValue, s.Health, "is above the maximum");
        if (const auto* ai = m.get<SurvivorAI>()) {
            const auto* h = m.get<Health>();
            // A copy without Health has 0 variants. With three variants, index 2 stays and 3 is
            // replaced; a negative index passes untouched, here and for the ranged weapon below.
            const size_t melee = h ? MeleeImgList::handImages(h->DropMelee).size() : 0;
            if (s.AI_MeleeIndex >= 0 && size_t(s.AI_MeleeIndex) >= melee)
                s.AI_MeleeIndex = fresh(i, "AI_MeleeIndex", s.AI_MeleeIndex, ai->MeleeIndex,
                                        "is no melee variant");
            if (s.AI_RemoteIndex >= 0 && size_t(s.AI_RemoteIndex) >= rangedVariants(body))
                s.AI_RemoteIndex = fresh(i, "AI_RemoteIndex", s.AI_RemoteIndex, ai->RemoteIndex,
                                         "is no ranged variant");
        }
        // The saved gender decides how many pictures a part offers, because the copy does not have
        // that gender until rebuild.
        const bool female = s.Gender == Gender::Female;
        // The looks a risen survivor keeps index the same pictures as its parts: the head by
        // style (ListCount >= 2), the legs (1) and the upper body (0) by picture.
        for (RandomImage* ri : skinParts(m)) {
            const int32_t n = ri->choices(female);
            auto [look, name] = ri->ListCount >= 2   ? std::pair{&s.RI_HeadIndex, "RI_HeadIndex"}
                                : ri->ListCount == 1 ? std::pair{&s.RI_LegIndex, "RI_LegIndex"}
                                                     : std::pair{&s.RI_BodyIndex, "RI_BodyIndex"};
            // A part with no pictures sets no limit. Several parts may share one index, and the
            // fallback 0 fits each part that has pictures, so an index is replaced at most once.
            if (n > 0 && *look >= n) *look = fresh(i, name, *look, 0, "is beyond its pictures");
        }
        // An entry is compared with the first part of its name only. One that matches no part is
        // left alone, and rebuild finds no use for it either.
        for (Save_RoleSkin& k : s.SkinList)
            for (RandomImage* ri : skinParts(m))
                if (k._Name == ri->entity().name()) {
                    if (ri->choices(female) > 0 && k._Index >= ri->choices(female))
                        k._Index =
                            fresh(i, "SkinList._Index", k._Index, ri->Index,
                                  fmt::format("is beyond the pictures of {}", k._Name).c_str());
                    break;
                }
        return s;
    }

    // Writes the checked values into the copy, the counterpart of the reads in capture: a value
    // added to the saved member needs a line in both. IsBigSurvivor is not written, as it has
    // already served to choose the body.
    static void rebuild(Entity m, const Save_SurvivorAttribute& s) {
        if (auto* pa = m.get<ProfessionAppearance>()) {
            pa->_Gender = s.Gender;
            pa->_Profession = s.Profession;
            // Set for the one profession whose part pictures are put back at the end of this
            // method.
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
            // Attached even if the member had no picture record when it was saved; the indexes are
            // then the save record's defaults, as far as checkedAgainst let them stand.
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
                        // The first entry with the part's name wins; a part without an entry keeps
                        // the index of its copy.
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
