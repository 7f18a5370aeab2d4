#pragma once
// The flow folder's part of the type list: the run controller, constants and enumerations,
// achievements.

namespace sg {

// Registers the flow folder's component types; a second call does nothing.
void registerFlowTypes();
// Puts the flow folder's process-wide run state back to how a new process starts.
void resetFlowRunState();

} // namespace sg
