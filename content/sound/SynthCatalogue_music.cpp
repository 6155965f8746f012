/*
 * Composes the looping pieces as lists of timed notes and mixes them into one stereo loop.
 * makeMusic() picks the tune data and hands it to fightPiece(), calmPiece() or victoryPiece();
 * each walks through the bars, gets its notes from an Arranger's cache and places them on buses.
 * Tunes are written in scale degrees, which Key turns into pitches, and in beats from the start of
 * the loop, which the Arranger turns into frames. Placements only point at cached notes, and
 * finish() renders the buses and then empties the cache, so it must be the last call on an
 * Arranger.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "content/sound/Instruments.h"
#include "content/sound/Noise.h"
#include "content/sound/Reverb.h"
#include "content/sound/StereoBuffer.h"
#include "content/sound/SynthCatalogue.h"

namespace content {

namespace {

using Signal = Instruments::Signal;
using Scale = std::array<int, 7>;

// Each scale lists the semitones above the root for degrees 0 to 6.
constexpr Scale kMinor{0, 2, 3, 5, 7, 8, 10};
constexpr Scale kPhrygian{0, 1, 3, 5, 7, 8, 10};
constexpr Scale kMajor{0, 2, 4, 5, 7, 9, 11};
constexpr Scale kDorian{0, 2, 3, 5, 7, 9, 10};
constexpr float kMusicRms = 0.063f;   // about -24 dBFS: well under the effects and the voice lines
constexpr float kMusicCeiling = 0.62f;  // peaks bend smoothly below about -4 dBFS

// Division that rounds down for negative a too (b must be positive): -1 by 7 gives -1, where plain
// C++ division gives 0. Key::midi() needs this to keep its scale index within 0..6.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Turns scale degrees into pitches. Degrees have no bounds: 7 is the root an octave up, -1 the
// last scale step below the root.
struct Key {
    int root;  // MIDI note of degree 0
    Scale scale;
    double midi(int degree) const {
        int oct = floorDiv(degree, 7);
        // With root 52 and the minor scale, degree 9 is octave 1, step 2: 52 + 12 + 3 = 67. Degree
        // -1 is octave -1, step 6: 52 - 12 + 10 = 50.
        return root + 12 * oct + scale[degree - 7 * oct];
    }
    double hz(int degree, int octaveShift = 0) const { return Instruments::midiHz(midi(degree) + 12 * octaveShift); }
    // Stacks every second degree: three notes make a triad, a fourth adds the seventh. Staying on
    // scale degrees makes each chord major or minor as the key demands.
    std::vector<double> chord(int degree, int notes, int octaveShift) const {
        std::vector<double> out;
        for (int k = 0; k < notes; ++k) out.push_back(hz(degree + 2 * k, octaveShift));
        return out;
    }
};

// Places notes and hits on beat positions of a looping piece; every bus wraps at the loop length.
// A bus is the list of what was placed on it, in order; finish() renders one bus at a time into the
// master, so a piece holds its master and one bus at once instead of every bus (the same additions in
// the same order: the same samples).
class Arranger {
public:
    struct Bus {
        // Exactly one of the two pointers is set, and renderInto() picks the kind of mix by
        // testing mono. Neither signal is owned here.
        struct Placement {
            long start;
            const Signal* mono;                   // or
            const Instruments::Stereo* stereo;
            float pan;
            float gain;
        };
        std::vector<Placement> placements;
    };

    // The loop joins in time only if frames equals the piece's beats times framesPerBeat.
    Arranger(std::size_t frames, double framesPerBeat) : m_frames(frames), m_spb(framesPerBeat) {}

    // Rounds from the absolute beat, so rounding errors never add up over a piece: at 18375 frames
    // a beat, beat 0.25 goes to frame 4594, and beat 1 still lands exactly on 18375.
    long at(double beat) const { return std::lround(beat * m_spb); }
    double beats(double count) const { return count * m_spb / engine::Pcm::kSampleRate; }  // to seconds

    // Signals placed must be the cache's (cached(), cachedStereo()): they are read when finish() renders.
    void place(Bus& bus, double beat, const Signal& s, float pan, float gain, float sendGain = 0.0f) {
        bus.placements.push_back({at(beat), &s, nullptr, pan, gain});
        // The copy for the room is scaled by the note's gain but not by the gain finish() gives
        // the bus: a hit at 0.8 with a send of 0.25 enters the room at 0.2, however loud the drums
        // are mixed.
        if (sendGain > 0.0f) send.placements.push_back({at(beat), &s, nullptr, pan, gain * sendGain});
    }
    void placeStereo(Bus& bus, double beat, const Instruments::Stereo& s, float gain, float sendGain) {
        bus.placements.push_back({at(beat), nullptr, &s, 0.0f, gain});
        if (sendGain > 0.0f) send.placements.push_back({at(beat), nullptr, &s, 0.0f, gain * sendGain});
    }
    const Instruments::Stereo& cachedStereo(const std::string& key, const std::function<Instruments::Stereo()>& make) {
        auto it = m_stereo.find(key);
        if (it == m_stereo.end()) it = m_stereo.emplace(key, make()).first;
        return it->second;
    }
    // Notes repeat bar after bar: each distinct one is synthesized once.
    const Signal& cached(const std::string& key, const std::function<Signal()>& make) {
        // The key must name everything that varies in the sound within a piece, because on a hit
        // make() is not called and the stored note is returned as it is. Nodes of a std::map do
        // not move on insertion, so references and placement pointers stay valid as more notes
        // arrive.
        auto it = m_cache.find(key);
        if (it == m_cache.end()) it = m_cache.emplace(key, make()).first;
        return it->second;
    }

    // Mixes the buses, adds the room and echo, sets the loudness.
    engine::Pcm finish(float drumGain, float bassGain, float leadGain, float padGain, float room, double echoBeats) {
        StereoBuffer master = render(drums);
        master.applyGain(drumGain);  // the same samples as mixing the drums into a silent master
        // One work buffer serves the four remaining buses in turn; renderInto() silences it before
        // each.
        StereoBuffer bus(m_frames, true);
        const auto mixIn = [&](Bus& placed, float gain, const std::function<void(StereoBuffer&)>& effect) {
            renderInto(placed, bus);
            if (effect) effect(bus);
            master.mix(bus, gain);
        };
        // An empty function means no effect, which mixIn tests before calling.
        mixIn(bass, bassGain, {});
        mixIn(lead, leadGain, [&](StereoBuffer& b) {
            // The echo time is given in beats so that it keeps to the tempo: 0.75 beats at 144 bpm
            // is 0.3125 s.
            if (echoBeats > 0.0) Reverb::echo(b, beats(echoBeats), 0.35f, 0.3f);
        });
        mixIn(pads, padGain, {});
        mixIn(send, 0.6f, [room](StereoBuffer& b) { Reverb(room, 0.55f, 1.0f).process(b); });
        // Releases the work buffer and the notes before the last passes over the master. From here
        // on the placements point at freed notes.
        bus = StereoBuffer(0, true);
        m_cache.clear();
        m_stereo.clear();
        // Comes after all mixing, so the bus gains set only the balance within a piece, while the
        // overall level is brought to the same target for each.
        master.normalizeRms(kMusicRms, kMusicCeiling);
        return master.toPcm();
    }

    Bus drums, bass, lead, pads, send;

private:
    StereoBuffer render(const Bus& placed) const {
        StereoBuffer out(m_frames, true);
        renderInto(placed, out);
        return out;
    }
    // Into a silent buffer: the bus's placements in the order they were made.
    void renderInto(const Bus& placed, StereoBuffer& out) const {
        std::fill(out.left().begin(), out.left().end(), 0.0f);
        std::fill(out.right().begin(), out.right().end(), 0.0f);
        for (const Bus::Placement& p : placed.placements) {
            if (p.mono) out.addMono(p.start, *p.mono, p.pan, p.gain);
            else out.addStereo(p.start, p.stereo->left, p.stereo->right, p.gain);
        }
    }

    std::size_t m_frames;
    double m_spb;
    std::map<std::string, Signal> m_cache;
    std::map<std::string, Instruments::Stereo> m_stereo;
};

// --- Fight music -------------------------------------------------------------------------------

struct MelodyNote {
    int bar;       // 0..7 within the eight-bar phrase
    double step;   // sixteenth within the bar
    int degree;    // scale degree, absolute
    double len;    // sixteenths
};

// The data of one fight piece. The four patterns are read at steps 0 to 15 with no length check,
// so each needs 16 characters. A character other than those listed is a rest in the drums, but in
// bassLine only '.' rests and an unknown letter plays the root.
struct FightTune {
    Key key;
    std::array<int, 4> progression;  // chord degree per bar, repeating
    const char* kick;                 // 16 steps
    const char* snare;
    const char* hats;                 // x closed, o open
    const char* bassLine;             // x root, o octave up, f fifth
    float bassDrive;
    float leadBright;
    double tomHz;
    std::vector<MelodyNote> melody;   // 8 bars
};

// Writes one bar of drums. A breakdown drops kick and clap and softens the snare; a roll replaces
// the second half of the snare pattern and adds three toms.
void fightDrums(Arranger& a, const FightTune& tune, int bar, bool breakdown, bool roll) {
    const Signal& kick = a.cached("kick", [] { return Instruments::kick(1.0f, 1.0f, 0.6f); });
    const Signal& hatC = a.cached("hatC", [] { return Instruments::hat(5, false); });
    const Signal& hatO = a.cached("hatO", [] { return Instruments::hat(6, true); });
    const Signal& clap = a.cached("clap", [] { return Instruments::clap(9); });
    for (int s = 0; s < 16; ++s) {
        double beat = bar * 4 + s * 0.25;
        if (!breakdown && tune.kick[s] == 'x') a.place(a.drums, beat, kick, 0.0f, 1.0f);
        // On a roll bar the written snares from step 8 on are left out, or they would double the
        // hits of the roll.
        if (tune.snare[s] == 'x' && !(roll && s >= 8)) {
            // Two snares with different seeds alternate by step. The roll below uses the same two
            // keys, so both generators must stay the same; whichever runs first fills the cache.
            const Signal& sn = a.cached("snare" + std::to_string(s % 2), [s] { return Instruments::snare(20 + s % 2, 1.0f, 1.0f); });
            a.place(a.drums, beat, sn, 0.05f, breakdown ? 0.45f : 0.8f, 0.25f);
            if (!breakdown) a.place(a.drums, beat, clap, -0.1f, 0.35f, 0.2f);
        }
        char h = tune.hats[s];
        // The third sixteenth of each beat, the offbeat, is the loud one.
        float accent = (s % 4 == 2) ? 1.0f : 0.6f;
        if (h == 'x') a.place(a.drums, beat, hatC, 0.35f, 0.28f * accent);
        if (h == 'o') a.place(a.drums, beat, hatO, 0.35f, 0.22f);
    }
    if (roll) {
        // Snare roll and toms into the next bar.
        for (int s = 8; s < 16; ++s) {
            const Signal& sn = a.cached("snare" + std::to_string(s % 2), [s] { return Instruments::snare(20 + s % 2, 1.0f, 1.0f); });
            // The roll swells from 0.35 at step 8 to 0.70 at step 15.
            a.place(a.drums, bar * 4 + s * 0.25, sn, 0.0f, 0.35f + 0.05f * (s - 8), 0.2f);
        }
        const double toms[3] = {tune.tomHz * 1.5, tune.tomHz * 1.2, tune.tomHz};
        for (int k = 0; k < 3; ++k) {
            const Signal& t = a.cached("tom" + std::to_string(k), [&, k] { return Instruments::tom(toms[k]); });
            // The toms fall on beats 2, 2.5 and 3 of the bar, dropping in pitch and moving from
            // left through centre to right; for tomHz 110 they are 165, 132 and 110 Hz.
            a.place(a.drums, bar * 4 + 2.0 + k * 0.5, t, -0.5f + 0.5f * k, 0.7f, 0.2f);
        }
    }
}

// Builds a fight loop in sections of eight bars: the first without a lead, the melody from bar 8
// on and, in pieces of at least 24 bars, a breakdown in bars 16 to 19.
engine::Pcm fightPiece(std::size_t frames, double spb, int bars, const FightTune& tune) {
    Arranger a(frames, spb);
    const Key& key = tune.key;
    const double step = 0.25;
    const Signal& crash = a.cached("crash", [] { return Instruments::crash(3); });
    for (int bar = 0; bar < bars; ++bar) {
        const int chord = tune.progression[bar % 4];
        const bool breakdown = bars >= 24 && bar >= 16 && bar < 20;
        const bool withLead = bar >= 8;
        // Rolls lead into the lead's entry at bar 8, out of the breakdown and into the repeat.
        // With 24 bars they fall on 7, 19 and 23; with 20 bars on 7 and 19, the latter being the
        // last bar.
        const bool roll = bar == bars - 1 || bar == 7 || (bars >= 24 && bar == 19);
        fightDrums(a, tune, bar, breakdown, roll);
        if (bar % 8 == 0) a.place(a.drums, bar * 4, crash, -0.3f, 0.5f, 0.3f);

        // Pad: the bar's chord, held.
        const auto& pad = a.cachedStereo("pad" + std::to_string(chord) + (breakdown ? "b" : ""), [&] {
            return Instruments::pad(key.chord(chord, 3, 0), a.beats(4.0) * 0.97, breakdown ? 1600.0f : 2200.0f);
        });
        a.placeStereo(a.pads, bar * 4, pad, breakdown ? 1.3f : 0.9f, 0.5f);

        // Bass: the driving line on the chord root.
        if (!breakdown) {
            for (int s = 0; s < 16; ++s) {
                char c = tune.bassLine[s];
                if (c == '.') continue;
                int octave = c == 'o' ? 1 : 0;
                // Four degrees above the chord's root is its fifth.
                int degree = c == 'f' ? chord + 4 : chord;
                // Two octaves below the key's register: with root 52 the first chord's bass is
                // MIDI note 28, about 41 Hz, and an 'o' step is one octave above that.
                double hz = key.hz(degree, octave - 2);
                const Signal& note = a.cached("bass" + std::to_string(degree) + "/" + std::to_string(octave),
                                              [&] { return Instruments::bass(hz, a.beats(step * 0.85), 500.0f, tune.bassDrive); });
                a.place(a.bass, bar * 4 + s * step, note, 0.0f, 0.9f);
            }
        } else {
            const Signal& note = a.cached("longbass" + std::to_string(chord),
                                          [&] { return Instruments::bass(key.hz(chord, -2), a.beats(3.8), 300.0f, 0.0f); });
            a.place(a.bass, bar * 4, note, 0.0f, 0.8f);
        }

        // Plucked arpeggio in the first section, under the lead later.
        for (int s = 0; s < 16; s += 2) {
            static constexpr int kArp[8] = {0, 2, 4, 7, 4, 2, 4, 7};
            const int degree = chord + kArp[(s / 2) % 8];
            // The arpeggio steps back once the lead enters. It sits on the pads bus, so the pad
            // gain in finish() scales it too.
            const float gain = withLead ? 0.18f : 0.32f;
            const Signal& p = a.cached("pluck" + std::to_string(degree),
                                       [&] { return Instruments::pluck(key.hz(degree, 0), a.beats(1.0), 0.6f); });
            a.place(a.pads, bar * 4 + s * step, p, (s % 4 == 0) ? -0.45f : 0.45f, gain, 0.4f);
        }

        // Lead melody from the second section on.
        if (withLead) {
            for (const auto& n : tune.melody) {
                // The phrase repeats every eight bars, and bar 8 plays phrase bar 0. In a 24-bar
                // piece the breakdown therefore carries phrase bars 0 to 3 and the last four bars
                // carry 4 to 7.
                if (n.bar != bar % 8) continue;
                const Signal& note = a.cached("lead" + std::to_string(n.degree) + "/" + std::to_string(n.len), [&] {
                    return Instruments::lead(key.hz(n.degree, 1), a.beats(n.len * step) * 0.92, tune.leadBright);
                });
                // Steps are sixteenths, so the note {0, 4, 7, 4} starts on the second beat and
                // takes up one beat.
                a.place(a.lead, bar * 4 + n.step * step, note, 0.1f, breakdown ? 0.7f : 0.85f, 0.35f);
            }
        }
    }
    return a.finish(0.95f, 0.8f, 0.5f, 0.55f, 0.6f, 0.75);
}

FightTune backgroundTune() {
    // E minor, i - VI - III - VII.
    FightTune t{{64 - 12, kMinor}, {0, 5, 2, 6},
                "x...x...x...x.x.", "....x.......x...", "xxoxxxoxxxoxxxox", "x.xoxox.x.xoxofo",
                0.35f, 0.7f, 110.0, {}};
    // Entries are bar, step, degree and length. The notes of each bar fill its 16 steps without
    // gaps, and the phrase closes on degree 7, the root an octave up, held for half a bar.
    t.melody = {
        {0, 0, 4, 2}, {0, 2, 4, 2}, {0, 4, 7, 4}, {0, 8, 6, 2}, {0, 10, 4, 2}, {0, 12, 2, 4},
        {1, 0, 7, 3}, {1, 3, 5, 3}, {1, 6, 4, 2}, {1, 8, 2, 2}, {1, 10, 4, 6},
        {2, 0, 6, 2}, {2, 2, 6, 2}, {2, 4, 9, 4}, {2, 8, 8, 2}, {2, 10, 6, 2}, {2, 12, 4, 4},
        {3, 0, 8, 4}, {3, 4, 6, 2}, {3, 6, 8, 2}, {3, 8, 10, 6}, {3, 14, 8, 2},
        {4, 0, 4, 2}, {4, 2, 4, 2}, {4, 4, 7, 4}, {4, 8, 9, 2}, {4, 10, 7, 2}, {4, 12, 6, 4},
        {5, 0, 7, 3}, {5, 3, 9, 3}, {5, 6, 7, 2}, {5, 8, 5, 2}, {5, 10, 4, 6},
        {6, 0, 6, 2}, {6, 2, 9, 2}, {6, 4, 11, 4}, {6, 8, 10, 2}, {6, 10, 9, 2}, {6, 12, 8, 4},
        {7, 0, 8, 2}, {7, 2, 7, 2}, {7, 4, 6, 4}, {7, 8, 7, 8},
    };
    return t;
}

FightTune zaroviaBackgroundTune() {
    // D phrygian: i - bII - VI - vii, lower and grittier.
    FightTune t{{62 - 12, kPhrygian}, {0, 1, 5, 6},
                "x..x..x.x..x..x.", "....x.......x...", "x.x.x.xox.x.x.xo", "xxx.xxx.xxo.xxfx",
                0.8f, 0.45f, 85.0, {}};
    // The piece has 20 bars, so the phrase is heard whole in bars 8 to 15 and then only its first
    // four bars before the loop returns to the opening.
    t.melody = {
        {0, 0, 7, 4}, {0, 4, 8, 2}, {0, 6, 7, 2}, {0, 8, 4, 6}, {0, 14, 5, 2},
        {1, 0, 8, 6}, {1, 6, 7, 2}, {1, 8, 5, 4}, {1, 12, 4, 4},
        {2, 0, 5, 4}, {2, 4, 7, 2}, {2, 6, 9, 2}, {2, 8, 8, 4}, {2, 12, 7, 4},
        {3, 0, 6, 6}, {3, 6, 4, 2}, {3, 8, 6, 4}, {3, 12, 8, 4},
        {4, 0, 7, 4}, {4, 4, 8, 2}, {4, 6, 10, 2}, {4, 8, 11, 6}, {4, 14, 10, 2},
        {5, 0, 8, 6}, {5, 6, 10, 2}, {5, 8, 8, 4}, {5, 12, 7, 4},
        {6, 0, 5, 4}, {6, 4, 4, 2}, {6, 6, 5, 2}, {6, 8, 8, 4}, {6, 12, 6, 4},
        {7, 0, 7, 2}, {7, 2, 8, 2}, {7, 4, 7, 4}, {7, 8, 7, 8},
    };
    return t;
}

// --- Calm music (menus, ladder, campaign intro) ----------------------------------------------

struct CalmTune {
    // The data of one calm piece. The seed drives the melody's steps and also shifts which rhythm
    // figure falls on which bar.
    Key key;
    std::array<int, 4> progression;
    std::uint32_t seed;
    bool dark;       // choir, bells, low drums instead of pads, plucks and shakers
    float drums;     // 0 none .. 1 full groove
    int melodyFrom;  // first bar with a melody
};

engine::Pcm calmPiece(std::size_t frames, double spb, int bars, const CalmTune& tune) {
    Arranger a(frames, spb);
    const Key& key = tune.key;
    // Used by the melody alone, one draw per note; an extra draw or note would change the tune
    // from there on.
    Noise rng(tune.seed);
    const Signal& kick = a.cached("kick", [] { return Instruments::kick(0.85f, 1.3f, 0.1f); });
    const Signal& rim = a.cached("rim", [] { return Instruments::snare(40, 1.4f, 0.5f); });
    const Signal& shaker = a.cached("shaker", [] { return Instruments::shaker(41); });
    const Signal& boom = a.cached("boom", [] { return Instruments::tom(60.0); });
    static constexpr double kRhythms[4][8] = {
        {0, 3, 4, 6, -1, -1, -1, -1}, {0, 2, 4, -1, -1, -1, -1, -1}, {0, 6, -1, -1, -1, -1, -1, -1},
        {0, 1, 2, 4, 6, -1, -1, -1}};  // eighths within a bar
    int melodyDegree = 7;
    for (int bar = 0; bar < bars; ++bar) {
        const int chord = tune.progression[bar % 4];
        // Drums wait for bar 4 unless the tune asks for the full groove, which starts at bar 0.
        const bool groove = bar >= 4 || tune.drums > 0.9f;
        // Harmony.
        const auto& harmony = a.cachedStereo("pad" + std::to_string(chord), [&] {
            return tune.dark ? Instruments::choir(key.chord(chord, 3, 0), a.beats(4.0) * 0.97)
                             : Instruments::pad(key.chord(chord, 4, 0), a.beats(4.0) * 0.97, 1500.0f);
        });
        a.placeStereo(a.pads, bar * 4, harmony, 0.8f, 0.6f);
        // Bass: long root, a pickup on the last eighth.
        a.place(a.bass, bar * 4, a.cached("bass" + std::to_string(chord), [&] {
            return Instruments::bass(key.hz(chord, -2), a.beats(3.2), 260.0f, 0.0f);
        }), 0.0f, 0.8f);
        // The root lasts 3.2 beats, so it is over before this short fifth on beat 3.5 leads into
        // the next bar.
        a.place(a.bass, bar * 4 + 3.5, a.cached("pickup" + std::to_string(chord), [&] {
            return Instruments::bass(key.hz(chord + 4, -2), a.beats(0.4), 260.0f, 0.0f);
        }), 0.0f, 0.5f);
        // Arpeggio.
        for (int e = 0; e < 8; ++e) {
            // Climbs the chord through its seventh to the octave and comes back down, two notes a
            // beat.
            static constexpr int kUpDown[8] = {0, 2, 4, 6, 7, 6, 4, 2};
            const int degree = chord + kUpDown[e];
            const Signal& n = a.cached("arp" + std::to_string(degree), [&] {
                double hz = key.hz(degree, 0);
                return tune.dark ? Instruments::pluck(hz * 0.5, a.beats(1.5), 0.2f) : Instruments::pluck(hz, a.beats(1.5), 0.35f);
            });
            a.place(a.pads, bar * 4 + e * 0.5, n, e % 2 ? 0.5f : -0.5f, tune.dark ? 0.22f : 0.2f, 0.6f);
        }
        // Drums.
        if (tune.drums > 0.0f && groove) {
            if (tune.dark) {
                a.place(a.drums, bar * 4, boom, 0.0f, 0.9f, 0.4f);
                a.place(a.drums, bar * 4 + 2.5, boom, 0.0f, 0.5f, 0.4f);
                a.place(a.drums, bar * 4 + 3.0, rim, 0.2f, 0.25f * tune.drums, 0.4f);
            } else {
                a.place(a.drums, bar * 4, kick, 0.0f, 0.8f);
                a.place(a.drums, bar * 4 + 2.5, kick, 0.0f, 0.55f);
                a.place(a.drums, bar * 4 + 1, rim, 0.15f, 0.3f * tune.drums, 0.3f);
                a.place(a.drums, bar * 4 + 3, rim, 0.15f, 0.3f * tune.drums, 0.3f);
            }
            // The shaker runs under both the dark and the bright kit, with every second sixteenth
            // softer.
            for (int s = 0; s < 16; ++s)
                a.place(a.drums, bar * 4 + s * 0.25, shaker, 0.4f, (s % 2 ? 0.12f : 0.2f) * tune.drums);
        }
        // Melody: a walk over the chord tones, one rhythm figure per bar.
        if (bar >= tune.melodyFrom) {
            // With seed 3, bar 4 takes figure (4 + 3) % 4 = 3, and each new bar moves on to the
            // next figure.
            const double* rhythm = kRhythms[(bar + tune.seed) % 4];
            int count = 0;
            while (count < 8 && rhythm[count] >= 0) ++count;
            for (int k = 0; k < count; ++k) {
                // A note lasts until the next one starts, the last one until the end of the bar.
                // The figure 0, 3, 4, 6 gives 1.5, 0.5, 1 and 1 beats.
                double end = k + 1 < count ? rhythm[k + 1] : 8.0;
                double len = (end - rhythm[k]) * 0.5;
                // Move to a nearby chord tone (on strong beats) or scale step.
                int move = static_cast<int>(rng.range(-2.99f, 3.0f));
                int target = melodyDegree + move;
                if (k == 0) {
                    int best = target, bestDist = 99;
                    for (int d = chord - 7; d <= chord + 14; d += 2) {
                        int rel = ((d - chord) % 7 + 7) % 7;
                        if (rel != 0 && rel != 2 && rel != 4) continue;
                        if (std::abs(d - target) < bestDist) bestDist = std::abs(d - target), best = d;
                    }
                    target = best;
                }
                // Keeps the walk from drifting out of the lead's register. The clamped degree is
                // stored and is where the next note starts, across bar lines too.
                melodyDegree = std::clamp(target, 3, 12);
                const Signal& n = a.cached("mel" + std::to_string(melodyDegree) + "/" + std::to_string(len), [&] {
                    double hz = key.hz(melodyDegree, 0);
                    // Bells get 0.8 s beyond their written length to ring, while leads stop a
                    // little short of theirs.
                    return tune.dark ? Instruments::bell(hz, a.beats(len) + 0.8) : Instruments::lead(hz, a.beats(len) * 0.85, 0.15f);
                });
                a.place(a.lead, bar * 4 + rhythm[k] * 0.5, n, -0.15f, tune.dark ? 0.55f : 0.5f, 0.5f);
            }
        }
    }
    return a.finish(0.8f, 0.75f, 0.55f, 0.7f, 0.8f, 0.75);
}

// --- Victory loops ----------------------------------------------------------------------------

struct VictoryTune {
    // The data of one win piece. The seed also gives the clap, the hat and the crash their own
    // variants.
    Key key;
    std::array<int, 4> progression;  // chord degree per bar, repeating
    bool dark;                       // fighter 14: choir and bells, low toms instead of claps
    std::uint32_t seed;
};

// The ladder's win music: a brass call over the held chords (bars 0-3), a light march with a brass
// tune (bars 4-11), the call again over the groove (bars 12-15), and a snare roll into the repeat.
engine::Pcm victoryPiece(std::size_t frames, double spb, int bars, const VictoryTune& tune) {
    Arranger a(frames, spb);
    const Key& key = tune.key;
    const Signal& kick = a.cached("kick", [] { return Instruments::kick(0.9f, 1.1f, 0.25f); });
    const Signal& clap = a.cached("clap", [&] { return Instruments::clap(tune.seed); });
    const Signal& hat = a.cached("hat", [&] { return Instruments::hat(tune.seed + 1, false); });
    const Signal& crash = a.cached("crash", [&] { return Instruments::crash(tune.seed + 2); });
    const Signal& tom = a.cached("tom", [] { return Instruments::tom(72.0); });
    // The tune: degrees on eighths of a two-bar phrase (-1 holds), answered a third higher the second time.
    static constexpr int kPhrase[16] = {4, -1, 4, 5, 7, -1, 5, 4, 2, -1, 4, -1, 0, -1, -1, -1};
    static constexpr int kAnswer[16] = {4, -1, 5, 7, 9, -1, 7, 5, 4, -1, 2, 4, 7, -1, -1, -1};
    for (int bar = 0; bar < bars; ++bar) {
        const int chord = tune.progression[bar % 4];
        // The section bounds are written for a 16-bar loop. The second call lies over the groove,
        // since groove stays on from bar 4 to the end.
        const bool call = bar < 4 || bar >= 12;
        const bool groove = bar >= 4;
        // Harmony and bass under every bar.
        const auto& harmony = a.cachedStereo("pad" + std::to_string(chord), [&] {
            // The choir sings in the key's own register, the pad an octave lower.
            return tune.dark ? Instruments::choir(key.chord(chord, 3, 0), a.beats(4.0) * 0.96)
                             : Instruments::pad(key.chord(chord, 3, -1), a.beats(4.0) * 0.96, 1800.0f);
        });
        a.placeStereo(a.pads, bar * 4, harmony, 0.7f, 0.5f);
        for (int beat = 0; beat < 4; ++beat) {
            // Odd beats jump an octave up and play softer, giving the bass its march.
            const int degree = beat % 2 ? chord + 7 : chord;
            a.place(a.bass, bar * 4 + beat, a.cached("bass" + std::to_string(degree), [&] {
                return Instruments::bass(key.hz(degree, -2), a.beats(0.8), 420.0f, 0.05f);
            }), 0.0f, beat % 2 ? 0.6f : 0.85f);
        }
        if (call) {
            // A rising arpeggio in triplets on the first bar of each call, then the chord held in brass.
            if (bar % 4 == 0) {
                const int arp[4] = {0, 2, 4, 7};
                for (int k = 0; k < 4; ++k)
                    a.place(a.lead, bar * 4 + k * (2.0 / 3.0), a.cached("call" + std::to_string(arp[k] + chord), [&] {
                        // The four notes start two thirds of a beat apart, so the last falls on
                        // beat 2, together with the held chord that follows.
                        return Instruments::brass(key.hz(chord + arp[k], 0), a.beats(0.6));
                    }), 0.0f, 0.8f, 0.4f);
            }
            // The chord waits for the arpeggio in the first bar of a call and fills the other bars
            // whole. Its length is part of the cache key because both versions of a chord tone can
            // occur.
            const double from = bar % 4 == 0 ? 2.0 : 0.0;
            const double held = 4.0 - from;
            for (int k = 0; k < 3; ++k) {
                const int degree = chord + 2 * k;
                a.place(a.lead, bar * 4 + from, a.cached("held" + std::to_string(degree) + "/" + std::to_string(held), [&] {
                    return Instruments::brass(key.hz(degree, 0), a.beats(held) * 0.9);
                }), (k - 1) * 0.3f, 0.4f, 0.4f);
            }
        } else {
            // The tune, one phrase every two bars.
            const int* notes = (bar / 2) % 2 ? kAnswer : kPhrase;
            const int half = bar % 2;
            for (int e = 0; e < 8; ++e) {
                const int degree = notes[half * 8 + e];
                // A hold starts no note; its time was already counted into the note before it.
                if (degree < 0) continue;
                // Counts the eighths up to the next note or the end of the phrase: the opening 4,
                // -1 lasts two eighths, one beat, and the final 0 with its three holds lasts two
                // beats.
                int len = 1;
                while (half * 8 + e + len < 16 && notes[half * 8 + e + len] < 0) ++len;
                // Seven degrees up here and one octave down in hz() cancel out, so the tune sounds
                // at the pitch its table gives.
                const int d = degree + 7;
                const Signal& n = a.cached("tune" + std::to_string(d) + "/" + std::to_string(len), [&] {
                    return tune.dark ? Instruments::bell(key.hz(d, -1), a.beats(len * 0.5) + 0.6)
                                     : Instruments::brass(key.hz(d, -1), a.beats(len * 0.5) * 0.85);
                });
                a.place(a.lead, bar * 4 + e * 0.5, n, 0.1f, tune.dark ? 0.6f : 0.55f, 0.45f);
            }
        }
        // Drums: a steady march, lighter than the fight.
        a.place(a.drums, bar * 4, kick, 0.0f, 0.75f);
        a.place(a.drums, bar * 4 + 2, kick, 0.0f, 0.65f);
        if (groove) {
            for (int beat = 1; beat < 4; beat += 2)
                a.place(a.drums, bar * 4 + beat, tune.dark ? tom : clap, 0.1f, tune.dark ? 0.5f : 0.35f, 0.3f);
            for (int e = 0; e < 8; ++e) a.place(a.drums, bar * 4 + e * 0.5, hat, 0.35f, e % 2 ? 0.12f : 0.2f);
        }
        if (bar % 4 == 0) a.place(a.drums, bar * 4, crash, 0.3f, 0.4f, 0.3f);
    }
    // A snare roll into the repeat.
    for (int s = 0; s < 8; ++s)
        a.place(a.drums, bars * 4 - 1.25 + s * 0.125, a.cached("roll" + std::to_string(s), [&] {
            // Eight hits, an eighth of a beat apart, from beat 62.75 to 63.625 of the 64, growing
            // from 0.2 to 0.55. Each has its own seed, so the roll does not repeat one sample.
            return Instruments::snare(80 + s, 1.0f, 0.8f);
        }), 0.0f, 0.2f + 0.05f * s, 0.3f);
    // Zero echo beats switch the lead's echo off in finish(); only the dark version has one.
    return a.finish(0.75f, 0.7f, 0.6f, 0.55f, 0.7f, tune.dark ? 0.75 : 0.0);
}

}  // namespace

// Matches each music name to its tune data and writer. The name must be in the catalogue, because
// the entry is used without a null test; make() has checked that.
engine::Pcm SynthCatalogue::makeMusic(const std::string& name) {
    const Entry& e = *find(name);
    const std::size_t n = frames(name);
    const double spb = framesPerBeat(e);
    if (name == "background") return fightPiece(n, spb, e.bars, backgroundTune());
    if (name == "zaroviaBackground") return fightPiece(n, spb, e.bars, zaroviaBackgroundTune());
    // The braces fill CalmTune in field order: key, progression, seed, dark, drums, melodyFrom.
    if (name == "menu_music") return calmPiece(n, spb, e.bars, {{65 - 12 + 12, kMajor}, {0, 5, 3, 4}, 3, false, 0.6f, 4});
    if (name == "normal") return calmPiece(n, spb, e.bars, {{67, kDorian}, {0, 3, 6, 4}, 5, false, 1.0f, 2});
    if (name == "zaroviaNormal") return calmPiece(n, spb, e.bars, {{59, kPhrygian}, {0, 5, 1, 0}, 7, true, 1.0f, 2});
    if (name == "zaroviaSong") return calmPiece(n, spb, e.bars, {{60, kMinor}, {0, 5, 3, 4}, 11, true, 0.5f, 4});
    if (name == "win") return victoryPiece(n, spb, e.bars, {{60, kMajor}, {0, 3, 4, 0}, false, 21});
    if (name == "zaroviaWin") return victoryPiece(n, spb, e.bars, {{57, kMinor}, {0, 5, 6, 0}, true, 23});
    if (name == "results") {
        // Under the end panels, after the end clip: no drums, a slow melody, kept well below the menus.
        engine::Pcm pcm = calmPiece(n, spb, e.bars, {{62, kMajor}, {0, 4, 5, 3}, 13, false, 0.0f, 2});
        // Halving lowers the piece by about 6 dB. It has to happen after calmPiece() returns,
        // because the normalizing in finish() would undo any quieter mix.
        for (std::int16_t& s : pcm.samples) s = static_cast<std::int16_t>(s / 2);
        return pcm;
    }
    // A music entry added to the table without a line above ends up here with no samples, although
    // frames() reports a length for it.
    return {};
}

}  // namespace content
