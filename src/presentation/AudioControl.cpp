#include "presentation/AudioControl.h"

#include "platform/Audio.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "settings/GameSetting.h"

namespace sg {

void AudioControl::describe(TypeBuilder<AudioControl>& t) {
    t.field("VolumeRange", &AudioControl::VolumeRange, kVolume)
        // y 0: the range is not used.
        .rule("VolumeRange",
              [](const AudioControl& c) {
                  return c.VolumeRange.y == 0 ? std::string() : minNotAboveMax(c.VolumeRange);
              })
        .field("PitchRange", &AudioControl::PitchRange, kNonNegative)
        .rule("PitchRange",
              [](const AudioControl& c) {
                  return c.PitchRange.y == 0 ? std::string() : minNotAboveMax(c.PitchRange);
              })
        .field("RandomTimeToPlay", &AudioControl::RandomTimeToPlay, kNonNegative)
        .rule("RandomTimeToPlay",
              [](const AudioControl& c) {
                  return c.RandomTimeToPlay.y == 0 ? std::string()
                                                   : minNotAboveMax(c.RandomTimeToPlay);
              })
        .field("DestroyByPlayEnd", &AudioControl::DestroyByPlayEnd)
        .field("VolDownSpeed", &AudioControl::VolDownSpeed, kNonNegative)
        .field("AudioClipList", &AudioControl::AudioClipList)
        .op("SlowUpdate", &AudioControl::SlowUpdate);
}

// The player's volume, read each time a volume is set: the slider is heard while it moves.
float AudioControl::settingVolume() {
    return GameSetting::volume();
}

// The index fits the list only if the integer range excludes its upper end. With no list, the
// source's own clip is used.
std::string AudioControl::pickClip() const {
    if (!AudioClipList.empty())
        return AudioClipList[size_t(Random::range(0, int(AudioClipList.size())))];
    AudioSource* s = source.get();
    return s ? s->clip : std::string();
}

void AudioControl::onCreated() {
    // The source, made just before, has asked for its play-on-awake sound. That sound waits for
    // this component's start, which chooses its clip and volume: so it is heard once, and
    // never at the authored volume when the player turned the sound down.
    source = get<AudioSource>();
    AudioSource* s = source.get();
    if (!s) return;
    capture(*s);
    if (s->playOnAwake) s->stop();
}

void AudioControl::capture(AudioSource& s) {
    volume = s.volume;
    s.settingApplied = true;
    s.volume = volume * settingVolume();
    captured = true;
}

void AudioControl::onStart() {
    source = get<AudioSource>();
    AudioSource* s = source.get();
    if (s && !captured) capture(*s); // a source added after this component
    if (s && !AudioClipList.empty())
        s->clip = AudioClipList[size_t(Random::range(0, int(AudioClipList.size())))];
    SetVolume();
    nextTime = Time::time() + Random::range(RandomTimeToPlay.x, RandomTimeToPlay.y);
    // The source's own play, looping if it loops: a one-shot on top of it would sound twice.
    // It takes the draws a one-shot would (volume, pitch, clip), so the shared random sequence
    // runs as before.
    if (s && s->playOnAwake) {
        SetVolume();
        s->clip = pickClip();
        s->play();
    }
    invokeRepeating("SlowUpdate", 0.1f, 0.1f);
    started = true;
}

void AudioControl::SetVolume() {
    AudioSource* s = source.get();
    if (!s) return;
    // With a range of (0.5, 0.8), a draw of 0.6 and a setting of 0.5, the source gets 0.3.
    float v = VolumeRange.y != 0 ? Random::range(VolumeRange.x, VolumeRange.y) : volume;
    s->volume = v * settingVolume();
    if (PitchRange.y != 0) s->pitch = Random::range(PitchRange.x, PitchRange.y);
}

void AudioControl::PlayOneShot() {
    SetVolume();
    if (AudioSource* s = source.get()) s->playOneShot(pickClip());
}

void AudioControl::onFrame() {
    AudioSource* s = source.get();
    if (!s) return;
    // Only a fixed volume is refreshed here; one drawn from a range holds until the next
    // SetVolume().
    if (VolumeRange.y == 0) s->volume = volume * settingVolume();
    if (DestroyByPlayEnd && !s->isPlaying()) {
        entity().destroy();
        return;
    }
    if (RandomTimeToPlay.y != 0 && nextTime < Time::time()) {
        // The next replay is scheduled before this one plays, so a due time triggers one play.
        nextTime = Time::time() + Random::range(RandomTimeToPlay.x, RandomTimeToPlay.y);
        PlayOneShot();
    }
}

// VolDownSpeed is taken off per tick of the 0.1 s timer, not per second.
void AudioControl::SlowUpdate() {
    AudioSource* s = source.get();
    if (s && VolDownSpeed > 0 && s->volume > 0) s->volume -= VolDownSpeed;
}

void AudioControl::PlayNew() {
    if (!started) source = get<AudioSource>();
    AudioSource* own = source.get();
    Entity e = Scene::current().createEntity("AudioObject");
    e.setPosition(entity().position());
    std::string clip = pickClip();
    AudioSource* s = e.add<AudioSource>();
    as_new = s;
    s->clip = clip;
    s->playOnAwake = true;
    s->settingApplied = true;
    float v = VolumeRange.y != 0 ? Random::range(VolumeRange.x, VolumeRange.y) : volume;
    s->volume = v * settingVolume();
    if (PitchRange.y != 0) s->pitch = Random::range(PitchRange.x, PitchRange.y);
    if (own) s->spatialBlend = own->spatialBlend;
    s->priority = Random::range(0, 256);
    s->play();
    ++VoicesCreated;
    e.destroy(AudioClips::length(clip));
}

} // namespace sg
