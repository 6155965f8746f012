#pragma once

#include <cmath>
#include <numbers>

#include "engine/Pcm.h"

namespace content {

/// A state-variable filter (trapezoidal form) that stays stable while its cutoff moves every sample:
/// the filter of swept basses, leads and whooshes.
class Svf {
public:
    struct Out {
        float low, band, high;
    };

    /// Sets cutoff (Hz) and resonance (q, 0.5 = gentle, 8 = ringing).
    void set(double hz, double q) {
        double limit = engine::Pcm::kSampleRate * 0.45;
        if (hz > limit) hz = limit;
        if (hz < 10.0) hz = 10.0;
        m_g = static_cast<float>(std::tan(std::numbers::pi * hz / engine::Pcm::kSampleRate));
        m_k = static_cast<float>(1.0 / (q < 0.1 ? 0.1 : q));
        m_a1 = 1.0f / (1.0f + m_g * (m_g + m_k));
    }
    /// Filters one sample; all three responses at once.
    Out process(float x) {
        float v3 = x - m_ic2;
        float v1 = m_a1 * (m_ic1 + m_g * v3);
        float v2 = m_ic2 + m_g * v1;
        m_ic1 = 2.0f * v1 - m_ic1;
        m_ic2 = 2.0f * v2 - m_ic2;
        return {v2, v1, x - m_k * v1 - v2};
    }

private:
    float m_g = 0.1f, m_k = 1.0f, m_a1 = 1.0f;
    float m_ic1 = 0.0f, m_ic2 = 0.0f;
};

}  // namespace content
