/*
 * Synthesises the game's sound effects and two music loops from oscillators, filtered noise and a
 * formant voice, then writes them as WAV files with a JSON index. Small builders such as
 * noiseBurst, thump and bell return sample buffers, recipes like gunshot and groan layer them with
 * mixInto, and finish sets the final level. The music path instead renders note and drum lists
 * into a buffer of fixed length that wraps around. Randomness comes from generators seeded by
 * name, and sounds sharing one generator depend on the order of its draws, so inserting or
 * reordering draws changes the later sounds of that group.
 */
#include "Sounds.h"

#include "Wav.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

namespace sg::art {

namespace {

using BT = Biquad::Type;

// Equal temperament around MIDI note 69 at 440 Hz, with 12 notes per doubling: note 57 gives 440 /
// 2 = 220 Hz.
float noteHz(int midi) {
    return 440.0f * std::pow(2.0f, (midi - 69) / 12.0f);
}

// Filtered noise burst with a cutoff sweeping exponentially from f0 to f1.
Samples noiseBurst(float dur, float f0, float f1, float tau, BT type, float q, Rng& rng) {
    Samples s(static_cast<size_t>(samplesFor(dur)));
    Biquad f;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        // Equal time steps multiply the cutoff by equal ratios, so both ends must be above zero.
        // From 7000 to 700 Hz the halfway cutoff is about 2214 Hz, not 3850. The filter is retuned
        // for each sample but keeps its state, so the sweep has no steps.
        float fc = f0 * std::pow(f1 / f0, t / dur);
        f.set(type, fc, q);
        s[i] = f.process(rng.range(-1.0f, 1.0f)) * decay(t, 0.002f, tau);
    }
    return s;
}

// Sine with an exponential pitch drop: kicks, thumps and the body of shots.
Samples thump(float dur, float f0, float f1, float tau) {
    Samples s(static_cast<size_t>(samplesFor(dur)));
    // Phase is counted in cycles and summed sample by sample. With a moving pitch, frequency times
    // time would give the wrong pitch, and a float would lose precision as the sum grows.
    double ph = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        // The clamp holds the pitch at f1 if rounding of the buffer length puts a sample slightly
        // past dur.
        ph += f0 * std::pow(f1 / f0, std::min(1.0f, t / dur)) / kSampleRate;
        s[i] = sine(ph) * decay(t, 0.001f, tau);
    }
    return s;
}

// Inharmonic partials for bells and metal.
Samples bell(float dur, float f, const std::vector<float>& ratios, float tau) {
    Samples s(static_cast<size_t>(samplesFor(dur)));
    for (size_t k = 0; k < ratios.size(); ++k)
        for (size_t i = 0; i < s.size(); ++i) {
            float t = static_cast<float>(i) / kSampleRate;
            // Pitch is constant here, so the phase can come straight from time. Higher partials
            // start quieter and die sooner: the third one (k = 2) has a third of the level and tau
            // / 2.2.
            s[i] += sine(f * ratios[k] * t) * decay(t, 0.002f, tau / (1 + k * 0.6f)) / (1 + k);
        }
    return s;
}

// A short chiptune phrase: (midi note, length in steps) at a step length, square lead.
Samples blips(const std::vector<std::pair<int, int>>& notes, float step, float duty) {
    // Starts empty and is never sized here; its length comes from the notes mixed in.
    Samples s;
    int at = 0;
    for (auto [n, len] : notes) {
        float hold = step * len;
        // The extra 0.08 s leaves room for the 0.07 s release after the held part, so a note does
        // not end in a click.
        Samples note(static_cast<size_t>(samplesFor(hold + 0.08f)));
        double ph = 0;
        for (size_t i = 0; i < note.size(); ++i) {
            float t = static_cast<float>(i) / kSampleRate;
            ph += noteHz(n) / kSampleRate;
            note[i] = square(ph, duty) * adsr(t, 0.005f, 0.05f, 0.6f, 0.07f, hold) * 0.5f;
        }
        mixInto(s, note, at);
        // Advances by the held time alone, so the release tail of one note rings under the start
        // of the next.
        at += samplesFor(hold);
    }
    return s;
}

// Two low-pass stages: takes the fizz of saturation off voices.
void darken(Samples& s, float cutoff) {
    // Each filter carries its own state between samples, so the two stages need separate objects
    // even though their settings are equal.
    Biquad a, b;
    a.set(BT::LowPass, cutoff, 0.7f);
    b.set(BT::LowPass, cutoff, 0.7f);
    for (float& v : s)
        v = b.process(a.process(v));
}

