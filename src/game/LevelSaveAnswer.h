#pragma once
// The group's side of the level save and restore (persistence/LevelSave.h): its members with
// their growth, weapons and looks, its supplies, counters and the day.

namespace sg {

class LevelSaveRoles;

// The one answer for the running game; lives for the process.
LevelSaveRoles& levelSaveAnswer();

} // namespace sg
