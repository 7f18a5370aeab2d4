#pragma once
// The combat folder's part of the type list: health, weapons, sensors, obstacles, navigation
// agents.

namespace sg {

// Registers the combat folder's component types; a second call does nothing.
void registerCombatTypes();
// Puts the combat folder's process-wide run state back to how a new process starts.
void resetCombatRunState();

} // namespace sg