// Levels first, then fades a few milliseconds at the edges so playback starts and stops without
// clicks. The buffer is taken by value, so the caller's copy is untouched. Recipes that mix more
// into a finished sound call it again, since the added layer changes the peak.
Samples finish(Samples s, float peak = 0.9f) {
    normalize(s, peak);
    fadeEdges(s, 0.001f, 0.01f);
    return s;
}

Samples gunshot(float dur, float crackHz, float bodyHz, float bodyTau, float noiseTau, float lowCut,
                Rng& rng) {
    // The crack is noise whose low-pass falls from crackHz to lowCut; the body is a thump that
    // drops to 35 % of bodyHz over the first 60 % of the duration.
    Samples s = noiseBurst(dur, crackHz, lowCut, noiseTau, BT::LowPass, 0.8f, rng);
    mixInto(s, thump(dur * 0.6f, bodyHz, bodyHz * 0.35f, bodyTau), 0, 1.2f);
    // A quiet, darker echo off the buildings.
    Samples echo = s;
    OnePole lp;
    lp.set(1200);
    for (float& v : echo)
        v = lp.process(v);
    // The echo was copied before this mix, so it holds the dry shot alone. It returns 70 ms later
    // at a quarter of the level, and saturating afterwards blends the layers.
    mixInto(s, echo, samplesFor(0.07f), 0.25f);
    saturate(s, 2.0f);
    return finish(s);
}

Samples explosion(Rng& rng) {
    Samples s = noiseBurst(1.8f, 2500, 120, 0.45f, BT::LowPass, 0.7f, rng);
    mixInto(s, thump(1.2f, 90, 28, 0.35f), 0, 1.6f);
    // Debris crackle.
    for (int k = 0; k < 24; ++k) {
        // Places 24 crackles between 0.05 and 0.95 s. Later ones are quieter: the gain falls from
        // about 0.24 at the earliest to about 0.01 at the latest.
        float at = 0.05f + rng.unit() * 0.9f;
        mixInto(s, noiseBurst(0.03f, 4000, 1500, 0.008f, BT::BandPass, 1.5f, rng), samplesFor(at),
                0.25f * (1 - at));
    }
    saturate(s, 2.5f);
    return finish(s, 0.95f);
}

Samples swing(float dur, float f0, float fmid, Rng& rng) {
    Samples s(static_cast<size_t>(samplesFor(dur)));
    Biquad f;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        float k = t / dur;
        // The centre frequency climbs from f0 to fmid at the middle and returns. With 500 and 2200
        // Hz it is about 1702 Hz a quarter of the way in. The squared sine below gives a loudness
        // that swells and fades with it.
        float fc = f0 + (fmid - f0) * std::sin(k * 3.14159f);
        f.set(BT::BandPass, fc, 2.5f);
        s[i] = f.process(rng.range(-1.0f, 1.0f)) * std::pow(std::sin(k * 3.14159f), 2.0f);
    }
    return finish(s, 0.7f);
}

Samples meleeHit(float bodyHz, float squelch, Rng& rng) {
    Samples s = thump(0.2f, bodyHz, bodyHz * 0.4f, 0.05f);
    mixInto(s, noiseBurst(0.08f, 2500, 600, 0.02f, BT::LowPass, 1, rng), 0, 0.8f);
    // With squelch 0 the wet layer is skipped and takes no random draws, so turning it on for one
    // hit also alters the sounds made after it from the same generator.
    if (squelch > 0)
        mixInto(s, noiseBurst(0.18f, 900, 300, 0.06f, BT::BandPass, 3, rng), samplesFor(0.01f),
                squelch);
    saturate(s, 1.8f);
    return finish(s, 0.85f);
}

Samples groan(float dur, float pitch, float endPitch, float f1, float f2, float growl, Rng& rng) {
    VoiceParams p;
    p.duration = dur;
    p.pitchStart = pitch;
    p.pitchEnd = endPitch;
    p.jitter = 0.06f;
    p.vibratoHz = 3.5f;
    p.vibratoDepth = 0.05f;
    p.formant1 = f1;
    p.formant2 = f2;
    p.formant3 = 2300;
    p.breath = 0.3f;
    p.attack = 0.15f;
    // The release scales with length, so a 2 s groan spends its last 0.8 s fading while a 0.3 s
    // one still has a body.
    p.release = dur * 0.4f;
    p.growl = growl;
    Samples s = voice(p, rng);
    saturate(s, 2.2f);
    darken(s, 2400);
    return finish(s, 0.8f);
}

