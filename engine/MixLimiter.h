#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

/// The last stage of the mix. The mixer's channels are summed with headroom (so the sum of many loud
/// sounds does not saturate there); this stage gives that headroom back and bends whatever then rises
/// past the knee smoothly under a ceiling short of full scale, so overlapping sounds never clip.
/// A peak follower with an instant attack, a short hold and a smooth release drives one gain for both
/// ears: no look-ahead, so it adds no latency, and one pass over each buffer.
class MixLimiter {
public:
    /// Levels are linear, 1 = full scale.
    struct Def {
        float makeup = 1.0f;           // gain applied first (the mixer's headroom given back)
        float knee = 0.7f;             // below this the stage is transparent (about -3 dBFS)
        float ceiling = 0.95f;         // never exceeded (about -0.45 dBFS)
        double holdSeconds = 0.015;    // longer than half a period of the lowest bass, so it does not ripple
        double releaseSeconds = 0.12;  // time constant of the gain's recovery
        int sampleRate = 44100;
    };

    explicit MixLimiter(const Def& def);

    /// Processes interleaved stereo signed 16-bit samples in place.
    void process(std::int16_t* samples, std::size_t frames);
    /// The gain the last frame was given, makeup excluded (1 = untouched).
    float reduction() const { return m_gain; }
    /// Forgets the peak it follows (a new device, a new stream).
    void reset();

private:
    float curve(float level) const;

    Def m_def;
    float m_scale;    // makeup per 16-bit step
    float m_release;  // per-frame decay of the followed peak
    int m_holdFrames;
    float m_envelope = 0.0f;
    int m_hold = 0;
    float m_gain = 1.0f;
};

}  // namespace engine
