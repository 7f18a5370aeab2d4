#pragma once
// Sound through SDL2_mixer: clips by name from the generated sound index (sounds.json and
// the WAVs beside it), 32 channels so shots overlap, volume = source volume x master volume,
// pitch by resampling (one converted copy per pitch step), and source priority deciding
// which sound gives way when every channel is busy.
#include "platform/Audio.h"

#include <memory>
#include <string>
#include <vector>

namespace sg {

class MixerAudio {
  public:
    static constexpr int kChannels = 32;
    // A backend on the default audio device, or null with the reason when none opens.
    static std::unique_ptr<AudioBackend> open(const std::string& assetDir, std::string& why);

    struct ChannelUse {
        bool busy = false;
        int priority = 128; // 0 is the most important, 256 the least
        double startedAt = 0;
    };
    // The channel a new sound of the given priority takes: a free one, else the least
    // important busy one (the oldest among equals) if it is not more important than the new
    // sound; -1 when the sound must be dropped.
    static int chooseChannel(const std::vector<ChannelUse>& channels, int priority);
    // The pitch a clip is converted for: steps of 1/50, within [0.25, 4].
    static int pitchStep(float pitch);
};

} // namespace sg