Samples cry(float dur, float p0, float p1, float f1, float f2, float shift, Rng& rng) {
    VoiceParams p;
    p.duration = dur;
    p.pitchStart = p0;
    p.pitchEnd = p1;
    p.formant1 = f1;
    p.formant2 = f2;
    p.formantShift = shift;
    p.breath = 0.2f;
    p.attack = 0.015f;
    p.release = dur * 0.5f;
    p.vibratoDepth = 0.03f;
    p.vibratoHz = 7;
    Samples s = voice(p, rng);
    saturate(s, 1.5f);
    // The cutoff follows the formant shift so a higher voice keeps its brightness: a shift of 1.18
    // moves it from 4200 to 4956 Hz.
    darken(s, 4200 * shift);
    return finish(s, 0.8f);
}

// ---- Music ---------------------------------------------------------------------------------

struct Track {
    // Tracks are built by position below as wave, duty, gain, release, sustain, vibrato, so the
    // order of these fields matters. duty is read for the square wave alone, and vibrato is a
    // fraction of the pitch.
    enum class Wave { Square, Triangle, Saw } wave = Wave::Square;
    float duty = 0.5f, gain = 0.2f, release = 0.05f, sustain = 0.7f;
    float vibrato = 0;
};

struct Song {
    float bpm = 120;
    int stepsPerBeat = 4;
    int bars = 8;
    // A step is a sixteenth note at four steps per beat: 100 bpm gives 60 / 100 / 4 = 0.15 s.
    float stepSeconds() const { return 60.0f / bpm / stepsPerBeat; }
    // The 4 is beats per bar, so eight bars make 8 * 4 * 4 = 128 steps. This fixes the loop
    // length, and the note lists below are written against it.
    int steps() const { return bars * 4 * stepsPerBeat; }
};

// Renders notes (start step, length in steps, midi) into a loop buffer; tails that run past the
// end wrap to the start, so the file loops without a seam.
void renderNotes(Samples& loop, const Song& song, const Track& tr,
                 const std::vector<std::array<int, 3>>& notes) {
    const float step = song.stepSeconds();
    const int n = static_cast<int>(loop.size());
    for (const auto& nt : notes) {
        // Holding 92 % of the written length leaves a small gap, so repeated notes are heard as
        // separate strokes.
        float hold = nt[1] * step * 0.92f;
        int len = samplesFor(hold + tr.release);
        // The start is computed from the step number each time instead of summed up, so rounding
        // errors do not pile up across the loop.
        int at = samplesFor(nt[0] * step);
        double ph = 0;
        float hz = noteHz(nt[2]);
        for (int i = 0; i < len; ++i) {
            float t = static_cast<float>(i) / kSampleRate;
            // Vibrato waits 0.15 s, so short notes stay straight, then swings 5.5 times a second.
            // A depth of 0.012 moves the pitch by 1.2 % either way.
            float vib = tr.vibrato > 0 && t > 0.15f ? 1 + tr.vibrato * sine(5.5 * t) : 1;
            ph += hz * vib / kSampleRate;
            float w = tr.wave == Track::Wave::Square     ? square(ph, tr.duty)
                      : tr.wave == Track::Wave::Triangle ? triangle(ph)
                                                         : saw(ph);
            float e = adsr(t, 0.004f, 0.08f, tr.sustain, tr.release, hold);
            // The last menu melody note starts at 18.6 s and, with 0.552 s held and 0.15 s
            // release, ends near 19.3 s. The loop is 19.2 s long, so the final 0.1 s is added at
            // the start. The buffer must not be empty, as n is the divisor.
            loop[(at + i) % n] += w * e * tr.gain;
        }
    }
}

enum class Drum { Kick, Snare, Hat };

void renderDrums(Samples& loop, const Song& song, const std::vector<std::pair<int, Drum>>& hits,
                 Rng& rng) {
    const int n = static_cast<int>(loop.size());
    // Hits are rendered in list order. Snares and hats draw fresh noise each time, so no two are
    // identical, and changing the list order changes their noise. Kicks draw nothing.
    for (auto [stepAt, kind] : hits) {
        Samples h;
        switch (kind) {
        case Drum::Kick:
            h = thump(0.25f, 150, 45, 0.07f);
            break;
        case Drum::Snare: {
            h = noiseBurst(0.18f, 5000, 1500, 0.05f, BT::LowPass, 0.8f, rng);
            mixInto(h, thump(0.1f, 220, 150, 0.03f), 0, 0.5f);
            break;
        }
        case Drum::Hat:
            h = noiseBurst(0.05f, 9000, 7000, 0.012f, BT::HighPass, 0.8f, rng);
            break;
        }
        // Kept apart from the synthesis so the balance of the kit can be changed without altering
        // its tone: kick loudest, hat faintest.
        float g = kind == Drum::Kick ? 0.5f : (kind == Drum::Snare ? 0.28f : 0.12f);
        int at = samplesFor(stepAt * song.stepSeconds());
        // Wraps like renderNotes, so a hit on the last steps rings on into the first bar.
        for (size_t i = 0; i < h.size(); ++i)
            loop[(at + i) % n] += h[i] * g;
    }
}

