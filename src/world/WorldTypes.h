#pragma once
// The world folder's part of the type list: buildings and their areas.

namespace sg {

// Registers the world folder's component types; a second call does nothing.
void registerWorldTypes();
// Puts the world folder's process-wide run state back to how a new process starts.
void resetWorldRunState();

} // namespace sg
