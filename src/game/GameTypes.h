#pragma once
// The whole game's type list: the one place that knows every folder, so it sits above them all.

namespace sg {

// Registers every component type that content may name, the engine layer's included.
void registerGameTypes();
// Puts the process-wide run state back to how a new process starts (tests, runner).
void resetRunState();

} // namespace sg
