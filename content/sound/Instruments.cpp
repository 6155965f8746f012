/*
 * Renders sounds frame by frame from oscillators, seeded noise and filters, shaped by a decaying
 * gain or an Envelope. Drums, plucks and bells have a fixed or given length and are cut while
 * still faintly sounding, so they finish with a short fade; held notes and chords extend their
 * length by the release and end when the envelope reaches zero. Oscillators, noise and filters are
 * local to a call, so equal arguments give equal signals and calls share no state.
 */
#include "content/sound/Instruments.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/sound/Biquad.h"
#include "content/sound/Envelope.h"
#include "content/sound/Noise.h"
#include "content/sound/OnePole.h"
#include "content/sound/Oscillator.h"
#include "content/sound/Svf.h"
#include "engine/Pcm.h"

namespace content {

namespace {

constexpr double kSr = engine::Pcm::kSampleRate;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

std::size_t framesOf(double seconds) { return static_cast<std::size_t>(std::max(0.0, seconds) * kSr); }

// Multiplier that decays by a factor e every `tau` seconds, per sample.
float decayStep(double tau) { return static_cast<float>(std::exp(-1.0 / (tau * kSr))); }

// A short linear fade-out at the end so a truncated note never ends on a step.
void fadeTail(Instruments::Signal& s, double seconds) {
    // The cap keeps the index inside a signal shorter than the fade. Counting runs backwards from
    // the end, so the last sample is multiplied by 0, and an empty signal skips the loop and its
    // division.
    std::size_t n = std::min(s.size(), framesOf(seconds));
    for (std::size_t i = 0; i < n; ++i) s[s.size() - 1 - i] *= float(i) / float(n);
}

}  // namespace

// Twelve semitones double the frequency: note 81 gives 880 Hz and note 57 gives 220 Hz.
double Instruments::midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

Instruments::Signal Instruments::kick(float tone, float decay, float punch) {
    Signal s(framesOf(0.45 * decay + 0.05));
    double phase = 0.0;
    float amp = 1.0f;
    const float ampStep = decayStep(0.16 * decay);
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = i / kSr;
        double hz = Envelope::glide(170.0 * tone, 46.0 * tone, 0.028, t);
        // The pitch changes every frame, so the phase is summed in small steps; computing it as hz
        // times t would bend the pitch wrongly during the drop.
        phase += kTwoPi * hz / kSr;
        float body = static_cast<float>(fastSin(phase)) * amp;
        float click = t < 0.004 ? static_cast<float>(fastSin(kTwoPi * 1800.0 * t) * (1.0 - t / 0.004)) * 0.35f : 0.0f;
        // The body's decay sits inside the tanh, so the saturation is strongest at the hit and
        // fades with it. At punch 1 a full-level body gives tanh(2) * 0.9, about 0.87.
        s[i] = std::tanh((body + click) * (1.0f + punch)) * 0.9f;
        amp *= ampStep;
    }
    if (s.size() > 64)
        for (std::size_t i = 0; i < 32; ++i) s[i] *= float(i) / 32.0f;  // a 0.7 ms attack keeps it click-free
    fadeTail(s, 0.02);
    return s;
}

Instruments::Signal Instruments::snare(std::uint32_t seed, float tone, float snap) {
    Signal s(framesOf(0.32));
    Noise noise(seed);
    Biquad hp(Biquad::Type::HighPass, 900.0, 0.7);
    Biquad peak(Biquad::Type::Peak, 4500.0, 1.0, 5.0);
    double phase = 0.0;
    float bodyAmp = 1.0f, noiseAmp = 1.0f;
    const float bodyStep = decayStep(0.045), noiseStep = decayStep(0.075 * snap);
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = i / kSr;
        // The phase is left unwrapped on purpose of the 1.7 partial below: taking off a whole turn
        // here would shift that partial by 1.7 turns and make it jump.
        phase += kTwoPi * Envelope::glide(260.0 * tone, 185.0 * tone, 0.015, t) / kSr;
        float body = static_cast<float>(fastSin(phase) + 0.4 * fastSin(phase * 1.7)) * bodyAmp * 0.6f;
        float n = peak.process(hp.process(noise.white())) * noiseAmp * 0.75f;
        s[i] = body + n;
        bodyAmp *= bodyStep;
        noiseAmp *= noiseStep;
    }
    for (std::size_t i = 0; i < 24 && i < s.size(); ++i) s[i] *= float(i) / 24.0f;
    fadeTail(s, 0.03);
    return s;
}

