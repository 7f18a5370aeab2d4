/*
 * Defines the enumerations that the game's components, saves and content share, each with a fixed
 * width and written-out values. Content may give a value as an integer, so renumbering an
 * enumerator changes what existing data means; new ones belong at the end with a fresh number. The
 * include at the bottom must stay below the last enumeration, because the name tables refer to the
 * enumerators.
 */
#pragma once
// The shared enumerations. They are 32-bit integers and are stored as such.
#include <cstdint>

namespace sg {

enum class PropType : int32_t {
    Medicine = 0,
    Food = 1,
    Ammo = 2,
    Melee = 3,
    Remote = 4,
    Survivor = 5
};
enum class Profession : int32_t {
    Normal = 0,
    Cook = 1,
    Doctor = 2,
    Nurse = 3,
    Police = 4,
    Soldier = 5,
    Express = 6,
    Homeboy = 7,
    OldHunter = 8,
    CKS = 9,
    Strong = 10,
    StrongBlack = 11,
    Knight = 12,
    HammerMan = 13,
    MachineGunner = 14,
    Dog = 15
};
enum class Gender : int32_t { Unknown = 0, Male = 1, Female = 2 };
enum class WeaponType : int32_t { Melee = 0, Remote = 1 };
enum class BuildTag : int32_t {
    NotEnter = 0,
    Houses = 1,
    Hospital = 2,
    Police = 3,
    GunShop = 4,
    School = 5,
    Restaurant = 6,
    Shop = 7
};
// An identifier cannot start with a digit, hence the leading underscore, which is also part of the
// text in the name table ("_2x3").
enum class BuildSize : int32_t { _2x3 = 0, _4x6 = 1 };
enum class RoomType : int32_t { Main = 0, Second = 1, Thirdly = 2 };
enum class MouseType : int32_t { Game = 0, Function = 1, Stop = 2 };
enum class ObjectType : int32_t { Props = 0, Role = 1 };
enum class QuantityRelation : int32_t { One_One = 0, One_Many = 1 };
enum class SkillType : int32_t {
    Cure = 0,
    CreatMedicine = 1,
    CreatAmmo = 2,
    CreatFood_Cooked = 3,
    CreatFood_Packaged = 4
};
enum class SyrviorMotion : int32_t {
    Stay = 0,
    Walk = 1,
    Walk2 = 2,
    Attack = 3,
    Attack2 = 4,
    BeHit = 5,
    Death = 6
};
enum class BodyParts : int32_t { Head = 0, UpperBody = 1, Leg = 2 };
enum class StoryType : int32_t { Begin = 0, Interlude = 1, End = 2 };
enum class ButtonType : int32_t {
    Start = 0,
    Continue = 1,
    Return = 2,
    Option = 3,
    ExitToMenu = 4,
    Exit = 5,
    OptionApply = 6,
    Help = 7,
    ContinueToStart = 8,
    GameEnd = 9,
    Pause = 10,
    AddIcon = 11,
    Pol = 12,
    Weapon = 13,
    Other = 14
};
enum class LanguageType : int32_t { Null = 0, EN = 1, CN = 2 };
enum class KxEnum_Direction : int32_t { Up = 0, Down = 1, Left = 2, Right = 3 };
// The values are used as indexes into the identifier array in Steamworks_Kx.cpp, so they must run
// from 0 without gaps, in the order of that array. Adding one after Magazine means adding a string
// there and raising the upper bound in AchievementID.
enum class Achievements : int32_t {
    ZombieEnemies = 0,
    ZombieKiller = 1,
    ZombieSlayer = 2,
    Messiah = 3,
    BossKiller = 4,
    BossSlayer = 5,
    BossExterminator = 6,
    DemolitionCaptain = 7,
    MissMiao = 8,
    IronCans = 9,
    BlueFireGatling = 10,
    Team = 11,
    DoomsdaySquad = 12,
    AnArmyOfSurvivors = 13,
    YOOO = 14,
    WOW = 15,
    RuffRuff = 16,
    Nurse = 17,
    Doctor = 18,
    Cook = 19,
    Police = 20,
    YesSir = 21,
    Courier = 22,
    HomeBoy = 23,
    OldHunter = 24,
    Billy = 25,
    Pontiff = 26,
    Full = 27,
    Granary = 28,
    Clip = 29,
    Magazine = 30
};

} // namespace sg

// The names come with the enumerations: a unit that reads a field without them would see the
// primary EnumNames template, and two different definitions of it in one program.
#include "flow/EnumNames.h"
