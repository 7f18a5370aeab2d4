/*
 * Plays the game's sounds through SDL_mixer: open() starts the device and returns a backend that
 * reads WAVs on first use, converts them per pitch and shares out a fixed set of channels. play()
 * only queues; update() clears finished channels, refreshes loudness and then starts what was
 * queued. Gains cross to the mixing thread in atomics. There applyGain() scales each channel down
 * to leave headroom, and afterMix() scales the sum up again through the limiter.
 */
#include "platform/sdl/MixerAudio.h"

#include "platform/Rendering.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/base/Log.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <set>

namespace sg {

// Returns the channel for a new sound, or -1 if it must be dropped. A smaller number is more
// important. The first free channel wins; otherwise the least important one gives way, the oldest
// among equals. Take busy channels of priority 100, 200 and 200, started at 3, 5 and 4, and a new
// sound of 128: channel 0 is passed over, and channel 2 beats channel 1 by age.
int MixerAudio::chooseChannel(const std::vector<ChannelUse>& channels, int priority) {
    int victim = -1;
    for (int i = 0; i < int(channels.size()); ++i) {
        const ChannelUse& c = channels[size_t(i)];
        if (!c.busy) return i;
        if (c.priority < priority) continue; // more important than the new sound
        if (victim < 0) {
            victim = i;
            continue;
        }
        const ChannelUse& v = channels[size_t(victim)];
        if (c.priority > v.priority || (c.priority == v.priority && c.startedAt < v.startedAt))
            victim = i;
    }
    return victim;
}

// Rounds the pitch to fiftieths, so that close pitches share one converted chunk. 1.0 gives 50 and
// 1.3 gives 65; the clamp keeps steps between 13 and 200.
int MixerAudio::pitchStep(float pitch) {
    // Written as a negation so that NaN, which fails every comparison, becomes 1 just as zero and
    // negative pitches do.
    if (!(pitch > 0)) pitch = 1;
    return int(std::lround(clampf(pitch, 0.25f, 4.0f) * 50.0f));
}

float MixerAudio::Limiter::process(float left, float right, float& outLeft, float& outRight) {
    // The louder side sets one gain for both, so limiting does not shift the sound to the left or
    // right. A peak at twice the ceiling gives a want of 0.5.
    const float peak = std::max(std::fabs(left), std::fabs(right));
    const float want = peak > kCeiling ? kCeiling / peak : 1.0f;
    // At once down to what keeps this frame under the ceiling, slowly back up.
    gain = want < gain ? want : gain + (1.0f - gain) * kRelease;
    // The slow rise may step past want when the two are close; the cap keeps this frame under the
    // ceiling.
    if (gain > want) gain = want;
    outLeft = left * gain;
    outRight = right * gain;
    return gain;
}

namespace {

// Set by the game thread, read by the mixing thread: each channel's loudness.
std::atomic<float>& channelGain(int ch) {
    static std::array<std::atomic<float>, MixerAudio::kChannels> g{};
    return g[size_t(ch)];
}
// Added to by the mixing thread and emptied with exchange(0) by the game thread, so no count is
// lost between reading and resetting.
std::atomic<int> clippedSince_{0};
// Plain rather than atomic: open() writes it before it installs afterMix() and before a sound
// starts, and the callbacks only read it.
Uint16 deviceFormat = AUDIO_F32SYS;

// On a channel's samples before they are mixed: its volume, with the mix's headroom.
void applyGain(int ch, void* stream, int len, void*) {
    // Read once per buffer, so a changed volume takes effect from the next buffer on.
    const float g = channelGain(ch).load(std::memory_order_relaxed);
    if (deviceFormat == AUDIO_F32SYS) {
        auto* x = static_cast<float*>(stream);
        for (int i = 0, n = len / int(sizeof(float)); i < n; ++i)
            x[i] *= g;
    } else {
        auto* x = static_cast<Sint16*>(stream);
        for (int i = 0, n = len / int(sizeof(Sint16)); i < n; ++i)
            x[i] = Sint16(std::lround(float(x[i]) * g));
    }
}

// On the whole mix: back to full loudness, held under the ceiling by the limiter. A sample the
// mix itself had to cut (the headroom was not enough) is counted.
void afterMix(void* limiter, Uint8* stream, int len) {
    auto& lim = *static_cast<MixerAudio::Limiter*>(limiter);
    const float makeUp = 1.0f / MixerAudio::kHeadroom;
    int clipped = 0;
    if (deviceFormat == AUDIO_F32SYS) {
        auto* x = reinterpret_cast<float*>(stream);
        // len is in bytes and the samples alternate left and right: 8192 bytes are 2048 floats, or
        // 1024 pairs.
        for (int i = 0, n = len / int(sizeof(float)) / 2; i < n; ++i) {
            float& l = x[2 * i];
            float& r = x[2 * i + 1];
            // Counted before the limiter changes the samples, each side for itself.
            clipped += (std::fabs(l) >= 1.0f) + (std::fabs(r) >= 1.0f);
            lim.process(l * makeUp, r * makeUp, l, r);
        }
    } else {
        auto* x = reinterpret_cast<Sint16*>(stream);
        for (int i = 0, n = len / int(sizeof(Sint16)) / 2; i < n; ++i) {
            Sint16& l = x[2 * i];
            Sint16& r = x[2 * i + 1];
            // A 16-bit sample cannot show how far the mix went over, so one that sits at either
            // limit counts as cut.
            clipped += (l >= 32767 || l <= -32768) + (r >= 32767 || r <= -32768);
            float ol = 0, or_ = 0;
            lim.process(float(l) / 32768.0f * makeUp, float(r) / 32768.0f * makeUp, ol, or_);
            // Scaled by 32767, not the 32768 used on the way in, because an output of 1.0 would
            // otherwise not fit a Sint16.
            l = Sint16(std::lround(ol * 32767.0f));
            r = Sint16(std::lround(or_ * 32767.0f));
        }
    }
    if (clipped) clippedSince_.fetch_add(clipped, std::memory_order_relaxed);
}

struct Clip {
    // Set at the first attempt, good or bad, so a missing file is not looked for again at each
    // play.
    bool tried = false;
    SDL_AudioSpec wavFormat{};
    // Kept as long as the backend lives, because each new pitch step is converted from it.
    Uint8* data = nullptr; // the WAV as read
    Uint32 length = 0;
    // A null entry records a failed conversion, which is then not tried again.
    std::map<int, Mix_Chunk*> chunks; // by pitch step, converted to the device format
};

struct Channel {
    ComponentId owner;
    int priority = 128;
    double startedAt = 0;
};

class MixerBackend final : public AudioBackend {
  public:
    MixerBackend(std::string dir, int freq, Uint16 format, int channels)
        : dir_(std::move(dir)), freq_(freq), format_(format), outChannels_(channels),
          channels_(MixerAudio::kChannels) {
        loadIndex();
    }
    ~MixerBackend() override {
        // The hook comes off first, so the mixing thread no longer adds to the counter when it is
        // read for the last time. Channels are halted before the chunks they play from are freed,
        // and the device closes at the end.
        Mix_SetPostMix(nullptr, nullptr);
        clipped_ += clippedSince_.exchange(0);
        if (clipped_ > 0) log::info("audio: {} samples clipped in the mix", clipped_);
        Mix_HaltChannel(-1);
        for (auto& [name, c] : clips_) {
            for (auto& [step, ch] : c.chunks)
                Mix_FreeChunk(ch);
            if (c.data) SDL_FreeWAV(c.data);
        }
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void play(AudioSource& src, const std::string& clip, bool oneShot) override {
        // Timing follows the clip table as in headless runs, sound or no sound.
        src.startedAt = double(Time::unscaledTime());
        // A plain play() replaces the source's own clip, whether playing or queued, but spares its
        // one-shots. A one-shot replaces nothing.
        if (!oneShot) {
            stopOwned(src.id(), true);
            dropPending(src.id(), true);
        }
        pending_.push_back({src.id(), clip, oneShot});
    }

    void stop(AudioSource& src) override {
        // Unlike a new play(), this cuts the source's one-shots too.
        stopOwned(src.id(), false);
        dropPending(src.id(), false);
        src.channel = -1;
        src.startedAt = -1;
    }

    void update() override {
        Scene& scene = Scene::current();
        for (size_t i = 0; i < channels_.size(); ++i) {
            Channel& c = channels_[i];
            if (c.owner.isNull()) continue;
            if (!Mix_Playing(int(i))) {
                c = {};
                continue;
            }
            // A sound ends with its source.
            auto* src = dynamic_cast<AudioSource*>(scene.resolve(c.owner));
            if (!src || !src->alive()) {
                Mix_HaltChannel(int(i));
                c = {};
                continue;
            }
            gain(int(i), *src);
        }
        std::vector<Pending> starts;
        // Each request gets one try: a sound that finds no channel is not queued again.
        starts.swap(pending_);
        for (const Pending& p : starts)
            if (auto* src = dynamic_cast<AudioSource*>(scene.resolve(p.owner)); src && src->alive())
                start(*src, p.clip, p.oneShot);
        clipped_ += clippedSince_.exchange(0);
    }

    // Heard from the next update on.
    void setMasterVolume(float v) override { volume_ = clampf(v, 0, 1); }

  private:
    struct Pending {
        ComponentId owner;
        std::string clip;
        bool oneShot = false;
    };

    void start(AudioSource& src, const std::string& clip, bool oneShot) {
        Mix_Chunk* chunk = chunkFor(clip, src.pitch);
        if (!chunk) return;
        std::vector<MixerAudio::ChannelUse> use(channels_.size());
        // The mixer is asked afresh for each sound, since an earlier start in the same update may
        // have taken a channel.
        for (size_t i = 0; i < channels_.size(); ++i)
            use[i] = {Mix_Playing(int(i)) != 0, channels_[i].priority, channels_[i].startedAt};
        int ch = MixerAudio::chooseChannel(use, src.priority);
        if (ch < 0) {
            log::debug("audio: every channel is busy with more important sounds; {} dropped", clip);
            return;
        }
        // Halting a channel removes its effects: the gain goes on again before it plays.
        Mix_HaltChannel(ch);
        channels_[size_t(ch)] = {src.id(), src.priority, src.startedAt};
        // Stored before playing, or the first buffer could go out at the loudness of the channel's
        // last sound.
        gain(ch, src);
        Mix_RegisterEffect(ch, applyGain, nullptr, nullptr);
        pan(ch, src);
        // -1 repeats without end and 0 plays once; a one-shot plays once even if its source loops.
        if (Mix_PlayChannel(ch, chunk, src.loop && !oneShot ? -1 : 0) < 0) {
            log::debug("audio: cannot play {}: {}", clip, Mix_GetError());
            channels_[size_t(ch)] = {};
            return;
        }
        // Only the source's own clip is noted, which lets stopOwned() tell it from one-shots.
        if (!oneShot) src.channel = ch;
    }

    void dropPending(ComponentId id, bool keepOneShots) {
        std::erase_if(pending_, [&](const Pending& p) {
            return p.owner == id && !(keepOneShots && p.oneShot);
        });
    }

    // The channel's loudness, 0 to 1 before the mix's headroom.
    void gain(int ch, const AudioSource& s) {
        // The master volume is left out for a source marked settingApplied. Otherwise a volume of
        // 0.8 under a master of 0.5 gives 0.4, before the headroom.
        float v = s.mute ? 0.0f : s.volume * (s.settingApplied ? 1.0f : volume_);
        channelGain(ch).store(clampf(v, 0, 1) * MixerAudio::kHeadroom);
    }

    // Sounds placed in the world lean to the side of the screen they come from.
    void pan(int ch, const AudioSource& s) {
        Camera* cam = Camera::main();
        float blend = clampf(s.spatialBlend, 0, 1);
        if (!cam || blend <= 0) {
            Mix_SetPanning(ch, 255, 255);
            return;
        }
        // Half the visible width in world units: size 9 on a 1600x900 screen gives 16. A source 4
        // units to the right, fully blended, has a side of 0.25, so the left drops to 191 and the
        // right stays at 255. This is worked out once, as the sound starts.
        float half = cam->orthographicSize * float(Screen::width()) / float(Screen::height());
        float dx = s.entity().position().x - cam->entity().position().x;
        float side = clampf(half > 0 ? dx / half : 0, -1, 1) * blend;
        Mix_SetPanning(ch, Uint8(std::lround(255 * clampf(1 - side, 0, 1))),
                       Uint8(std::lround(255 * clampf(1 + side, 0, 1))));
    }

    void stopOwned(ComponentId id, bool keepOneShots) {
        for (size_t i = 0; i < channels_.size(); ++i) {
            if (!(channels_[i].owner == id)) continue;
            if (keepOneShots) {
                // Only the source's own clip gives way to its next play().
                auto* src = dynamic_cast<AudioSource*>(Scene::current().resolve(id));
                if (!src || src->channel != int(i)) continue;
            }
            Mix_HaltChannel(int(i));
            channels_[i] = {};
        }
    }

    void loadIndex() {
        std::ifstream in(dir_ + "/sounds.json");
        if (!in) {
            log::warn("audio: no sound index in {}; the game plays silently", dir_);
            return;
        }
        try {
            auto j = nlohmann::json::parse(in);
            // The entries may sit under a "sounds" key or form the top level themselves.
            const auto& list = j.contains("sounds") ? j["sounds"] : j;
            for (auto it = list.begin(); it != list.end(); ++it)
                if (it.value().is_object() && it.value().contains("file"))
                    files_[it.key()] = it.value()["file"].get<std::string>();
        } catch (const std::exception& e) {
            // Entries read before the error stay in files_ and can still be played.
            log::warn("audio: sound index unreadable: {}", e.what());
        }
    }

    Mix_Chunk* chunkFor(const std::string& name, float pitch) {
        Clip& c = clips_[name];
        if (!c.tried) {
            c.tried = true;
            auto f = files_.find(name);
            if (f == files_.end()) {
                if (warned_.insert(name).second)
                    log::warn("audio: clip \"{}\" is not in the sound index", name);
            } else {
                std::string path = dir_ + "/" + f->second;
                if (!SDL_LoadWAV(path.c_str(), &c.wavFormat, &c.data, &c.length))
                    log::warn("audio: cannot read {}: {}", path, SDL_GetError());
            }
        }
        if (!c.data) return nullptr;
        int step = MixerAudio::pitchStep(pitch);
        auto it = c.chunks.find(step);
        if (it != c.chunks.end()) return it->second;
        // Playing the samples as if they were recorded at rate x pitch resamples them to the
        // pitch: higher and shorter, or lower and longer.
        SDL_AudioCVT cvt;
        // A 44100 Hz clip at pitch 1.5 has step 75 and is declared as 66150 Hz. Converted for a
        // 44100 Hz device it keeps two thirds of its samples, so it sounds higher and ends sooner.
        int srcRate = int(std::lround(double(c.wavFormat.freq) * step / 50.0));
        Mix_Chunk* chunk = nullptr;
        if (SDL_BuildAudioCVT(&cvt, c.wavFormat.format, c.wavFormat.channels, srcRate, format_,
                              Uint8(outChannels_), freq_) >= 0) {
            cvt.len = int(c.length);
            // SDL converts in place, and len_mult says how much larger than the input the buffer
            // must be for that.
            cvt.buf = static_cast<Uint8*>(SDL_malloc(size_t(cvt.len) * size_t(cvt.len_mult)));
            if (cvt.buf) {
                std::memcpy(cvt.buf, c.data, c.length);
                if (SDL_ConvertAudio(&cvt) == 0) {
                    chunk = Mix_QuickLoad_RAW(cvt.buf, Uint32(cvt.len_cvt));
                    if (chunk) chunk->allocated = 1; // the chunk frees the buffer
                }
                // Without a chunk nobody else owns the buffer; with one, Mix_FreeChunk() releases
                // it.
                if (!chunk) SDL_free(cvt.buf);
            }
        }
        if (!chunk) log::warn("audio: cannot convert {}: {}", name, SDL_GetError());
        c.chunks[step] = chunk;
        return chunk;
    }

    std::string dir_;
    int freq_;
    Uint16 format_;
    int outChannels_;
    std::vector<Channel> channels_;
    std::vector<Pending> pending_;
    long long clipped_ = 0;
    std::map<std::string, std::string> files_;
    std::map<std::string, Clip> clips_;
    std::set<std::string> warned_;
};

} // namespace

// On failure returns null with the reason in why, and gives back the audio subsystem if it had
// been started.
std::unique_ptr<AudioBackend> MixerAudio::open(const std::string& assetDir, std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = std::string("no audio system: ") + SDL_GetError();
        return nullptr;
    }
    // Mixed in floats; SDL converts to what the device takes.
    if (Mix_OpenAudioDevice(44100, AUDIO_F32SYS, 2, 1024, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) != 0) {
        why = std::string("no audio device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // The device may run at another rate than the one asked for, so clips are converted to what is
    // reported here.
    Mix_QuerySpec(&freq, &format, &channels);
    Mix_AllocateChannels(kChannels);
    deviceFormat = format;
    auto b = std::make_unique<MixerBackend>(assetDir, freq, format, channels);
    // Static because the mixer keeps a bare pointer to it and uses it from the mixing thread.
    static Limiter limiter;
    // Reset before the hook goes in, so a gain pulled down in an earlier run does not carry over
    // and no other thread is using it yet.
    limiter = Limiter{};
    Mix_SetPostMix(afterMix, &limiter);
    return b;
}

} // namespace sg