Instruments::Signal Instruments::clap(std::uint32_t seed) {
    Signal s(framesOf(0.3));
    Noise noise(seed);
    Biquad bp(Biquad::Type::BandPass, 1300.0, 1.4);
    Biquad hp(Biquad::Type::HighPass, 500.0, 0.7);
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = i / kSr;
        float env = 0.0f;
        // The three 11 ms windows don't overlap. Within one the gain falls from 1 to exp(-2.75),
        // about 0.06, then jumps back to 1 at the next start, which is what separates the bursts.
        for (double start : {0.0, 0.011, 0.022}) {
            if (t >= start && t < start + 0.011) env = std::max(env, Envelope::decay(t - start, 0.004));
        }
        // The tail takes over exactly where the third window ends, at 0.022 + 0.011 s, and decays
        // fifteen times more slowly.
        if (t >= 0.033) env = std::max(env, 0.8f * Envelope::decay(t - 0.033, 0.06));
        s[i] = bp.process(hp.process(noise.white())) * env * 2.2f;
    }
    fadeTail(s, 0.02);
    return s;
}

Instruments::Signal Instruments::hat(std::uint32_t seed, bool open) {
    Signal s(framesOf(open ? 0.42 : 0.09));
    Noise noise(seed);
    // The fundamentals run from 310 Hz to about 826 Hz, far below both high-passes, so what is
    // heard is mainly the dense, unevenly spaced upper harmonics.
    static constexpr double kRatios[6] = {1.0, 1.4471, 1.6170, 1.9265, 2.5028, 2.6637};
    Oscillator oscs[6] = {
        Oscillator(Oscillator::Shape::Square, 0.1), Oscillator(Oscillator::Shape::Square, 0.3),
        Oscillator(Oscillator::Shape::Square, 0.5), Oscillator(Oscillator::Shape::Square, 0.7),
        Oscillator(Oscillator::Shape::Square, 0.2), Oscillator(Oscillator::Shape::Square, 0.9)};
    Biquad hp(Biquad::Type::HighPass, 7000.0, 0.8);
    Biquad hp2(Biquad::Type::HighPass, 5500.0, 0.7);
    float amp = 1.0f;
    const float step = decayStep(open ? 0.13 : 0.022);
    for (std::size_t i = 0; i < s.size(); ++i) {
        float metal = 0.0f;
        for (int k = 0; k < 6; ++k) metal += oscs[k].next(310.0 * kRatios[k]);
        float x = metal * 0.12f + noise.white() * 0.6f;
        s[i] = hp2.process(hp.process(x)) * amp;
        amp *= step;
    }
    fadeTail(s, 0.01);
    return s;
}

Instruments::Signal Instruments::tom(double hz) {
    Signal s(framesOf(0.45));
    double phase = 0.0;
    float amp = 1.0f;
    const float step = decayStep(0.13);
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = i / kSr;
        phase += kTwoPi * Envelope::glide(hz * 1.6, hz, 0.04, t) / kSr;
        // As in the kick, the gain is applied before the tanh: the hit starts near tanh(1.5) *
        // 0.8, about 0.72, and turns into a plain sine as it decays.
        s[i] = std::tanh(static_cast<float>(fastSin(phase)) * amp * 1.5f) * 0.8f;
        amp *= step;
    }
    for (std::size_t i = 0; i < 32 && i < s.size(); ++i) s[i] *= float(i) / 32.0f;
    fadeTail(s, 0.03);
    return s;
}

