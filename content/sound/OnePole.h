#pragma once

#include <cmath>
#include <numbers>

#include "engine/Pcm.h"

namespace content {

/// A one-pole low-pass (and its high-pass complement): gentle 6 dB/octave smoothing.
class OnePole {
public:
    explicit OnePole(double hz = 1000.0) { setCutoff(hz); }

    void setCutoff(double hz) { m_a = 1.0f - static_cast<float>(std::exp(-2.0 * std::numbers::pi * hz / engine::Pcm::kSampleRate)); }
    /// Low-passed sample.
    float lowPass(float x) { return m_y += m_a * (x - m_y); }
    /// High-passed sample (input minus its low-passed part).
    float highPass(float x) { return x - lowPass(x); }

private:
    float m_a = 1.0f;
    float m_y = 0.0f;
};

}  // namespace content
