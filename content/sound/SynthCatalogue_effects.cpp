/*
 * Synthesizes the one-shot sounds frame by frame from noise, oscillators and filters. makeEffect()
 * creates a buffer of the clip's length, one recipe fills it, and the shared last steps set the
 * level, fade the edges and convert to 16 bits, so a recipe need not care about its absolute
 * loudness. Some recipes stretch their curves over the buffer, so a new duration in the catalogue
 * reshapes them, while others decay at fixed rates and only gain or lose tail. Noise starts from
 * fixed seeds and each draw moves the generator on, so an added or dropped draw changes what
 * follows it.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/sound/Biquad.h"
#include "content/sound/Envelope.h"
#include "content/sound/Instruments.h"
#include "content/sound/Noise.h"
#include "content/sound/OnePole.h"
#include "content/sound/Oscillator.h"
#include "content/sound/Reverb.h"
#include "content/sound/StereoBuffer.h"
#include "content/sound/Svf.h"
#include "content/sound/SynthCatalogue.h"

namespace content {

namespace {

constexpr double kSr = engine::Pcm::kSampleRate;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr float kEffectPeak = 0.6f;  // about -4.4 dBFS

using Signal = Instruments::Signal;

// The numbers of one punch: pitches and cutoffs in Hz, taus in seconds, the rest gains. A crunch
// of 0 mutes the grit, yet its noise is still drawn.
struct PunchShape {
    std::uint32_t seed;
    double thumpFrom, thumpTo, thumpTau;
    double bodyCutoff, bodyTau;
    double smackHz, smackTau, smackGain;
    float crunch;
};

// A blow on a body: a falling low thump, a low-passed noise slap and a short bright smack.
void punch(StereoBuffer& out, const PunchShape& p) {
    Noise noise(p.seed);
    Biquad body(Biquad::Type::LowPass, p.bodyCutoff, 0.9);
    Biquad smack(Biquad::Type::BandPass, p.smackHz, 1.2);
    Biquad crunch(Biquad::Type::BandPass, 900.0, 3.0);
    Biquad widen(Biquad::Type::HighPass, 1500.0, 0.7);
    double phase = 0.0;
    for (std::size_t i = 0; i < out.frames(); ++i) {
        double t = i / kSr;
        // The phase is summed step by step because the pitch moves; a sine of pitch times t would
        // sweep wrongly while the pitch glides.
        phase += kTwoPi * Envelope::glide(p.thumpFrom, p.thumpTo, 0.035, t) / kSr;
        float thump = static_cast<float>(fastSin(phase)) * Envelope::decay(t, p.thumpTau);
        // One draw feeds the slap, the smack and the side signal, so they strike as one event; the
        // grit takes a draw of its own.
        float w = noise.white();
        float slap = body.process(w) * Envelope::decay(t, p.bodyTau) * 1.6f;
        float snap = smack.process(w) * Envelope::decay(t, p.smackTau) * static_cast<float>(p.smackGain);
        float grit = crunch.process(noise.white()) * Envelope::decay(t, 0.05) * p.crunch;
        float mono = std::tanh((thump * 1.2f + slap + snap + grit) * 1.4f);
        // Added on the left and subtracted on the right, so the width cancels when both channels
        // are summed to mono.
        float side = widen.process(w) * Envelope::decay(t, p.smackTau) * 0.25f;
        out.left()[i] = mono + side;
        out.right()[i] = mono - side;
    }
}

// A struck metal plate: inharmonic partials, a little detuned between the ears, on a hard transient.
void block(StereoBuffer& out) {
    static constexpr double kRatios[7] = {1.0, 2.32, 3.85, 4.41, 5.6, 7.3, 9.1};
    static constexpr double kTaus[7] = {0.32, 0.22, 0.16, 0.2, 0.1, 0.07, 0.05};
    static constexpr double kGains[7] = {0.8, 0.6, 0.5, 0.35, 0.3, 0.2, 0.15};
    const double f0 = 540.0;
    Noise noise(31);
    Biquad hiss(Biquad::Type::HighPass, 3000.0, 0.7);
    double pl[7] = {}, pr[7] = {};
    for (std::size_t i = 0; i < out.frames(); ++i) {
        double t = i / kSr;
        float l = 0.0f, r = 0.0f;
        for (int k = 0; k < 7; ++k) {
            pl[k] += kTwoPi * f0 * kRatios[k] / kSr;
            // The right ear runs 0.4% sharp: the fundamental is 540 Hz against 542.16 Hz, so the
            // two sides drift apart about twice a second, and faster in the higher partials.
            pr[k] += kTwoPi * f0 * kRatios[k] * 1.004 / kSr;
            float g = static_cast<float>(kGains[k]) * Envelope::decay(t, kTaus[k]);
            l += static_cast<float>(fastSin(pl[k])) * g;
            r += static_cast<float>(fastSin(pr[k])) * g;
        }
        float hit = hiss.process(noise.white()) * Envelope::decay(t, 0.006) * 1.2f;
        float thud = static_cast<float>(fastSin(kTwoPi * 190.0 * t)) * Envelope::decay(t, 0.03) * 0.6f;
        // A ramp of 0.8 ms, about 35 frames, lets the plate start from zero without dulling the
        // hit.
        float attack = static_cast<float>(std::min(1.0, t / 0.0008));
        out.left()[i] = (l + hit + thud) * attack;
        out.right()[i] = (r + hit + thud) * attack;
    }
}

// A projectile hit: a sharp crack, a spray of crackles, a dull boom under it.
void broke(StereoBuffer& out) {
    Noise noise(47);
    Biquad crackHp(Biquad::Type::HighPass, 1500.0, 0.7);
    Biquad snap(Biquad::Type::BandPass, 1900.0, 1.5);
    double phase = 0.0;
    for (std::size_t i = 0; i < out.frames(); ++i) {
        double t = i / kSr;
        float w = noise.white();
        float crack = w * Envelope::decay(t, 0.004) * 1.3f;
        float s = snap.process(w) * Envelope::decay(t, 0.025) * 2.0f;
        float crackle = 0.0f;
        // A chance taken on each frame, shrinking with the envelope, so crackles thin out. The
        // second draw happens only on a hit, so changing the threshold also changes the noise
        // after it.
        if (noise.unit() < 0.012f * Envelope::decay(t, 0.09)) crackle = noise.white() * 2.5f;
        // The filter also runs on the zero frames between crackles; that lets each single-sample
        // click ring out.
        crackle = crackHp.process(crackle);
        phase += kTwoPi * Envelope::glide(120.0, 38.0, 0.05, t) / kSr;
        float boom = static_cast<float>(fastSin(phase)) * Envelope::decay(t, 0.14) * 0.9f;
        float pan = noise.white() * 0.4f;
        float mono = std::tanh((crack + s + boom) * 1.3f);
        out.left()[i] = mono + crackle * (1.0f - pan);
        out.right()[i] = mono + crackle * (1.0f + pan);
    }
    Reverb(0.35f, 0.5f, 0.6f).process(out);
}

// The numbers of one whoosh. Both frequency pairs must be above zero because they are swept by
// ratio; tremolo is in Hz and 0 turns it off, and pan runs from -1 to 1.
struct WhooshShape {
    std::uint32_t seed;
    double fromHz, toHz, q;
    double toneFrom, toneTo;
    Oscillator::Shape toneShape;
    float toneGain;
    float panFrom, panTo;
    double tremolo;
    float rumble;
};

// A rising whoosh: noise through a sweeping band, a rising tone beside it, a swell and a quick release.
void whoosh(StereoBuffer& out, const WhooshShape& w) {
    Noise noise(w.seed);
    Svf band, tone;
    Oscillator osc(w.toneShape), sub(Oscillator::Shape::Sine);
    const double len = static_cast<double>(out.frames()) / kSr;
    for (std::size_t i = 0; i < out.frames(); ++i) {
        double t = i / kSr;
        double x = t / len;
        // The power holds the sweep back early on: halfway through the clip it has covered only
        // 0.33 of its way.
        double sweep = std::pow(x, 1.6);
        // Sweeping by ratio moves in even musical intervals rather than even Hz. From 260 to 5200
        // Hz, the halfway point of the clip is at about 699 Hz, not 2730.
        double hz = w.fromHz * std::pow(w.toHz / w.fromHz, sweep);
        // set() computes a tangent, so the filters are retuned only every 16 frames, about 0.36
        // ms. Frame 0 is included, so no sample passes through the default coefficients.
        if ((i & 15) == 0) {
            band.set(hz, w.q);
            tone.set(std::min(9000.0, hz * 1.5), 0.8);
        }
        double swell = fastSin(std::numbers::pi * std::pow(x, 0.7));
        // The clamp matters: a sine a hair below zero near the end would become NaN under a
        // fractional power.
        swell = std::pow(std::max(0.0, swell), 1.3);
        float air = band.process(noise.white()).band * 1.8f;
        double toneHz = w.toneFrom * std::pow(w.toneTo / w.toneFrom, sweep);
        // The tremolo moves between 0.2 and 1.0, so the voice never drops out fully.
        float trem = w.tremolo > 0 ? static_cast<float>(0.6 + 0.4 * fastSin(kTwoPi * w.tremolo * t)) : 1.0f;
        float voice = tone.process(osc.next(toneHz)).low * w.toneGain * trem;
        float low = sub.next(55.0 + 40.0 * x) * w.rumble;
        float mono = static_cast<float>((air + voice + low) * swell);
        float pan = w.panFrom + (w.panTo - w.panFrom) * static_cast<float>(x);
        // Equal-power pan: -1..1 maps to a quarter circle, and the factor 1.41 brings the centre
        // back to about 1 on both sides. A hard pan gives 1.41 on one side and 0 on the other.
        float gl = std::cos((pan + 1.0f) * 0.25f * std::numbers::pi_v<float>) * 1.41f;
        float gr = fastSin((pan + 1.0f) * 0.25f * std::numbers::pi_v<float>) * 1.41f;
        out.left()[i] = mono * gl;
        out.right()[i] = mono * gr;
    }
    Reverb(0.5f, 0.4f, 0.5f).process(out);
}

// A crowd clapping: hundreds of short band-passed bursts, dense in the middle, on a murmur.
void applause(StereoBuffer& out) {
    Noise noise(71);
    const double len = static_cast<double>(out.frames()) / kSr;
    // Crowd level from 0 to 1: up over the first 0.35 s, down over the last 1.1 s. In a clip of
    // 3.2 s the fall starts at 2.1 s and reaches 0.5 at 2.65 s. It serves both as the chance of a
    // clap and as the loudness of the murmur.
    auto density = [&](double t) {
        double rise = std::min(1.0, t / 0.35);
        double fall = t > len - 1.1 ? std::max(0.0, (len - t) / 1.1) : 1.0;
        return rise * fall;
    };
    // Claps, placed by a thinned random process.
    double t = 0.0;
    while (t < len - 0.05) {
        t += noise.range(0.004f, 0.030f);
        // Time has already advanced here, so a rejected candidate leaves a gap and the loop still
        // ends.
        if (noise.unit() > density(t)) continue;
        Biquad bp(Biquad::Type::BandPass, noise.range(800.0f, 2800.0f), noise.range(1.2f, 3.0f));
        // Each clap is 1764 samples with a filter of its own, so it has its own colour and
        // inherits no ringing from the one before.
        Signal clap(static_cast<std::size_t>(0.04 * kSr));
        double tau = noise.range(0.004f, 0.010f);
        for (std::size_t i = 0; i < clap.size(); ++i)
            clap[i] = bp.process(noise.white()) * Envelope::decay(i / kSr, tau) * std::min(1.0f, float(i) / 20.0f);
        out.addMono(static_cast<long>(t * kSr), clap, noise.range(-0.9f, 0.9f), noise.range(0.4f, 1.0f));
    }
    // The murmur of the crowd.
    Biquad lo(Biquad::Type::BandPass, 1400.0, 0.6);
    // A second filter with the same settings: each ear has its own draws and its own filter state,
    // which spreads the murmur wide.
    Biquad lo2(Biquad::Type::BandPass, 1400.0, 0.6);
    for (std::size_t i = 0; i < out.frames(); ++i) {
        float d = static_cast<float>(density(i / kSr));
        // Added, not assigned, because the claps are already in the buffer.
        out.left()[i] += lo.process(noise.pink()) * d * 0.35f;
        out.right()[i] += lo2.process(noise.pink()) * d * 0.35f;
    }
    // Two whistles from the stands.
    for (auto [start, pan] : {std::pair{0.5, -0.6f}, std::pair{1.4, 0.5f}}) {
        Signal whistle(static_cast<std::size_t>(0.5 * kSr));
        double phase = 0.0;
        for (std::size_t i = 0; i < whistle.size(); ++i) {
            double u = i / kSr;
            // Rises from 1700 to 2600 Hz in 0.18 s, then falls to 2000 Hz by 0.5 s; both halves
            // meet at 2600, so the pitch does not jump.
            double hz = u < 0.18 ? 1700.0 + 900.0 * (u / 0.18) : 2600.0 - 600.0 * ((u - 0.18) / 0.32);
            phase += kTwoPi * hz / kSr;
            float env = static_cast<float>(fastSin(std::numbers::pi * u / 0.5));
            whistle[i] = static_cast<float>(fastSin(phase)) * env * 0.08f;
        }
        out.addMono(static_cast<long>(start * kSr), whistle, pan);
    }
    Reverb(0.55f, 0.5f, 0.8f).process(out);
}

// The loss: four brass notes falling by semitones, the last one sagging, a low drum under it.
void lose(StereoBuffer& out) {
    struct Note {
        double at, midi, len;
    };
    // Times and lengths are in seconds. The last note starts at 1.08 and lasts 0.95 plus a 0.3
    // release, ending at 2.33, inside the 2.4 s clip.
    static constexpr Note kNotes[4] = {{0.0, 55, 0.3}, {0.36, 54, 0.3}, {0.72, 53, 0.3}, {1.08, 52, 0.95}};
    for (const auto& n : kNotes) {
        Signal s = Instruments::brass(Instruments::midiHz(n.midi), n.len);
        if (n.len > 0.5) {
            // The last note droops a semitone and wobbles: resynthesize with a bend.
            Oscillator a(Oscillator::Shape::Saw), b(Oscillator::Shape::Saw, 0.5);
            Svf f;
            Envelope env(0.04, 0.4, 0.85, 0.3);
            s.assign(static_cast<std::size_t>((n.len + 0.3) * kSr), 0.0f);
            for (std::size_t i = 0; i < s.size(); ++i) {
                double u = i / kSr;
                // After 0.35 s the pitch sinks by 0.9 semitones a second, so at the end of the
                // 1.25 s signal it is 0.81 of a semitone flat.
                double bend = std::pow(2.0, -std::max(0.0, u - 0.35) * 0.9 / 12.0);
                // The 5 Hz vibrato of 1.2% grows in over 0.4 s, so the note starts steady.
                double hz = Instruments::midiHz(n.midi) * bend * (1.0 + 0.012 * fastSin(kTwoPi * 5.0 * u) * std::min(1.0, u / 0.4));
                float level = env.at(u, n.len);
                // The cutoff follows the envelope, so the note is brighter when it is louder, as
                // brass is.
                if ((i & 15) == 0) f.set(hz * (1.5 + 5.0 * level), 0.9);
                // The two saws sit 0.3% above and below the pitch and beat slowly against each
                // other, about once a second at this note.
                s[i] = f.process(a.next(hz * 1.003) * 0.5f + b.next(hz * 0.997) * 0.5f).low * level;
            }
        }
        out.addMono(static_cast<long>(n.at * kSr), s, 0.0f);
    }
    Signal drum = Instruments::tom(55.0);
    out.addMono(static_cast<long>(1.08 * kSr), drum, 0.0f, 0.8f);
    Reverb(0.6f, 0.5f, 0.7f).process(out);
}

// A short air swing: a band of noise that sweeps up and back as the limb passes.
void swing(StereoBuffer& out, std::uint32_t seed, double lowHz, double highHz, float panFrom, float panTo) {
    Noise noise(seed);
    Svf band;
    const double len = static_cast<double>(out.frames()) / kSr;
    for (std::size_t i = 0; i < out.frames(); ++i) {
        double x = (i / kSr) / len;
        // A half sine over bent time, highest at about 0.42 of the clip. It steers the band's
        // centre and, squared, the loudness, so the swing is brightest where it is loudest.
        double shape = fastSin(std::numbers::pi * std::pow(x, 0.8));
        if ((i & 15) == 0) band.set(lowHz + (highHz - lowHz) * shape, 1.6);
        float v = band.process(noise.white()).band * static_cast<float>(std::pow(shape, 2.0));
        float pan = panFrom + (panTo - panFrom) * static_cast<float>(x);
        out.left()[i] = v * (1.0f - pan * 0.7f);
        out.right()[i] = v * (1.0f + pan * 0.7f);
    }
}

// A pained grunt: a glottal saw with a falling pitch through the formants of "uh", with breath.
void grunt(StereoBuffer& out, std::uint32_t seed, double f0From, double f0To, double formantScale) {
    Noise noise(seed);
    Oscillator glottis(Oscillator::Shape::Saw);
    // One scale moves all the formants together, like a shorter or longer throat: 660 Hz becomes
    // 779 at 1.18 and 607 at 0.92.
    Biquad f1(Biquad::Type::BandPass, 660.0 * formantScale, 5.0);
    Biquad f2(Biquad::Type::BandPass, 1200.0 * formantScale, 7.0);
    Biquad f3(Biquad::Type::BandPass, 2450.0 * formantScale, 9.0);
    Biquad breathBp(Biquad::Type::BandPass, 1500.0 * formantScale, 1.0);
    for (std::size_t i = 0; i < out.frames(); ++i) {
        double t = i / kSr;
        double hz = Envelope::glide(f0From, f0To, 0.09, t) * (1.0 + 0.02 * noise.white());
        // A 12 ms attack, then full level until 50 ms, because the clamp holds the decay at its
        // start until then.
        float env = static_cast<float>(std::min(1.0, t / 0.012)) * Envelope::decay(std::max(0.0, t - 0.05), 0.09);
        float g = glottis.next(hz);
        float v = f1.process(g) * 1.0f + f2.process(g) * 0.55f + f3.process(g) * 0.3f;
        float breath = breathBp.process(noise.white()) * 0.35f;
        // The envelope is applied before the tanh, so the voice is rough while loud and clears as
        // it fades.
        float s = std::tanh((v + breath) * env * 2.0f);
        out.left()[i] = s;
        out.right()[i] = s;
    }
    Reverb(0.2f, 0.5f, 0.3f).process(out);
}

// A UI blip: two quick rising triangle tones.
void menuBlip(StereoBuffer& out) {
    Oscillator osc(Oscillator::Shape::Triangle);
    for (std::size_t i = 0; i < out.frames(); ++i) {
        double t = i / kSr;
        double hz = t < 0.045 ? 880.0 : 1320.0;
        // The envelope counts from the start of its own tone, so the second tone gets a fresh 2 ms
        // attack, while the one oscillator runs on through the change of pitch.
        double start = t < 0.045 ? 0.0 : 0.045;
        float env = static_cast<float>(std::min(1.0, (t - start) / 0.002)) * Envelope::decay(t - start, 0.035);
        float s = osc.next(hz) * env;
        out.left()[i] = s;
        out.right()[i] = s;
    }
}

// A shot: a hard noise burst, a low blast and a room that answers.
void gunshot(StereoBuffer& out) {
    Noise noise(97);
    Biquad body(Biquad::Type::LowPass, 2500.0, 0.8);
    double phase = 0.0;
    for (std::size_t i = 0; i < out.frames(); ++i) {
        double t = i / kSr;
        float w = noise.white();
        float blast = w * Envelope::decay(t, 0.003) * 1.5f + body.process(w) * Envelope::decay(t, 0.05) * 1.4f;
        phase += kTwoPi * Envelope::glide(90.0, 45.0, 0.04, t) / kSr;
        float boom = static_cast<float>(fastSin(phase)) * Envelope::decay(t, 0.12);
        float s = std::tanh((blast + boom) * 1.8f);
        out.left()[i] = s;
        out.right()[i] = s;
    }
    // The echo goes in first, so the reverb also takes up the repeat.
    Reverb::echo(out, 0.19, 0.3f, 0.25f);
    Reverb(0.7f, 0.6f, 1.0f).process(out);
}

}  // namespace

engine::Pcm SynthCatalogue::makeEffect(const std::string& name) {
    // No wrapping: an effect plays once, so a tail folded back to the start would be heard before
    // the hit.
    StereoBuffer out(frames(name), false);
    if (name == "punch0") {
        // The values fill the struct in field order: seed 11, thump from 150 to 55 Hz, and so on.
        // Reordering the fields would quietly give the numbers new meanings.
        punch(out, {11, 150, 55, 0.07, 1800, 0.045, 2600, 0.008, 1.4, 0.0f});
    } else if (name == "punch1") {
        punch(out, {13, 210, 80, 0.045, 3200, 0.03, 3800, 0.006, 2.0, 0.0f});
    } else if (name == "punch2") {
        punch(out, {17, 115, 40, 0.11, 1100, 0.06, 1700, 0.012, 1.0, 0.9f});
    } else if (name == "block") {
        block(out);
    } else if (name == "broke") {
        broke(out);
    } else if (name == "specialme") {
        whoosh(out, {53, 260, 5200, 2.2, 220, 880, Oscillator::Shape::Saw, 0.35f, -0.7f, 0.7f, 0.0, 0.0f});
    } else if (name == "specialai") {
        whoosh(out, {59, 140, 2600, 4.0, 110, 440, Oscillator::Shape::Square, 0.4f, 0.7f, -0.7f, 11.0, 0.5f});
    } else if (name == "aplause") {
        applause(out);
    } else if (name == "lose") {
        lose(out);
    } else if (name == "swing") {
        swing(out, 61, 500, 2400, -0.5f, 0.5f);
    } else if (name == "womanHit") {
        grunt(out, 67, 360, 250, 1.18);
    } else if (name == "manHit") {
        grunt(out, 73, 165, 105, 0.92);
    } else if (name == "throww") {
        swing(out, 79, 300, 1500, 0.6f, -0.6f);
    } else if (name == "menu") {
        menuBlip(out);
    } else if (name == "gunshot") {
        gunshot(out);
    }
    out.normalizePeak(kEffectPeak);
    // The fades follow the recipes' reverb because they must end whatever still rings at the last
    // frame. The fade-in is only 0.5 ms, about 22 frames, to keep attacks sharp.
    out.fadeEdges(0.0005, 0.015);
    return out.toPcm();
}

}  // namespace content
