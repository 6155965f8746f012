#pragma once

namespace content {

/// A second-order filter (RBJ cookbook forms), direct form I; set once, or re-set between blocks.
class Biquad {
public:
    enum class Type { LowPass, HighPass, BandPass, Peak, LowShelf, HighShelf };

    Biquad() = default;
    Biquad(Type type, double hz, double q, double gainDb = 0.0) { set(type, hz, q, gainDb); }

    /// Recomputes the coefficients; the state is kept so a sweep stays smooth.
    void set(Type type, double hz, double q, double gainDb = 0.0);
    /// Filters one sample.
    float process(float x) {
        double y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
        m_x2 = m_x1;
        m_x1 = x;
        m_y2 = m_y1;
        m_y1 = y;
        return static_cast<float>(y);
    }

private:
    double m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

}  // namespace content
