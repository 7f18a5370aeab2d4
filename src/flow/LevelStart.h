#pragma once
// How a run enters a level: a new run, a restart, or the continuation of the saved run. The
// menu's buttons and the command line both come through here.
#include <cstdint>
#include <string>

namespace sg {

struct LevelStart {
    // Sets the run state for `level` and returns the scene to load: the level scene when
    // noStory, else the story page that leads into it. `initial` marks the level as played
    // with the group its scene supplies. A new run (level 0) forgets the saved one.
    static std::string Prepare(int32_t level, bool noStory, bool initial);
    // Prepare, then ask for the scene after this frame.
    static void StartLevel(int32_t level, bool noStory, bool initial);
    // The saved run: its level, straight into the level scene, with the saved group when one
    // was saved (a run restarted after game over has none and plays the scene's own).
    static std::string PrepareContinue();
    static void Continue();
};

} // namespace sg
