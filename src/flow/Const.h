/*
 * Holds the shared tag texts as compile-time strings, which other code passes to compareTag and
 * findWithTag. A text has to match the entity's tag, so changing one means changing the tagged
 * entities as well.
 */
#pragma once
// The tags and names components find each other by, and the two behaviourless components.
#include "platform/Component.h"

namespace sg {

// RoleAnimController writes "Survivor", "WildSurvivor" and "Zombie" out as literals; a change to
// those values here must be repeated there.
class _Const final : public Component {
  public:
    static constexpr const char* MAIN_CAMERA = "MainCamera";
    static constexpr const char* SURVIVOR = "Survivor";
    static constexpr const char* WILD_SRVIVOR = "WildSurvivor";
    static constexpr const char* ZOMBIE = "Zombie";
    static constexpr const char* SURVIVOR_GROUP = "SurvivorGroup";
    static constexpr const char* ZOMBIE_GROUP = "ZombieGroup";
    // Inside this class the name Scene means this string and hides any sg::Scene type.
    static constexpr const char* Scene = "Scene";
    static constexpr const char* BUILD_LIBRARY = "BuildLibrary";
    static constexpr const char* GAME_CONTROL = "GameControl";
    static constexpr const char* BUILD_FUNCTIONAL = "Build_Functional";
    static constexpr const char* BUILD_HOUSES = "Build_Houses";
    static constexpr const char* BUILD_NOTENTER = "Build_NotEnter";
    static constexpr const char* EXPLODE = "Explode";
    static constexpr const char* ROOM_DOOR = "RoomDoor";
    static constexpr const char* INDOOR_DROPS = "Indoor_Drops";
    static constexpr const char* INDOOR_ROLES = "Indoor_Roles";
    static constexpr const char* INDOOR_CORPSE = "Indoor_Corpse";
};

class _Enum final : public Component {};

} // namespace sg