// Chord roots and qualities per bar, as midi root and minor flag.
struct Chord {
    // A MIDI note. The minor flag selects a third of 3 semitones instead of 4 above it.
    int root;
    bool minor;
};

Samples menuMusic() {
    Song song{100, 4, 8};
    Samples loop(static_cast<size_t>(samplesFor(song.steps() * song.stepSeconds())));
    // A minor, slow and lonely: Am F C G | Am F E E.
    const Chord prog[8] = {{57, true}, {53, false}, {48, false}, {55, false},
                           {57, true}, {53, false}, {52, false}, {52, false}};
    std::vector<std::array<int, 3>> bass, pad, lead;
    for (int b = 0; b < 8; ++b) {
        // Sixteen steps per bar, so bar 2 begins at step 32.
        int s0 = b * 16;
        Chord c = prog[b];
        // The bass plays the root an octave down, then its fifth at half bar; six of eight steps
        // each leave a rest between them.
        bass.push_back({s0, 6, c.root - 12});
        bass.push_back({s0 + 8, 6, c.root - 12 + 7});
        int third = c.minor ? 3 : 4;
        if (b == 7) third = 4; // the E major turnaround
        for (int k = 0; k < 8; ++k) {
            // Indexes into iv, where 3 is the octave. For A minor on 57 the bar runs 57, 60, 64,
            // 60, 57, 60, 64, 69, and eight notes of two steps fill it.
            static const int arp[8] = {0, 1, 2, 1, 0, 1, 2, 3};
            int iv[4] = {0, third, 7, 12};
            pad.push_back({s0 + k * 2, 2, c.root + iv[arp[k]]});
        }
    }
    // Melody: (step, length, note).
    const int mel[][3] = {{0, 6, 76},   {6, 2, 74},    {8, 8, 72},  {16, 6, 72}, {22, 2, 71},
                          {24, 8, 69},  {32, 4, 67},   {36, 4, 69}, {40, 8, 72}, {48, 6, 71},
                          {54, 2, 72},  {56, 8, 74},   {64, 6, 76}, {70, 2, 77}, {72, 8, 76},
                          {80, 4, 74},  {84, 4, 72},   {88, 8, 69}, {96, 6, 71}, {102, 2, 72},
                          {104, 8, 71}, {112, 12, 68}, {124, 4, 71}};
    for (const auto& m : mel)
        lead.push_back({m[0], m[1], m[2]});
    renderNotes(loop, song, {Track::Wave::Triangle, 0.5f, 0.32f, 0.08f, 0.8f, 0}, bass);
    renderNotes(loop, song, {Track::Wave::Square, 0.125f, 0.07f, 0.1f, 0.5f, 0}, pad);
    renderNotes(loop, song, {Track::Wave::Square, 0.25f, 0.13f, 0.15f, 0.7f, 0.012f}, lead);
    Rng rng(seedOf("music/menu"));
    std::vector<std::pair<int, Drum>> drums;
    for (int b = 0; b < 8; ++b) {
        drums.push_back({b * 16, Drum::Kick});
        // Each bar has kicks on steps 0 and 10, the snare on 8, and hats on 2, 6, 10 and 14
        // between the beats.
        drums.push_back({b * 16 + 10, Drum::Kick});
        for (int k = 0; k < 4; ++k)
            drums.push_back({b * 16 + k * 4 + 2, Drum::Hat});
        drums.push_back({b * 16 + 8, Drum::Snare});
    }
    renderDrums(loop, song, drums, rng);
    // Levelled without finish, because fading the edges would leave an audible dip each time the
    // loop comes round.
    normalize(loop, 0.8f);
    return loop;
}

