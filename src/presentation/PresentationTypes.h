#pragma once
// The presentation folder's part of the type list: day and night, facing and depth, camera, audio
// control.

namespace sg {

// Registers the presentation folder's component types; a second call does nothing.
void registerPresentationTypes();
// Puts the presentation folder's process-wide run state back to how a new process starts.
void resetPresentationRunState();

} // namespace sg
