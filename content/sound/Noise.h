#pragma once

#include <cstdint>

namespace content {

/// Deterministic white noise (xorshift); the same seed always gives the same sequence.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : m_state(seed ? seed : 0x9e3779b9u) {}

    /// Uniform in -1..1.
    float white() { return static_cast<float>(static_cast<std::int32_t>(step())) * (1.0f / 2147483648.0f); }
    /// Uniform in 0..1.
    float unit() { return static_cast<float>(step() >> 8) * (1.0f / 16777216.0f); }
    /// Uniform in lo..hi.
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
    /// Pinkish noise: white through a gentle three-pole low shelf (Paul Kellet's economy filter).
    float pink() {
        float w = white();
        m_b0 = 0.99765f * m_b0 + w * 0.0990460f;
        m_b1 = 0.96300f * m_b1 + w * 0.2965164f;
        m_b2 = 0.57000f * m_b2 + w * 1.0526913f;
        return (m_b0 + m_b1 + m_b2 + w * 0.1848f) * 0.25f;
    }

private:
    std::uint32_t step() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    std::uint32_t m_state;
    float m_b0 = 0, m_b1 = 0, m_b2 = 0;
};

}  // namespace content
