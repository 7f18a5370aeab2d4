#pragma once
// Sound synthesis building blocks: oscillators, envelopes, filters and a formant voice.
#include "Rng.h"

#include <vector>

namespace sg::art {

using Samples = std::vector<float>;

constexpr int kSampleRate = 22050;

inline int samplesFor(float seconds) {
    return static_cast<int>(seconds * kSampleRate + 0.5f);
}

// Periodic waves of phase p (in cycles).
float sine(double p);
float square(double p, float duty = 0.5f);
float saw(double p);
float triangle(double p);

// Attack-decay-sustain-release amplitude at time t of a note held for `hold` seconds.
float adsr(float t, float a, float d, float s, float r, float hold);
// Exponential decay with the given time constant, after a short linear attack.
float decay(float t, float attack, float tau);

// RBJ biquad; the coefficients may be retuned every sample for sweeps.
class Biquad {
  public:
    enum class Type { LowPass, HighPass, BandPass };
    void set(Type type, float freq, float q);
    float process(float x);

  private:
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// One-pole low pass, cheap smoothing for noise.
class OnePole {
  public:
    void set(float freq);
    float process(float x) { return y_ += k_ * (x - y_); }

  private:
    float k_ = 1, y_ = 0;
};

// Mixes src into dst starting at sample `at`, growing dst when needed.
void mixInto(Samples& dst, const Samples& src, int at, float gain = 1.0f);
// Scales so that the loudest sample has magnitude `peak`.
void normalize(Samples& s, float peak);
// Short fades at both ends so no sound starts or stops with a click.
void fadeEdges(Samples& s, float inSeconds, float outSeconds);
// Soft clipping for grit.
void saturate(Samples& s, float drive);

// A voice: glottal pulse train through formant filters, for cries and groans.
struct VoiceParams {
    float duration = 0.5f;
    float pitchStart = 120, pitchEnd = 100; // Hz
    float jitter = 0.02f;                   // random pitch wobble, share of the pitch
    float vibratoHz = 5, vibratoDepth = 0.02f;
    float formant1 = 700, formant2 = 1200, formant3 = 2500;
    float formantShift = 1.0f; // scales all formants (female voices sit higher)
    float breath = 0.15f;      // noise mixed into the source
    float attack = 0.03f, release = 0.2f;
    float growl = 0; // amplitude modulation depth at 30 Hz, for zombies
};
Samples voice(const VoiceParams& p, Rng& rng);

} // namespace sg::art