Instruments::Signal Instruments::crash(std::uint32_t seed) {
    Signal s(framesOf(1.6));
    Noise noise(seed);
    Biquad hp(Biquad::Type::HighPass, 4000.0, 0.6);
    Biquad peak(Biquad::Type::Peak, 8000.0, 0.8, 4.0);
    float amp = 1.0f;
    const float step = decayStep(0.45);
    for (std::size_t i = 0; i < s.size(); ++i) {
        s[i] = peak.process(hp.process(noise.white())) * amp * 0.5f;
        amp *= step;
    }
    for (std::size_t i = 0; i < 40 && i < s.size(); ++i) s[i] *= float(i) / 40.0f;
    fadeTail(s, 0.2);
    return s;
}

Instruments::Signal Instruments::shaker(std::uint32_t seed) {
    Signal s(framesOf(0.07));
    Noise noise(seed);
    Biquad bp(Biquad::Type::BandPass, 6000.0, 1.2);
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = i / kSr;
        // The linear rise outruns the decay until 12 ms, where the gain peaks at exp(-0.67), about
        // 0.51; a softer start than the other noise hits have.
        float env = static_cast<float>(std::min(1.0, t / 0.012)) * Envelope::decay(t, 0.018);
        s[i] = bp.process(noise.white()) * env;
    }
    fadeTail(s, 0.01);
    return s;
}

Instruments::Signal Instruments::bass(double hz, double seconds, float cutoff, float drive) {
    const double release = 0.04;
    Signal s(framesOf(seconds + release));
    Oscillator saw(Oscillator::Shape::Saw), sub(Oscillator::Shape::Square, 0.25);
    Svf filter;
    Envelope amp(0.003, 0.25, 0.75, release);
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = i / kSr;
        // Coefficients are refreshed every 16 frames to save work, and frame 0 is included, so the
        // filter is set before its first sample. A cutoff of 400 starts at 2000 Hz and is near 990
        // Hz after 70 ms.
        if ((i & 15) == 0) filter.set(cutoff * (1.0 + 4.0 * std::exp(-t / 0.07)), 1.4);
        float x = saw.next(hz) * 0.7f + sub.next(hz * 0.5) * 0.45f;
        float y = filter.process(x).low;
        // The division holds back the level the drive adds: at 0.5 this is tanh(3y) / 1.5, which
        // doubles quiet samples but cannot pass 0.67.
        if (drive > 0.0f) y = std::tanh(y * (1.0f + 4.0f * drive)) / (1.0f + drive);
        // The signal is exactly seconds + release long, so the envelope has run down to its end
        // and no tail fade is needed.
        s[i] = y * amp.at(t, seconds);
    }
    return s;
}

Instruments::Signal Instruments::lead(double hz, double seconds, float bright) {
    const double release = 0.16;
    Signal s(framesOf(seconds + release));
    Oscillator a(Oscillator::Shape::Saw, 0.0), b(Oscillator::Shape::Saw, 0.37), c(Oscillator::Shape::Square, 0.6);
    Svf filter;
    Envelope amp(0.008, 0.3, 0.7, release);
    // Eight cents each way: at 440 Hz the saws run near 442 and 438 Hz and beat about four times a
    // second.
    const double detune = std::pow(2.0, 8.0 / 1200.0);
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = i / kSr;
        // The vibrato is zero until 0.18 s and reaches its full 0.4 % depth at 0.38 s, so short
        // notes stay steady.
        double vib = 1.0 + 0.004 * std::min(1.0, std::max(0.0, (t - 0.18) / 0.2)) * fastSin(kTwoPi * 5.6 * t);
        double f = hz * vib;
        // The cutoff follows the note's pitch, not the vibrato, which keeps brightness even across
        // the keyboard. At 440 Hz and bright 0.5 it falls from 6930 Hz towards 1980 Hz.
        if ((i & 15) == 0) filter.set(hz * (2.0 + 5.0 * bright) * (1.0 + 2.5 * std::exp(-t / 0.12)), 1.1);
        float x = a.next(f * detune) * 0.4f + b.next(f / detune) * 0.4f + c.next(f * 0.5) * 0.25f;
        s[i] = filter.process(x).low * amp.at(t, seconds);
    }
    return s;
}

