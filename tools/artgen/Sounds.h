#pragma once
// The game's sound effects and music loops, all synthesised.
#include "Synth.h"

#include <filesystem>
#include <string>
#include <vector>

namespace sg::art {

struct Sound {
    std::string name; // "sfx/..." or "music/..."
    Samples samples;  // mono at kSampleRate
    bool loop = false;
};

std::vector<Sound> makeSounds();
// File name of a sound inside the sounds folder: the name with '/' turned into '_' plus ".wav".
std::string soundFileName(const std::string& name);
// Writes sounds/<file>.wav for every sound and sounds.json: name -> file, length in seconds,
// loop flag, sample rate.
void writeSounds(const std::vector<Sound>& sounds, const std::filesystem::path& dir);

} // namespace sg::art
