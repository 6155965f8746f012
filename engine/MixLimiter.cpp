#include "engine/MixLimiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kStep = 32768.0f;  // one 16-bit step is 1 / kStep of full scale
constexpr float kSilent = 1e-6f;   // the followed peak snaps to 0 below this, never lingering in denormals

}  // namespace

MixLimiter::MixLimiter(const Def& def)
    : m_def(def),
      m_scale(def.makeup / kStep),
      m_release(static_cast<float>(std::exp(-1.0 / (std::max(1e-4, def.releaseSeconds) * def.sampleRate)))),
      m_holdFrames(static_cast<int>(std::lround(std::max(0.0, def.holdSeconds) * def.sampleRate))) {
    m_def.ceiling = std::clamp(m_def.ceiling, 0.01f, 1.0f);
    m_def.knee = std::clamp(m_def.knee, 0.0f, m_def.ceiling * 0.999f);
}

void MixLimiter::reset() {
    m_envelope = 0.0f;
    m_hold = 0;
    m_gain = 1.0f;
}

float MixLimiter::curve(float level) const {
    // Slope 1 at the knee (no corner to hear), then a tanh shoulder that approaches the ceiling.
    const float room = m_def.ceiling - m_def.knee;
    return m_def.knee + room * std::tanh((level - m_def.knee) / room);
}

void MixLimiter::process(std::int16_t* samples, std::size_t frames) {
    float envelope = m_envelope;
    int hold = m_hold;
    float gain = m_gain;
    float gainFor = -1.0f;  // the envelope `gain` was computed for
    for (std::size_t i = 0; i < frames; ++i) {
        const float l = samples[2 * i] * m_scale;
        const float r = samples[2 * i + 1] * m_scale;
        const float peak = std::max(std::fabs(l), std::fabs(r));
        if (peak >= envelope) {
            envelope = peak;  // instant attack: this very frame is already brought under the ceiling
            hold = m_holdFrames;
        } else if (hold > 0) {
            --hold;
        } else {
            envelope = std::max(peak, envelope * m_release);
            if (envelope < kSilent) envelope = 0.0f;
        }
        if (envelope <= m_def.knee) {
            gain = 1.0f;
        } else if (envelope != gainFor) {
            gain = curve(envelope) / envelope;
            gainFor = envelope;
        }
        // |l|, |r| <= envelope, so each output is at most curve(envelope), below the ceiling.
        const auto out = [gain](float x) {
            const float v = std::clamp(x * gain * kStep, -32767.0f, 32767.0f);
            return static_cast<std::int16_t>(v < 0.0f ? v - 0.5f : v + 0.5f);
        };
        samples[2 * i] = out(l);
        samples[2 * i + 1] = out(r);
    }
    m_envelope = envelope;
    m_hold = hold;
    m_gain = gain;
}

}  // namespace engine
