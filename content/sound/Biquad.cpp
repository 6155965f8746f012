/*
 * Computes the coefficients of a second-order filter from a type, a frequency, a Q and a gain in
 * decibels. It writes nothing but the five normalised coefficients, and the gain matters for the
 * peak and shelf types alone.
 */
#include "content/sound/Biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Pcm.h"

namespace content {

void Biquad::set(Type type, double hz, double q, double gainDb) {
    const double sr = engine::Pcm::kSampleRate;
    // Staying below half the sample rate keeps sin(w) above zero, and the floor on q prevents a
    // division by zero in alpha.
    hz = std::clamp(hz, 10.0, sr * 0.45);
    q = std::max(q, 0.05);
    double w = 2.0 * std::numbers::pi * hz / sr;
    double cw = std::cos(w), sw = std::sin(w);
    double alpha = sw / (2.0 * q);
    // Half the gain in decibels as an amplitude factor, since numerator and denominator each
    // contribute one factor: +6 dB gives a of about 1.41 and a peak of a * a, about 2. At 0 dB a
    // is 1 and the peak and shelves pass the signal unchanged.
    double a = std::pow(10.0, gainDb / 40.0);
    double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    switch (type) {
        case Type::LowPass:
            b0 = (1 - cw) / 2; b1 = 1 - cw; b2 = (1 - cw) / 2;
            a0 = 1 + alpha; a1 = -2 * cw; a2 = 1 - alpha;
            break;
        case Type::HighPass:
            b0 = (1 + cw) / 2; b1 = -(1 + cw); b2 = (1 + cw) / 2;
            a0 = 1 + alpha; a1 = -2 * cw; a2 = 1 - alpha;
            break;
        case Type::BandPass:  // constant 0 dB peak gain
            b0 = alpha; b1 = 0; b2 = -alpha;
            a0 = 1 + alpha; a1 = -2 * cw; a2 = 1 - alpha;
            break;
        case Type::Peak:
            b0 = 1 + alpha * a; b1 = -2 * cw; b2 = 1 - alpha * a;
            a0 = 1 + alpha / a; a1 = -2 * cw; a2 = 1 - alpha / a;
            break;
        case Type::LowShelf: {
            double s = 2 * std::sqrt(a) * alpha;
            b0 = a * ((a + 1) - (a - 1) * cw + s); b1 = 2 * a * ((a - 1) - (a + 1) * cw);
            b2 = a * ((a + 1) - (a - 1) * cw - s);
            a0 = (a + 1) + (a - 1) * cw + s; a1 = -2 * ((a - 1) + (a + 1) * cw); a2 = (a + 1) + (a - 1) * cw - s;
            break;
        }
        case Type::HighShelf: {
            double s = 2 * std::sqrt(a) * alpha;
            b0 = a * ((a + 1) + (a - 1) * cw + s); b1 = -2 * a * ((a - 1) + (a + 1) * cw);
            b2 = a * ((a + 1) + (a - 1) * cw - s);
            a0 = (a + 1) - (a - 1) * cw + s; a1 = 2 * ((a - 1) - (a + 1) * cw); a2 = (a + 1) - (a - 1) * cw - s;
            break;
        }
    }
    // Dividing by a0 makes the leading feedback coefficient 1, so it need not be stored.
    m_b0 = b0 / a0; m_b1 = b1 / a0; m_b2 = b2 / a0; m_a1 = a1 / a0; m_a2 = a2 / a0;
}

}  // namespace content
