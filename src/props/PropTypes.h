#pragma once
// The props folder's part of the type list: pickups and loot.

namespace sg {

// Registers the props folder's component types; a second call does nothing.
void registerPropTypes();
// Puts the props folder's process-wide figures back to how a new process starts.
void resetPropRunState();

} // namespace sg
