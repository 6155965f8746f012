/*
 * Produces one waveform sample from the current phase, counted in cycles, and then advances it by
 * the frequency. Steps in saw and square are smoothed with a residual around each edge.
 */
#include "content/sound/Oscillator.h"

#include <cmath>
#include <numbers>

#include "engine/Pcm.h"

namespace content {

namespace {

// Residual that turns a naive step at phase 0 into a band-limited one.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

float Oscillator::next(double hz) {
    double dt = hz / engine::Pcm::kSampleRate;
    if (dt < 0.0) dt = 0.0;
    // Below half a cycle, the two smoothing windows cannot overlap and one subtraction is enough
    // to wrap the phase.
    if (dt > 0.45) dt = 0.45;
    double out = 0.0;
    switch (m_shape) {
        case Shape::Sine:
            out = sinCycles(m_phase);
            break;
        case Shape::Saw:
            // The saw drops at the wrap, so the residual is subtracted: at phase 0 it gives -1 + 1
            // = 0, the middle of the step.
            out = 2.0 * m_phase - 1.0 - polyBlep(m_phase, dt);
            break;
        case Shape::Square: {
            double second = m_phase + (1.0 - m_width);
            if (second >= 1.0) second -= 1.0;
            out = (m_phase < m_width ? 1.0 : -1.0) + polyBlep(m_phase, dt) - polyBlep(second, dt);
            break;
        }
        case Shape::Triangle:
            out = m_phase < 0.5 ? 4.0 * m_phase - 1.0 : 3.0 - 4.0 * m_phase;
            break;
    }
    m_phase += dt;
    if (m_phase >= 1.0) m_phase -= 1.0;
    return static_cast<float>(out);
}

}  // namespace content
