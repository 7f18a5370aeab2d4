#pragma once
// The zombies folder's part of the type list: zombie behaviour, packs, spawning, corpses.

namespace sg {

// Registers the zombies folder's component types; a second call does nothing.
void registerZombieTypes();
// Puts the zombies folder's process-wide run state back to how a new process starts.
void resetZombieRunState();

} // namespace sg
