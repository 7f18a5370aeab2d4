#pragma once
// Content files may name enumeration values ("Police") instead of giving the integer.
#include "flow/Enums.h"
#include "platform/Reflect.h"

namespace sg {

// Variadic because braces do not shield commas from the preprocessor: each {"name", value} pair
// arrives as two macro arguments, and __VA_ARGS__ joins them again into the vector's initialiser
// list. The table is built on the first call to table() and shared by the whole program, so the
// returned pointer stays good until static destruction.
#define SG_ENUM_NAMES(E, ...)                                                                      \
    template <> struct EnumNames<E> {                                                              \
        static const std::vector<std::pair<const char*, E>>* table() {                             \
            static const std::vector<std::pair<const char*, E>> t = {__VA_ARGS__};                 \
            return &t;                                                                             \
        }                                                                                          \
    };

// A name is looked up within its own enumeration, so the same word may stand for different
// numbers: "Police" is 4 as a Profession but 3 as a BuildTag, and "Melee" is 3 as a PropType but 0
// as a WeaponType. The compiler does not compare these lists with the enumerations. A new
// enumerator needs its entry added by hand, and a renamed one keeps its old text until the string
// is changed too. RoomType, SyrviorMotion, BodyParts and Achievements have no table here.
SG_ENUM_NAMES(PropType, {"Medicine", PropType::Medicine}, {"Food", PropType::Food},
              {"Ammo", PropType::Ammo}, {"Melee", PropType::Melee}, {"Remote", PropType::Remote},
              {"Survivor", PropType::Survivor})
SG_ENUM_NAMES(Profession, {"Normal", Profession::Normal}, {"Cook", Profession::Cook},
              {"Doctor", Profession::Doctor}, {"Nurse", Profession::Nurse},
              {"Police", Profession::Police}, {"Soldier", Profession::Soldier},
              {"Express", Profession::Express}, {"Homeboy", Profession::Homeboy},
              {"OldHunter", Profession::OldHunter}, {"CKS", Profession::CKS},
              {"Strong", Profession::Strong}, {"StrongBlack", Profession::StrongBlack},
              {"Knight", Profession::Knight}, {"HammerMan", Profession::HammerMan},
              {"MachineGunner", Profession::MachineGunner}, {"Dog", Profession::Dog})
SG_ENUM_NAMES(Gender, {"Unknown", Gender::Unknown}, {"Male", Gender::Male},
              {"Female", Gender::Female})
SG_ENUM_NAMES(WeaponType, {"Melee", WeaponType::Melee}, {"Remote", WeaponType::Remote})
SG_ENUM_NAMES(BuildTag, {"NotEnter", BuildTag::NotEnter}, {"Houses", BuildTag::Houses},
              {"Hospital", BuildTag::Hospital}, {"Police", BuildTag::Police},
              {"GunShop", BuildTag::GunShop}, {"School", BuildTag::School},
              {"Restaurant", BuildTag::Restaurant}, {"Shop", BuildTag::Shop})
SG_ENUM_NAMES(BuildSize, {"_2x3", BuildSize::_2x3}, {"_4x6", BuildSize::_4x6})
SG_ENUM_NAMES(MouseType, {"Game", MouseType::Game}, {"Function", MouseType::Function},
              {"Stop", MouseType::Stop})
SG_ENUM_NAMES(ObjectType, {"Props", ObjectType::Props}, {"Role", ObjectType::Role})
SG_ENUM_NAMES(QuantityRelation, {"One_One", QuantityRelation::One_One},
              {"One_Many", QuantityRelation::One_Many})
SG_ENUM_NAMES(SkillType, {"Cure", SkillType::Cure}, {"CreatMedicine", SkillType::CreatMedicine},
              {"CreatAmmo", SkillType::CreatAmmo},
              {"CreatFood_Cooked", SkillType::CreatFood_Cooked},
              {"CreatFood_Packaged", SkillType::CreatFood_Packaged})
SG_ENUM_NAMES(StoryType, {"Begin", StoryType::Begin}, {"Interlude", StoryType::Interlude},
              {"End", StoryType::End})
SG_ENUM_NAMES(ButtonType, {"Start", ButtonType::Start}, {"Continue", ButtonType::Continue},
              {"Return", ButtonType::Return}, {"Option", ButtonType::Option},
              {"ExitToMenu", ButtonType::ExitToMenu}, {"Exit", ButtonType::Exit},
              {"OptionApply", ButtonType::OptionApply}, {"Help", ButtonType::Help},
              {"ContinueToStart", ButtonType::ContinueToStart}, {"GameEnd", ButtonType::GameEnd},
              {"Pause", ButtonType::Pause}, {"AddIcon", ButtonType::AddIcon},
              {"Pol", ButtonType::Pol}, {"Weapon", ButtonType::Weapon},
              {"Other", ButtonType::Other})
SG_ENUM_NAMES(LanguageType, {"Null", LanguageType::Null}, {"EN", LanguageType::EN},
              {"CN", LanguageType::CN})
SG_ENUM_NAMES(KxEnum_Direction, {"Up", KxEnum_Direction::Up}, {"Down", KxEnum_Direction::Down},
              {"Left", KxEnum_Direction::Left}, {"Right", KxEnum_Direction::Right})

#undef SG_ENUM_NAMES

} // namespace sg
