#pragma once
// The records the game keeps between launches (GameControl, SurvivorGroup, GameSetting) and
// the room records that live only while a level runs. Field names are the names used in the
// save files, so they are written exactly as the files spell them (Postion, Roation, ...).
//
// Each file record lists its stored members once, in file order, in fields(), with the range
// a number may take; the JSON writer and reader both walk that list, so the two can never
// disagree. A member of the wrong type, or outside its type or range, reads fresh.
#include "flow/Enums.h"
#include "flow/Ranges.h"
#include "platform/Checked.h"
#include "platform/base/Math.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace sg {

// One random body part of a normal survivor.
struct Save_RoleSkin {
    int32_t _Index = 0;
    std::string _Name;

    template <class Self, class F> static void fields(Self& s, F&& f) {
        f("_Index", s._Index, kPictureIndex);
        f("_Name", s._Name);
    }
    nlohmann::ordered_json toJson() const;
    // Reads every member the JSON object holds. A member of the wrong type or outside its
    // range keeps its fresh value, and a list element that is refused is left out: each is
    // noted in refused, by its path. False, and the record left as it was, when j is no object.
    bool fromJson(const nlohmann::json& j, std::vector<std::string>* refused = nullptr);
    bool operator==(const Save_RoleSkin&) const = default;
};

// One survivor. Wild survivors in rooms fill only Gender, Profession and Postion.
struct Save_SurvivorAttribute {
    sg::Gender Gender = sg::Gender::Unknown;
    sg::Profession Profession = sg::Profession::Normal;
    bool IsBigSurvivor = false;
    Vec3 Postion;
    float Exp = 0;
    float UpgradeExp = 0;
    int32_t ExpGrowPre = 0;
    int32_t Level = 1; // a fresh survivor's
    int32_t Health = 0;
    int32_t HealthGrowPre = 0;
    int32_t AtkGrowPre = 0;
    int32_t HealthValue = 0;
    std::vector<Save_RoleSkin> SkinList; // only Normal survivors have one
    int32_t AI_ATK = 0;
    int32_t AI_RemoteWeaponLevel = 0;
    int32_t AI_MeleeIndex = 0;
    int32_t AI_RemoteIndex = 0;
    float AI_AttackRange = 0;
    float AI_ShotRange = 0;
    int32_t RI_HeadIndex = 0;
    int32_t RI_BodyIndex = 0;
    int32_t RI_LegIndex = 0;

    template <class Self, class F> static void fields(Self& s, F&& f) {
        f("Gender", s.Gender);
        f("Profession", s.Profession);
        f("IsBigSurvivor", s.IsBigSurvivor);
        f("Postion", s.Postion, kWorldBounds);
        f("Exp", s.Exp, kNonNegative);
        f("UpgradeExp", s.UpgradeExp, kNonNegative);
        f("ExpGrowPre", s.ExpGrowPre, kGrowth);
        f("Level", s.Level, kSurvivorLevel);
        f("Health", s.Health, kHitPoints);
        f("HealthGrowPre", s.HealthGrowPre, kGrowth);
        f("AtkGrowPre", s.AtkGrowPre, kGrowth);
        f("HealthValue", s.HealthValue, kHitPoints);
        f("SkinList", s.SkinList);
        f("AI_ATK", s.AI_ATK, kAttack);
        f("AI_RemoteWeaponLevel", s.AI_RemoteWeaponLevel, kNonNegative);
        f("AI_MeleeIndex", s.AI_MeleeIndex, kWeaponIndex);
        f("AI_RemoteIndex", s.AI_RemoteIndex, kWeaponIndex);
        f("AI_AttackRange", s.AI_AttackRange, kNonNegative);
        f("AI_ShotRange", s.AI_ShotRange, kNonNegative);
        f("RI_HeadIndex", s.RI_HeadIndex, kPictureIndex);
        f("RI_BodyIndex", s.RI_BodyIndex, kPictureIndex);
        f("RI_LegIndex", s.RI_LegIndex, kPictureIndex);
    }
    nlohmann::ordered_json toJson() const;
    bool fromJson(const nlohmann::json& j, std::vector<std::string>* refused = nullptr);
    bool operator==(const Save_SurvivorAttribute&) const = default;
};

