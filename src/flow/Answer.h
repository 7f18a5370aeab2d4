#pragma once
// A cross-tier answer: an interface a lower folder asks through a static pointer
// (Pickup::Roles, IndoorCreator::Roles, LevelSave::Roles), which registerGameTypes in
// game/GameTypes.cpp points at the game folder's implementation. An answer read before it is
// set is a wiring fault, not a quiet "nothing happens": the process stops and names it.
#include <cstdio>
#include <cstdlib>

namespace sg {

[[noreturn]] inline void answerUnset(const char* name) {
    std::fprintf(stderr,
                 "fatal: the cross-tier answer %s is unset; registerGameTypes() in "
                 "src/game/GameTypes.cpp sets it\n",
                 name);
    std::fflush(stderr);
    std::abort();
}

// The answer behind `set`, or the process stops naming `name`.
template <class T> T& requireAnswer(T* set, const char* name) {
    if (!set) answerUnset(name);
    return *set;
}

} // namespace sg