// Built like menuMusic but at 138 bpm, where a step lasts about 0.109 s and the 128 steps about
// 13.9 s.
Samples levelMusic() {
    Song song{138, 4, 8};
    Samples loop(static_cast<size_t>(samplesFor(song.steps() * song.stepSeconds())));
    // D minor, driving: Dm Dm Bb C | Dm Dm Bb A.
    const Chord prog[8] = {{50, true}, {50, true}, {46, false}, {48, false},
                           {50, true}, {50, true}, {46, false}, {45, false}};
    std::vector<std::array<int, 3>> bass, arp, lead;
    for (int b = 0; b < 8; ++b) {
        int s0 = b * 16;
        Chord c = prog[b];
        // Pumping eighth-note bass with an octave jump.
        for (int k = 0; k < 8; ++k)
            bass.push_back({s0 + k * 2, 2, c.root - 12 + (k % 2 ? 12 : 0)});
        int third = c.minor ? 3 : 4;
        for (int k = 0; k < 16; ++k) {
            static const int pat[4] = {0, 7, 12, 7};
            int iv = pat[k % 4];
            // In the second half of each eight-step group the fifth is replaced by the third an
            // octave up. For D minor the offsets run 0, 7, 12, 7 and then 0, 15, 12, 15, so the
            // chord's quality is heard in the arpeggio too.
            if (k % 8 >= 4) iv = iv == 7 ? third + 12 : iv;
            arp.push_back({s0 + k, 1, c.root + 12 + iv});
        }
    }
    const int mel[][3] = {{0, 3, 74},   {3, 3, 72},   {6, 2, 74},   {8, 4, 77},   {12, 4, 76},
                          {16, 3, 74},  {19, 3, 72},  {22, 2, 69},  {24, 8, 74},  {32, 3, 70},
                          {35, 3, 72},  {38, 2, 74},  {40, 4, 77},  {44, 4, 79},  {48, 8, 76},
                          {56, 8, 72},  {64, 3, 74},  {67, 3, 72},  {70, 2, 74},  {72, 4, 81},
                          {76, 4, 79},  {80, 3, 77},  {83, 3, 76},  {86, 2, 74},  {88, 8, 77},
                          {96, 3, 82},  {99, 3, 81},  {102, 2, 79}, {104, 4, 77}, {108, 4, 74},
                          {112, 8, 73}, {120, 4, 76}, {124, 4, 69}};
    for (const auto& m : mel)
        lead.push_back({m[0], m[1], m[2]});
    renderNotes(loop, song, {Track::Wave::Triangle, 0.5f, 0.34f, 0.03f, 0.9f, 0}, bass);
    renderNotes(loop, song, {Track::Wave::Square, 0.125f, 0.055f, 0.03f, 0.4f, 0}, arp);
    renderNotes(loop, song, {Track::Wave::Square, 0.5f, 0.11f, 0.06f, 0.75f, 0.01f}, lead);
    Rng rng(seedOf("music/level"));
    std::vector<std::pair<int, Drum>> drums;
    for (int b = 0; b < 8; ++b) {
        for (int k : {0, 6, 8, 11})
            drums.push_back({b * 16 + k, Drum::Kick});
        drums.push_back({b * 16 + 4, Drum::Snare});
        drums.push_back({b * 16 + 12, Drum::Snare});
        for (int k = 0; k < 8; ++k)
            drums.push_back({b * 16 + k * 2 + 1, Drum::Hat});
        // Three extra snares on steps 125 to 127 join the regular one on 124 into a fill that
        // leads back to the start of the loop.
        if (b == 7)
            for (int k : {13, 14, 15})
                drums.push_back({b * 16 + k, Drum::Snare});
    }
    renderDrums(loop, song, drums, rng);
    // No edge fade here either, to keep the seam inaudible.
    normalize(loop, 0.8f);
    return loop;
}

} // namespace

// Flattens the name into a single file name: "sfx/door" becomes "sfx_door.wav". Names that differ
// merely in a slash against an underscore would share one file.
std::string soundFileName(const std::string& name) {
    std::string f = name;
    std::replace(f.begin(), f.end(), '/', '_');
    return f + ".wav";
}