// Identifier "GameControl": the level to play next.
struct Save_GameControl {
    int32_t Level = 0;

    template <class Self, class F> static void fields(Self& s, F&& f) {
        f("Level", s.Level, kLevels);
    }
    nlohmann::ordered_json toJson() const;
    bool fromJson(const nlohmann::json& j, std::vector<std::string>* refused = nullptr);
    bool operator==(const Save_GameControl&) const = default;
};

// Identifier "SurvivorGroup": the group as it left the last level.
struct Save_SurvivorGroupInfo {
    int32_t Ammo = 0;
    int32_t Food = 0;
    int32_t Day = 0;
    bool IsNight = false;
    float DayTime = 0;
    std::vector<Save_SurvivorAttribute> SurvivorGroup;
    int32_t DeathCount = 0;
    int32_t KillZombieCount = 0;
    int32_t KillBossCount = 0;
    int32_t MaxLvCount = 0;

    template <class Self, class F> static void fields(Self& s, F&& f) {
        f("Ammo", s.Ammo, kNonNegative);
        f("Food", s.Food, kNonNegative);
        f("Day", s.Day, kNonNegative);
        f("IsNight", s.IsNight);
        f("DayTime", s.DayTime, kNonNegative);
        f("SurvivorGroup", s.SurvivorGroup);
        f("DeathCount", s.DeathCount, kNonNegative);
        f("KillZombieCount", s.KillZombieCount, kNonNegative);
        f("KillBossCount", s.KillBossCount, kNonNegative);
        f("MaxLvCount", s.MaxLvCount, kNonNegative);
    }
    nlohmann::ordered_json toJson() const;
    bool fromJson(const nlohmann::json& j, std::vector<std::string>* refused = nullptr);
    bool operator==(const Save_SurvivorGroupInfo&) const = default;
};

// Identifier "GameSetting". Unlike the other records its fresh values are not all zero.
// One action's key and pad button in the settings, by the names input scripts use ("W",
// "LeftShift", "DpadUp"); "None" for none, empty for the default. Read by GameSetting, which
// refuses what it does not know.
struct Save_Binding {
    std::string Action;
    std::string Key;
    std::string Pad;

    template <class Self, class F> static void fields(Self& s, F&& f) {
        f("Action", s.Action);
        f("Key", s.Key);
        f("Pad", s.Pad);
    }
    bool operator==(const Save_Binding&) const = default;
};

struct GameSettingInfo {
    // What ControlsVersion a build writes; a record without it (0) has the default controls.
    static constexpr int32_t kControlsVersion = 1;
    float Volume = 1.0f;
    int32_t ResolutionIndex = -1;
    bool IsWindow = false;
    LanguageType _LanguageType = LanguageType::Null;
    int32_t ControlsVersion = 0;
    std::vector<Save_Binding> Controls;

    template <class Self, class F> static void fields(Self& s, F&& f) {
        f("Volume", s.Volume, kUnit);
        f("ResolutionIndex", s.ResolutionIndex);
        f("IsWindow", s.IsWindow);
        f("_LanguageType", s._LanguageType);
        f("ControlsVersion", s.ControlsVersion, kNonNegative);
        f("Controls", s.Controls);
    }
    nlohmann::ordered_json toJson() const;
    bool fromJson(const nlohmann::json& j, std::vector<std::string>* refused = nullptr);
    bool operator==(const GameSettingInfo&) const = default;
};

// Identifier "HordeBest": the horde's local best scores, each kept on its own (the longest
// stand and the most kills need not be the same run).
struct Save_HordeBest {
    int32_t BestDays = 0;
    int32_t BestKills = 0;
    int32_t Runs = 0; // horde runs that ended

