#pragma once
// The game's sound component beside an audio source: random clip, volume and pitch per play,
// random replays, a slow fade, self-destruction at the end, and overlapping one-off voices.
#include "platform/Component.h"
#include "platform/Reflect.h"
#include "platform/base/Math.h"

#include <string>
#include <vector>

namespace sg {

class AudioSource;

class AudioControl final : public Component {
  public:
    Vec2 VolumeRange{0, 0};      // y 0: the source's own volume
    Vec2 PitchRange{0, 0};       // y 0: pitch never changed
    Vec2 RandomTimeToPlay{0, 0}; // y 0: no replays
    bool DestroyByPlayEnd = false;
    float VolDownSpeed = 0;
    std::vector<std::string> AudioClipList;

    static void describe(TypeBuilder<AudioControl>& t);
    void onCreated() override;
    void onStart() override;
    void onFrame() override;
    void SetVolume();
    void PlayOneShot();
    void PlayNew();
    void SlowUpdate();

    // The player's volume setting that every volume is scaled by.
    static float settingVolume();
    static inline int32_t VoicesCreated = 0; // one-off voices since the process started

  private:
    Ref<AudioSource> source;
    float nextTime = 0;
    float volume = 1;
    Ref<AudioSource> as_new;
    bool started = false;
    bool captured = false; // the base volume has been taken from the source
    void capture(AudioSource& s);
    std::string pickClip() const;
};

} // namespace sg
