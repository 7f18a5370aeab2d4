#pragma once
// The group's side of the level save and restore (persistence/LevelSave.h, asked in
// flow/Exit.cpp and persistence/SL_Control.cpp): its members with their growth, weapons and
// looks, its supplies, counters and the day. registerGameTypes (game/GameTypes.cpp) puts it in
// LevelSave::Roles.

namespace sg {

class LevelSaveRoles;

// The one answer for the running game; lives for the process.
LevelSaveRoles& levelSaveAnswer();

} // namespace sg
