#pragma once

#include <cstddef>
#include <vector>

#include "engine/Pcm.h"

namespace content {

/// A float stereo mix bus of fixed length. A wrapping buffer folds writes past its end back to the
/// start, so note tails of a loop land on its first bars and the loop joins without a click.
class StereoBuffer {
public:
    StereoBuffer(std::size_t frames, bool wraps);

    std::size_t frames() const { return m_left.size(); }
    bool wraps() const { return m_wraps; }
    std::vector<float>& left() { return m_left; }
    std::vector<float>& right() { return m_right; }
    const std::vector<float>& left() const { return m_left; }
    const std::vector<float>& right() const { return m_right; }

    /// Adds a mono signal from `start` with equal-power pan (-1 left .. 1 right).
    void addMono(long start, const std::vector<float>& signal, float pan, float gain = 1.0f);
    /// Adds a stereo pair from `start`.
    void addStereo(long start, const std::vector<float>& l, const std::vector<float>& r, float gain = 1.0f);
    /// Adds another bus of the same length.
    void mix(const StereoBuffer& other, float gain);

    float peak() const;
    double rms() const;
    void applyGain(float gain);
    /// Scales so the largest sample is `target` (linear); silence stays silence.
    void normalizePeak(float target);
    /// Scales to `targetRms`, then bends peaks smoothly under `ceiling` (memoryless, so loops stay seamless).
    void normalizeRms(float targetRms, float ceiling);
    /// Smooth saturation that never exceeds `ceiling`.
    void softLimit(float ceiling);
    /// Short fades at both ends (for one-shot clips, so they never start or stop on a step).
    void fadeEdges(double inSeconds, double outSeconds);
    /// Interleaved 16-bit stereo, clamped.
    engine::Pcm toPcm() const;

private:
    long index(long frame) const;
    std::vector<float> m_left, m_right;
    bool m_wraps;
};

}  // namespace content