    template <class Self, class F> static void fields(Self& s, F&& f) {
        f("BestDays", s.BestDays, kNonNegative);
        f("BestKills", s.BestKills, kNonNegative);
        f("Runs", s.Runs, kNonNegative);
    }
    nlohmann::ordered_json toJson() const;
    bool fromJson(const nlohmann::json& j, std::vector<std::string>* refused = nullptr);
    bool operator==(const Save_HordeBest&) const = default;
};

// ---- Room records: kept in memory while a level runs, never written to a file. ----
// Each member is read with X() and replaced with X(value).

// One item lying in a room.
class Save_PropAttribute {
  public:
    sg::PropType PropType() const { return propType; }
    void PropType(sg::PropType v) { propType = v; }
    int32_t Index() const { return index; }
    void Index(int32_t v) { index = v; }
    const Vec3& Postion() const { return postion; }
    void Postion(const Vec3& v) { postion = v; }
    const Quat& Roation() const { return roation; }
    void Roation(const Quat& v) { roation = v; }

    bool operator==(const Save_PropAttribute&) const = default;

  private:
    sg::PropType propType = sg::PropType::Medicine;
    int32_t index = 0;
    Vec3 postion;
    Quat roation{0, 0, 0, 0}; // a fresh record is all zeros, rotation included
};

// One zombie of a pack.
class Save_ZombieAttribute {
  public:
    sg::Gender Gender() const { return _gender; }
    void Gender(sg::Gender v) { _gender = v; }
    sg::Profession Profession() const { return _profession; }
    void Profession(sg::Profession v) { _profession = v; }
    int32_t Health() const { return health; }
    void Health(int32_t v) { health = v; }
    const Vec3& Postion() const { return postion; }
    void Postion(const Vec3& v) { postion = v; }
    // Negative for an ordinary zombie, else the index of its elite template.
    int32_t EliteIndex() const { return eliteIndex; }
    void EliteIndex(int32_t v) { eliteIndex = v; }

    bool operator==(const Save_ZombieAttribute&) const = default;

  private:
    sg::Gender _gender = sg::Gender::Unknown;
    sg::Profession _profession = sg::Profession::Normal;
    int32_t health = 0;
    Vec3 postion;
    int32_t eliteIndex = 0;
};

// One zombie pack of a room.
class Save_ZombieGroup {
  public:
    const std::vector<Save_ZombieAttribute>& ZombieList() const { return zombieList; }
    void ZombieList(std::vector<Save_ZombieAttribute> v) { zombieList = std::move(v); }
    const Vec3& ZombiePostion() const { return zombiePostion; }
    void ZombiePostion(const Vec3& v) { zombiePostion = v; }

    bool operator==(const Save_ZombieGroup&) const = default;

  private:
    std::vector<Save_ZombieAttribute> zombieList;
    Vec3 zombiePostion;
};

// One visited room, keyed by the name of the door the group came in by.
class Save_RoomAttribute {
  public:
    const std::string& Id() const { return id; }
    void Id(std::string v) { id = std::move(v); }
    BuildTag _BuildTag() const { return _buildTag; }
    void _BuildTag(BuildTag v) { _buildTag = v; }
    int32_t RoomIndex() const { return roomIndex; }
    void RoomIndex(int32_t v) { roomIndex = v; }
    const std::vector<Save_PropAttribute>& PropList() const { return propList; }
    void PropList(std::vector<Save_PropAttribute> v) { propList = std::move(v); }
    const std::vector<Save_ZombieGroup>& ZombieGroup() const { return zombieGroup; }
    void ZombieGroup(std::vector<Save_ZombieGroup> v) { zombieGroup = std::move(v); }
    const std::vector<Save_SurvivorAttribute>& SurviorList() const { return surviorList; }
    void SurviorList(std::vector<Save_SurvivorAttribute> v) { surviorList = std::move(v); }

    bool operator==(const Save_RoomAttribute&) const = default;

  private:
    std::string id;
    BuildTag _buildTag = BuildTag::NotEnter;
    int32_t roomIndex = 0;
    std::vector<Save_PropAttribute> propList;
    std::vector<Save_ZombieGroup> zombieGroup;
    std::vector<Save_SurvivorAttribute> surviorList;
};

} // namespace sg