Instruments::Signal Instruments::brass(double hz, double seconds) {
    const double release = 0.25;
    Signal s(framesOf(seconds + release));
    Oscillator a(Oscillator::Shape::Saw, 0.0), b(Oscillator::Shape::Saw, 0.5);
    Svf filter;
    Envelope amp(0.04, 0.4, 0.8, release);
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = i / kSr;
        float level = amp.at(t, seconds);
        double f = hz * (1.0 + 0.003 * fastSin(kTwoPi * 5.0 * t) * std::min(1.0, t / 0.3));
        // The same level drives loudness and cutoff, so the tone opens and closes with the note:
        // from 1.5 times the pitch at silence to 7.5 times at the attack's peak and 6.3 times at
        // the sustain of 0.8.
        if ((i & 15) == 0) filter.set(hz * (1.5 + 6.0 * level), 0.9);
        float x = a.next(f * 1.003) * 0.5f + b.next(f * 0.997) * 0.5f;
        s[i] = filter.process(x).low * level;
    }
    return s;
}

Instruments::Signal Instruments::pluck(double hz, double seconds, float bright) {
    Signal s(framesOf(seconds));
    double pc = 0.0, pm = 0.0, pt = 0.0;
    float amp = 1.0f;
    // High notes die sooner: the time constant is about 0.39 s at 440 Hz and 0.80 s at 110 Hz, and
    // it is capped at 0.9 s for notes below about 92 Hz.
    const float step = decayStep(std::min(0.9, 0.25 + 60.0 / hz));
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = i / kSr;
        // The index sets how strongly the modulator bends the carrier. As it decays the tone
        // mellows from bright to nearly a sine; both run at the same frequency, so the sidebands
        // land on harmonics of the note.
        double index = (0.6 + 2.2 * bright) * std::exp(-t / 0.18);
        pm += kTwoPi * hz / kSr;
        pc += kTwoPi * hz / kSr;
        pt += kTwoPi * hz * 7.0 / kSr;
        double tine = 0.12 * fastSin(pt) * std::exp(-t / 0.03);
        float attack = static_cast<float>(std::min(1.0, t / 0.002));
        s[i] = static_cast<float>(fastSin(pc + index * fastSin(pm)) + tine) * amp * attack * 0.6f;
        amp *= step;
    }
    fadeTail(s, 0.05);
    return s;
}

Instruments::Signal Instruments::bell(double hz, double seconds) {
    Signal s(framesOf(seconds));
    static constexpr double kPartials[5] = {1.0, 2.0, 2.76, 4.07, 5.43};
    static constexpr double kGains[5] = {1.0, 0.5, 0.4, 0.22, 0.15};
    static constexpr double kTaus[5] = {1.2, 0.8, 0.5, 0.3, 0.2};
    double phase[5] = {};
    float amp[5] = {1, 1, 1, 1, 1};
    float step[5];
    // Higher partials fade faster, and all stretch with the note length up to 1.5 s: the lowest
    // has a time constant of 0.6 s for a 0.5 s note and 1.8 s from 1.5 s on.
    for (int k = 0; k < 5; ++k) step[k] = decayStep(kTaus[k] * std::min(1.5, seconds));
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = i / kSr;
        float x = 0.0f;
        for (int k = 0; k < 5; ++k) {
            phase[k] += kTwoPi * hz * kPartials[k] / kSr;
            x += static_cast<float>(fastSin(phase[k]) * kGains[k]) * amp[k];
            amp[k] *= step[k];
        }
        // The gains add up to 2.27, so the 0.4 keeps even a moment when all partials align at
        // about 0.91. The 1 ms ramp removes the starting click.
        s[i] = x * 0.4f * static_cast<float>(std::min(1.0, t / 0.001));
    }
    fadeTail(s, 0.05);
    return s;
}

