/*
 * Computes loudness as a pure function of time, so moments can be asked for in any order; the
 * release scales the level reached at note-off.
 */
#include "content/sound/Envelope.h"

#include <cmath>

namespace content {

float Envelope::holdLevel(double t) const {
    if (t < 0.0) return 0.0f;
    if (t < m_attack) return static_cast<float>(t / m_attack);
    double d = t - m_attack;
    return static_cast<float>(m_sustain + (1.0 - m_sustain) * std::exp(-d / (m_decay > 1e-6 ? m_decay : 1e-6)));
}

// With attack 0.1, a note held 0.05 s releases from 0.5. A zero release returns 0 before the
// division.
float Envelope::at(double t, double held) const {
    if (t < held) return holdLevel(t);
    float level = holdLevel(held);
    double r = t - held;
    if (r >= m_release) return 0.0f;
    // Exponential shape that still reaches zero exactly at the end of the release.
    double x = r / m_release;
    return static_cast<float>(level * (std::exp(-5.0 * x) - std::exp(-5.0)) / (1.0 - std::exp(-5.0)));
}

double Envelope::glide(double from, double to, double tau, double t) {
    return to + (from - to) * std::exp(-t / tau);
}

float Envelope::decay(double t, double tau) {
    return static_cast<float>(std::exp(-t / tau));
}

}  // namespace content
