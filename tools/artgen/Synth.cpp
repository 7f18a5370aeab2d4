/*
 * Renders sound as float buffers at kSampleRate. Oscillators and envelopes are pure functions of
 * phase or time, while the filters carry state from sample to sample, so each independent signal
 * needs its own filter object. voice joins them: a saw with added noise runs through parallel band
 * passes and is shaped by an envelope. The buffer helpers mix, scale, fade or clip finished
 * samples in place.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace sg::art {

namespace {
constexpr double kTau = 6.283185307179586;
// Floor instead of truncation keeps negative phases in [0, 1): -0.25 gives 0.75. voice relies on
// this for its reversed saw.
double frac(double p) {
    return p - std::floor(p);
}
} // namespace

float sine(double p) {
    return static_cast<float>(std::sin(kTau * p));
}
float square(double p, float duty) {
    return frac(p) < duty ? 1.0f : -1.0f;
}
float saw(double p) {
    return static_cast<float>(2.0 * frac(p) - 1.0);
}
float triangle(double p) {
    double f = frac(p);
    return static_cast<float>(f < 0.5 ? 4.0 * f - 1.0 : 3.0 - 4.0 * f);
}

float adsr(float t, float a, float d, float s, float r, float hold) {
    if (t < 0) return 0;
    float level;
    if (t < a)
        level = t / a;
    else if (t < a + d)
        level = 1 - (1 - s) * (t - a) / d;
    else
        level = s;
    if (t > hold) {
        // Release starts from the level reached at hold, so a note let go early doesn't jump. With
        // a = 0.1 and hold = 0.05 it falls from 0.5, whatever the sustain level.
        float held = hold < a ? hold / a : (hold < a + d ? 1 - (1 - s) * (hold - a) / d : s);
        float k = 1 - (t - hold) / r;
        return k > 0 ? held * k : 0;
    }
    return level;
}

float decay(float t, float attack, float tau) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

void Biquad::set(Type type, float freq, float q) {
    // The upper limit, 9922.5 Hz, stays below half the sample rate.
    freq = std::clamp(freq, 10.0f, kSampleRate * 0.45f);
    float w = static_cast<float>(kTau) * freq / kSampleRate;
    float cw = std::cos(w), sw = std::sin(w), alpha = sw / (2 * q);
    float a0 = 1 + alpha;
    switch (type) {
    case Type::LowPass:
        b0_ = (1 - cw) / 2 / a0;
        b1_ = (1 - cw) / a0;
        b2_ = b0_;
        break;
    case Type::HighPass:
        b0_ = (1 + cw) / 2 / a0;
        b1_ = -(1 + cw) / a0;
        b2_ = b0_;
        break;
    case Type::BandPass:
        b0_ = alpha / a0;
        b1_ = 0;
        b2_ = -alpha / a0;
        break;
    }
    // The coefficients are all divided by a0, which spares process a division. The sample history
    // is left alone, so a sweep can retune without restarting the filter.
    a1_ = -2 * cw / a0;
    a2_ = (1 - alpha) / a0;
}

float Biquad::process(float x) {
    float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

void OnePole::set(float freq) {
    k_ = 1.0f - std::exp(-static_cast<float>(kTau) * freq / kSampleRate);
}

void mixInto(Samples& dst, const Samples& src, int at, float gain) {
    if (at < 0) return;
    if (dst.size() < static_cast<size_t>(at) + src.size()) dst.resize(at + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i)
        dst[at + i] += src[i] * gain;
}

void normalize(Samples& s, float peak) {
    float m = 0;
    for (float v : s)
        m = std::max(m, std::abs(v));
    // Silence is left as it is, since the gain would divide by zero.
    if (m < 1e-9f) return;
    for (float& v : s)
        v *= peak / m;
}

void fadeEdges(Samples& s, float inSeconds, float outSeconds) {
    int in = std::min<int>(samplesFor(inSeconds), static_cast<int>(s.size()));
    int out = std::min<int>(samplesFor(outSeconds), static_cast<int>(s.size()));
    for (int i = 0; i < in; ++i)
        s[i] *= static_cast<float>(i) / in;
    for (int i = 0; i < out; ++i)
        s[s.size() - 1 - i] *= static_cast<float>(i) / out;
}

void saturate(Samples& s, float drive) {
    // Dividing by tanh(drive) keeps full scale in place: an input of 1 comes out as 1.
    float norm = std::tanh(drive);
    for (float& v : s)
        v = std::tanh(v * drive) / norm;
}

Samples voice(const VoiceParams& p, Rng& rng) {
    const int n = samplesFor(p.duration);
    Samples out(static_cast<size_t>(n));
    Biquad f1, f2, f3;
    f1.set(Biquad::Type::BandPass, p.formant1 * p.formantShift, 6);
    f2.set(Biquad::Type::BandPass, p.formant2 * p.formantShift, 8);
    f3.set(Biquad::Type::BandPass, p.formant3 * p.formantShift, 10);
    OnePole jitterSmooth;
    jitterSmooth.set(8);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        float k = t / p.duration;
        // The 8 Hz low pass turns the noise into a slow drift but also makes it much weaker, hence
        // the gain of 6.
        float j = jitterSmooth.process(rng.range(-1.0f, 1.0f)) * 6;
        float f0 = (p.pitchStart + (p.pitchEnd - p.pitchStart) * k) *
                   (1 + p.jitter * j + p.vibratoDepth * sine(p.vibratoHz * t));
        // Adding up the pitch per sample keeps the wave continuous while f0 changes; f0 * t would
        // make the phase jump.
        phase += f0 / kSampleRate;
        // Falling saw, a rough glottal pulse; rich in harmonics for the formants to shape.
        float src = saw(-phase) * 0.8f + rng.range(-1.0f, 1.0f) * p.breath;
        float v = f1.process(src) * 1.0f + f2.process(src) * 0.6f + f3.process(src) * 0.25f;
        float env =
            std::min(1.0f, t / p.attack) * std::clamp((p.duration - t) / p.release, 0.0f, 1.0f);
        if (p.growl > 0) env *= 1 - p.growl * (0.5f + 0.5f * sine(30 * t));
        out[i] = v * env;
    }
    normalize(out, 0.8f);
    return out;
}

} // namespace sg::art
