#pragma once
// Sound through SDL2_mixer: clips by name from the generated sound index (sounds.json and
// the WAVs beside it), 32 channels so shots overlap, volume = source volume x master volume
// (the master only for sources whose volume does not carry the player's setting already),
// pitch by resampling (one converted copy per pitch step), and source priority deciding
// which sound gives way when every channel is busy. Channels are mixed with 12 dB of headroom
// and brought back up through a limiter, so music, a fight and pickups together never clip.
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

    // Each channel's share of full scale in the mix: four full-scale sounds add up unclipped.
    static constexpr float kHeadroom = 0.25f;
    // Holds the mix, brought back up by 1 / kHeadroom, under kCeiling: at once down to what a
    // frame needs, back up over about 0.15 s.
    struct Limiter {
        static constexpr float kCeiling = 0.89f; // -1 dBFS
        static constexpr float kRelease = 1.0f / (0.15f * 44100.0f);
        float gain = 1;
        // One stereo frame; returns the gain used.
        float process(float left, float right, float& outLeft, float& outRight);
    };
};

} // namespace sg