Instruments::Stereo Instruments::pad(const std::vector<double>& hz, double seconds, float cutoff) {
    const double release = 1.2;
    std::size_t n = framesOf(seconds + release);
    Stereo out{Signal(n, 0.0f), Signal(n, 0.0f)};
    // Limiting the attack to 30 % of the held time lets short chords still reach full level before
    // their release begins.
    Envelope amp(std::min(0.6, seconds * 0.3), 1.5, 0.8, release);
    std::vector<float> env(n);
    for (std::size_t i = 0; i < n; ++i) env[i] = amp.at(i / kSr, seconds);
    const double spread = std::pow(2.0, 9.0 / 1200.0);
    int voice = 0;
    for (double f : hz) {
        Oscillator l(Oscillator::Shape::Saw, 0.13 * voice), r(Oscillator::Shape::Saw, 0.61 + 0.1 * voice);
        // Filters carry state, so each note and side needs its own. Two one-poles in series double
        // the slope to 12 dB per octave.
        OnePole lpL(cutoff), lpR(cutoff), lpL2(cutoff), lpR2(cutoff);
        for (std::size_t i = 0; i < n; ++i) {
            double t = i / kSr;
            double drift = 1.0 + 0.0015 * fastSin(kTwoPi * (0.23 + 0.05 * voice) * t);
            out.left[i] += lpL2.lowPass(lpL.lowPass(l.next(f * spread * drift))) * env[i];
            out.right[i] += lpR2.lowPass(lpR.lowPass(r.next(f / spread * drift))) * env[i];
        }
        ++voice;
    }
    // Loudness of unrelated voices grows with the square root of their number, so four notes get
    // 0.25 each. The floor of 1 avoids dividing by zero for an empty chord, which comes back
    // silent.
    float g = 0.5f / std::sqrt(static_cast<float>(std::max<std::size_t>(1, hz.size())));
    for (std::size_t i = 0; i < n; ++i) {
        out.left[i] *= g;
        out.right[i] *= g;
    }
    return out;
}

Instruments::Stereo Instruments::choir(const std::vector<double>& hz, double seconds) {
    const double release = 1.4;
    std::size_t n = framesOf(seconds + release);
    Stereo out{Signal(n, 0.0f), Signal(n, 0.0f)};
    Envelope amp(std::min(0.8, seconds * 0.35), 2.0, 0.85, release);
    std::vector<float> env(n);
    for (std::size_t i = 0; i < n; ++i) env[i] = amp.at(i / kSr, seconds);
    int voice = 0;
    for (double f : hz) {
        for (int side = 0; side < 2; ++side) {
            Oscillator osc(Oscillator::Shape::Saw, 0.2 * voice + 0.5 * side);
            // An "ah" shading into "oh": formants near 650 Hz and 1100 Hz.
            Biquad f1(Biquad::Type::BandPass, 650.0, 4.0), f2(Biquad::Type::BandPass, 1080.0, 5.0);
            Biquad body(Biquad::Type::LowPass, 2600.0, 0.7);
            auto& dst = side == 0 ? out.left : out.right;
            const double det = side == 0 ? 1.0035 : 0.9965;
            for (std::size_t i = 0; i < n; ++i) {
                double t = i / kSr;
                // Each voice and side wobbles at its own rate, 4.8 Hz left and 5.0 Hz right for
                // the first note, so they drift apart and sound like several singers.
                double vib = 1.0 + 0.005 * fastSin(kTwoPi * (4.8 + 0.3 * voice + 0.2 * side) * t);
                float x = osc.next(f * det * vib);
                // The filters run in parallel on the same saw: two resonances form the vowel, and
                // a little low-passed signal fills in the fundamental that they would thin out.
                float y = f1.process(x) * 1.2f + f2.process(x) * 0.7f + body.process(x) * 0.12f;
                dst[i] += y * env[i];
            }
        }
        ++voice;
    }
    float g = 0.9f / std::sqrt(static_cast<float>(std::max<std::size_t>(1, hz.size())));
    for (std::size_t i = 0; i < n; ++i) {
        out.left[i] *= g;
        out.right[i] *= g;
    }
    return out;
}

}  // namespace content
