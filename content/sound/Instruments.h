#pragma once

#include <cstdint>
#include <vector>

namespace content {

/// The voices of the synthesizer: each call renders one hit or one note into a fresh mono (or stereo)
/// signal at 44100 Hz that the caller places on a bus. Deterministic: noise comes from `seed`.
class Instruments {
public:
    using Signal = std::vector<float>;
    struct Stereo {
        Signal left, right;
    };

    /// Kick drum: a sine that drops in pitch, a click on top. `tone` scales the pitch, `punch` the drive.
    static Signal kick(float tone, float decay, float punch);
    /// Snare: a tuned body plus band-passed noise.
    static Signal snare(std::uint32_t seed, float tone, float snap);
    /// Hand clap: three fast bursts and a short tail.
    static Signal clap(std::uint32_t seed);
    /// Hi-hat: metallic square cluster and high noise; `open` lengthens it.
    static Signal hat(std::uint32_t seed, bool open);
    /// A tom at `hz`.
    static Signal tom(double hz);
    /// A crash cymbal, about 1.6 s.
    static Signal crash(std::uint32_t seed);
    /// A low shaker tick for calm grooves.
    static Signal shaker(std::uint32_t seed);

    /// Bass note: saw and sub square through a low-pass whose envelope opens on the attack. `drive` adds grit.
    static Signal bass(double hz, double seconds, float cutoff, float drive);
    /// Lead note: two detuned saws and a pulse, filter envelope, delayed vibrato. `bright` 0..1.
    static Signal lead(double hz, double seconds, float bright);
    /// Brass-like note for fanfares: a saw whose filter opens with the swell.
    static Signal brass(double hz, double seconds);
    /// Electric-piano pluck (two-operator FM); rings out over `seconds`.
    static Signal pluck(double hz, double seconds, float bright);
    /// Bell: inharmonic partials with long decays.
    static Signal bell(double hz, double seconds);
    /// Pad chord: detuned saws per note, spread left and right, soft filter, slow attack and release.
    static Stereo pad(const std::vector<double>& hz, double seconds, float cutoff);
    /// Choir-like pad: pulse voices through two vowel formants.
    static Stereo choir(const std::vector<double>& hz, double seconds);

    /// Frequency of MIDI note `note` (69 = 440 Hz).
    static double midiHz(double note);
};

}  // namespace content
