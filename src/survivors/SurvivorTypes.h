#pragma once
// The survivors folder's part of the type list: the group, its members, their looks and the cursor.

namespace sg {

// Registers the survivors folder's component types; a second call does nothing.
void registerSurvivorTypes();
// Puts the survivors folder's process-wide run state back to how a new process starts.
void resetSurvivorRunState();

} // namespace sg