// Builds the whole catalogue in a fixed order, the two music loops last. The braces give each
// group its own generator, so editing one group leaves the noise of the others alone.
std::vector<Sound> makeSounds() {
    std::vector<Sound> out;
    auto add = [&](const std::string& name, Samples s, bool loop = false) {
        out.push_back({name, std::move(s), loop});
    };
    // Seeds from the short group name given here, not from the full "sfx/..." name, so changing
    // this string changes how the whole group sounds.
    auto rng = [](const char* name) { return Rng(seedOf(name)); };

    {
        Rng r = rng("shot_pistol");
        add("sfx/shot_pistol", gunshot(0.35f, 7000, 180, 0.04f, 0.06f, 700, r));
    }
    {
        Rng r = rng("shot_shotgun");
        add("sfx/shot_shotgun", gunshot(0.7f, 5000, 110, 0.08f, 0.14f, 300, r));
    }
    {
        Rng r = rng("shot_rifle");
        add("sfx/shot_rifle", gunshot(0.55f, 9000, 150, 0.05f, 0.09f, 500, r));
    }
    {
        Rng r = rng("shot_machinegun");
        add("sfx/shot_machinegun", gunshot(0.16f, 8000, 160, 0.025f, 0.035f, 900, r));
    }
    {
        Rng r = rng("shot_gatling");
        // The shot is already finished, but the metallic ring mixed in below shifts its peak,
        // hence the second finish.
        Samples s = gunshot(0.12f, 9000, 200, 0.02f, 0.025f, 1200, r);
        mixInto(s, bell(0.12f, 1400, {1, 2.7f}, 0.03f), 0, 0.15f);
        add("sfx/shot_gatling", finish(s));
    }
    {
        Rng r = rng("shot_grenade");
        Samples s = thump(0.4f, 220, 70, 0.09f);
        mixInto(s, noiseBurst(0.3f, 900, 200, 0.07f, BT::LowPass, 0.7f, r), 0, 0.6f);
        add("sfx/shot_grenade", finish(s));
    }
    {
        Rng r = rng("explosion");
        add("sfx/explosion", explosion(r));
    }
    {
        // One generator feeds all five swings and hits in turn, so a new variant put last in this
        // group leaves the existing ones unchanged.
        Rng r = rng("melee_swing");
        add("sfx/melee_swing_0", swing(0.24f, 500, 2200, r));
        add("sfx/melee_swing_1", swing(0.3f, 350, 1500, r));
        add("sfx/melee_hit_0", meleeHit(130, 0, r));
        add("sfx/melee_hit_1", meleeHit(100, 0.6f, r));
        add("sfx/melee_hit_blade", [&] {
            Samples s = meleeHit(180, 0.5f, r);
            mixInto(s, bell(0.25f, 2300, {1, 1.8f, 2.9f}, 0.05f), 0, 0.2f);
            return finish(s);
        }());
    }
    {
        Rng r = rng("zombie");
        // Columns follow groan's parameters: duration, start pitch, end pitch, first and second
        // formant, growl. The first row is a 1.6 s groan sliding from 85 to 70 Hz.
        const float g[5][6] = {{1.6f, 85, 70, 450, 900, 0.4f},
                               {1.9f, 75, 60, 380, 800, 0.5f},
                               {1.3f, 95, 80, 500, 1000, 0.3f},
                               {2.2f, 70, 55, 420, 760, 0.6f},
                               {1.5f, 105, 75, 550, 950, 0.45f}};
        for (int i = 0; i < 5; ++i)
            add("sfx/zombie_groan_" + std::to_string(i),
                groan(g[i][0], g[i][1], g[i][2], g[i][3], g[i][4], g[i][5], r));
        add("sfx/zombie_attack", groan(0.55f, 130, 95, 650, 1150, 0.7f, r));
        add("sfx/zombie_hit", groan(0.3f, 110, 90, 550, 1000, 0.5f, r));
        for (int i = 0; i < 2; ++i) {
            // The second variant is longer and lower: 1.3 s starting at 95 Hz against 1.1 s at 105
            // Hz.
            Samples s = groan(1.1f + 0.2f * i, 105 - 10 * i, 50, 480, 850, 0.5f, r);
            mixInto(s, noiseBurst(0.3f, 900, 250, 0.1f, BT::BandPass, 2.5f, r), 0, 0.4f);
            add("sfx/zombie_death_" + std::to_string(i), finish(s));
        }
        Samples boss = groan(2.4f, 55, 42, 350, 700, 0.7f, r);
        mixInto(boss, thump(1.0f, 60, 35, 0.4f), 0, 0.5f);
        add("sfx/boss_roar", finish(boss));
        Samples spit = noiseBurst(0.25f, 1500, 500, 0.07f, BT::BandPass, 3, r);
        mixInto(spit, thump(0.12f, 300, 120, 0.03f), 0, 0.4f);
        add("sfx/zombie_spit", finish(spit, 0.7f));
    }
    {
        Rng r = rng("voices");
        add("sfx/male_hit", cry(0.28f, 140, 115, 600, 1100, 1.0f, r));
        add("sfx/male_death", cry(0.95f, 160, 85, 750, 1200, 1.0f, r));
        add("sfx/female_hit", cry(0.26f, 280, 240, 650, 1200, 1.18f, r));
        add("sfx/female_death", cry(0.95f, 340, 190, 800, 1350, 1.18f, r));
    }
    {
        Rng r = rng("dog");
        // Captures the generator by reference, so a second bark gets new noise as well as its own
        // pitch.
        auto bark = [&](float p) {
            Samples s = cry(0.16f, p, p * 0.7f, 800, 1600, 1.0f, r);
            mixInto(s, noiseBurst(0.06f, 3000, 900, 0.02f, BT::LowPass, 1, r), 0, 0.3f);
            return s;
        };
        Samples s = bark(420);
        // The first bark lasts 0.16 s, so starting at 0.22 s leaves a short gap between the two.
        mixInto(s, bark(400), samplesFor(0.22f));
        add("sfx/dog_bark", finish(s));
        add("sfx/dog_hit", finish(cry(0.3f, 700, 500, 900, 1800, 1.0f, r)));
    }
    {
        add("sfx/pickup_food", finish(blips({{72, 1}, {76, 1}, {79, 2}}, 0.06f, 0.5f), 0.6f));
        Rng r = rng("pickup_ammo");
        // Two dry clicks 90 ms apart, with a small metallic ring under the second one.
        Samples ammo = noiseBurst(0.05f, 6000, 3000, 0.01f, BT::BandPass, 2, r);
        mixInto(ammo, noiseBurst(0.05f, 5000, 2500, 0.01f, BT::BandPass, 2, r), samplesFor(0.09f));
        mixInto(ammo, bell(0.25f, 1800, {1, 2.4f}, 0.05f), samplesFor(0.09f), 0.3f);
        add("sfx/pickup_ammo", finish(ammo, 0.6f));
        Samples med = blips({{76, 1}, {79, 1}, {84, 1}, {88, 2}}, 0.05f, 0.25f);
        add("sfx/pickup_medicine", finish(med, 0.55f));
        Samples weapon = bell(0.6f, 1100, {1, 1.5f, 2.76f, 5.4f}, 0.15f);
        mixInto(weapon, swing(0.2f, 800, 4000, r), 0, 0.5f);
        add("sfx/pickup_weapon", finish(weapon, 0.6f));
        add("sfx/recruit",
            finish(blips({{67, 1}, {72, 1}, {76, 1}, {79, 1}, {84, 3}}, 0.07f, 0.5f), 0.6f));
    }
    {
        Samples lv =
            blips({{72, 1}, {76, 1}, {79, 1}, {84, 1}, {79, 1}, {84, 1}, {88, 4}}, 0.06f, 0.25f);
        // Six notes of 0.06 s come before the long last one, so 0.36 s puts the bell exactly on
        // it.
        mixInto(lv, bell(0.8f, 2093, {1, 2.0f, 3.0f}, 0.2f), samplesFor(0.36f), 0.3f);
        add("sfx/levelup", finish(lv, 0.65f));
        Samples cure = bell(0.9f, 1318, {1, 1.5f, 2.0f}, 0.25f);
        mixInto(cure, bell(0.7f, 1760, {1, 1.5f}, 0.2f), samplesFor(0.12f), 0.7f);
        add("sfx/cure", finish(cure, 0.5f));
    }
    {
        // Dawn: a bright rising chime. Nightfall: low bell over wind.
        Samples day;
        // A rising C major chord. Notes start 0.18 s apart but ring for 1.2 s, so they overlap
        // into one chime.
        const int up[4] = {72, 76, 79, 84};
        for (int i = 0; i < 4; ++i)
            mixInto(day, bell(1.2f, noteHz(up[i]), {1, 2.0f, 3.01f}, 0.35f), samplesFor(0.18f * i),
                    0.6f);
        add("sfx/day", finish(day, 0.6f));
        Rng r = rng("night");
        Samples night(static_cast<size_t>(samplesFor(2.6f)));
        Biquad wind;
        for (size_t i = 0; i < night.size(); ++i) {
            float t = static_cast<float>(i) / kSampleRate;
            // Sweeps the band centre between 150 and 550 Hz, one slow cycle in 2.5 s, which makes
            // steady noise sound like gusts.
            wind.set(BT::BandPass, 350 + 200 * sine(0.4 * t), 4);
            // The half sine starts and ends at silence and peaks at 1.3 s, matching the 2.6 s
            // buffer; a new length must be changed in both places.
            night[i] = wind.process(r.range(-1.0f, 1.0f)) * std::sin(3.14159f * t / 2.6f) * 0.6f;
        }
        mixInto(night, bell(2.4f, noteHz(45), {1, 2.0f, 2.4f, 3.0f}, 0.8f), 0, 0.8f);
        // Enters half a second later and three semitones higher, about 131 Hz over 110 Hz.
        mixInto(night, bell(2.0f, noteHz(48), {1, 2.0f, 2.4f}, 0.6f), samplesFor(0.5f), 0.5f);
        add("sfx/night", finish(night, 0.6f));
    }
    {
        Rng r = rng("boss_coming");
        Samples horn(static_cast<size_t>(samplesFor(2.0f)));
        double ph = 0;
        Biquad lp;
        lp.set(BT::LowPass, 1400, 0.9f);
        for (size_t i = 0; i < horn.size(); ++i) {
            float t = static_cast<float>(i) / kSampleRate;
            // Two one-second notes, the second a semitone lower. The phase runs on across the
            // change, so the wave itself does not jump.
            float hz = t < 1.0f ? noteHz(45) : noteHz(44);
            ph += hz / kSampleRate;
            // The envelope restarts at 1 s. Hold and release add up to 0.95 s, so the first note
            // has faded before the second begins.
            float env = adsr(t < 1.0f ? t : t - 1.0f, 0.05f, 0.2f, 0.8f, 0.15f, 0.8f);
            // The second saw runs 1 % sharp, which beats about once a second at 110 Hz and
            // thickens the tone.
            horn[i] = lp.process(saw(ph) + 0.5f * saw(ph * 1.01)) * env;
        }
        mixInto(horn, thump(0.5f, 120, 40, 0.15f), 0, 0.8f);
        mixInto(horn, thump(0.5f, 120, 40, 0.15f), samplesFor(1.0f), 0.8f);
        (void)r;
        add("sfx/boss_coming", finish(horn, 0.8f));
    }
    {
        Samples hover = blips({{96, 1}}, 0.025f, 0.5f);
        add("sfx/ui_hover", finish(hover, 0.35f));
        Samples click = blips({{84, 1}, {79, 1}}, 0.035f, 0.25f);
        add("sfx/ui_click", finish(click, 0.5f));
        Rng r = rng("door");
        Samples door = thump(0.3f, 160, 70, 0.06f);
        mixInto(door, noiseBurst(0.12f, 1800, 500, 0.03f, BT::LowPass, 1, r), 0, 0.6f);
        add("sfx/door", finish(door, 0.7f));
        // Two clicks 0.15 s apart. They draw from the generator after the door noise, so changing
        // the door's draws changes this sound too.
        Samples reload = noiseBurst(0.04f, 5000, 3000, 0.01f, BT::BandPass, 2, r);
        mixInto(reload, noiseBurst(0.05f, 3500, 2000, 0.012f, BT::BandPass, 2, r),
                samplesFor(0.15f));
        add("sfx/empty_click", finish(reload, 0.5f));
    }
    add("music/menu", menuMusic(), true);
    add("music/level", levelMusic(), true);
    return out;
}

// Writes each sound under dir/sounds and then dir/sounds.json, which maps the sound name to its
// file, length, loop flag and sample rate.
void writeSounds(const std::vector<Sound>& sounds, const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir / "sounds");
    // Made an object explicitly so an empty list still writes {} and not null.
    nlohmann::json index = nlohmann::json::object();
    for (const Sound& s : sounds) {
        // Relative to dir, and stored that way in the index, so the folder can be moved as a
        // whole.
        std::string file = "sounds/" + soundFileName(s.name);
        std::vector<uint8_t> wav = encodeWav(s.samples, kSampleRate);
        std::ofstream(dir / file, std::ios::binary)
            .write(reinterpret_cast<const char*>(wav.data()),
                   static_cast<std::streamsize>(wav.size()));
        // In seconds, rounded to four decimals in the index: 0.123456 becomes 0.1235.
        double len = static_cast<double>(s.samples.size()) / kSampleRate;
        index[s.name] = {{"file", file},
                         {"length", std::round(len * 10000.0) / 10000.0},
                         {"loop", s.loop},
                         {"sampleRate", kSampleRate}};
    }
    std::ofstream(dir / "sounds.json") << index.dump(1) << '\n';
}

} // namespace sg::art
