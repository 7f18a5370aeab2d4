#pragma once
// Audio sources and the clip table. The desktop front end mixes through SDL2_mixer; headless
// runs use a silent backend that still knows every clip's length, so timing is the same.
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <memory>
#include <string>

namespace sg {

class AudioClips {
  public:
    // Clip lengths from the generated sound index (assets/sounds.json).
    static void loadIndex(const std::string& assetDir);
    static float length(const std::string& clip); // 0 for an unknown clip
    static bool exists(const std::string& clip);
    static void setLength(const std::string& clip, float seconds); // tests
};

class AudioSource;

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual void play(AudioSource& src, const std::string& clip, bool oneShot) = 0;
    virtual void stop(AudioSource& src) = 0;
    // Sounds asked for since the last update start here, at the volume their source has by
    // then: a sound set up over several calls in one frame never sounds half set up.
    virtual void update() {}
    // The player's volume for sources whose volume does not carry it already.
    virtual float masterVolume() const { return volume_; }
    virtual void setMasterVolume(float v) { volume_ = v; }
    static AudioBackend& current();
    static void set(std::unique_ptr<AudioBackend> b);

  protected:
    float volume_ = 1;
};

class AudioSource final : public Component {
  public:
    std::string clip;
    float volume = 1;
    float pitch = 1;
    float spatialBlend = 0;
    int priority = 128;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;
    static void describe(TypeBuilder<AudioSource>& t);

    void play();
    void playOneShot(const std::string& c, float volumeScale = 1);
    void stop();
    bool isPlaying() const;
    float clipLength() const { return AudioClips::length(clip); }
    float time() const; // seconds into the clip

    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

    // The volume already carries the player's setting (an AudioControl sets it so): the
    // backend's master volume leaves it alone. Not authoring data.
    bool settingApplied = false;

    // Backend side.
    double startedAt = -1; // unscaled time at which the clip started
    int channel = -1;
};

} // namespace sg
