#pragma once
// The whole game's type list: the one place that knows every folder, so it sits above them all.

namespace sg {

// Registers every component type that content may name, the engine layer's included.
void registerGameTypes();
// Every cross-tier answer is set, or the process stops naming the first that is not; run at
// the end of registerGameTypes, so a run starts with all of them or not at all.
void requireAnswers();
// Puts the process-wide run state back to how a new process starts (docs/run-state.md); the
// tests call it between cases, a run starts from a fresh process.
void resetRunState();

} // namespace sg
