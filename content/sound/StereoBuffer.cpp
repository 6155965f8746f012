/*
 * Mixes signals into two equally long float channels, then levels them and converts them to
 * interleaved 16-bit samples. Adding never limits, so sums may pass 1 until a later gain or
 * limiter step. In a wrapping buffer, material placed past one end continues at the other, which
 * carries tails across a loop point; otherwise it is dropped.
 */
#include "content/sound/StereoBuffer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace content {

StereoBuffer::StereoBuffer(std::size_t frames, bool wraps) : m_left(frames, 0.0f), m_right(frames, 0.0f), m_wraps(wraps) {}

// Returns -1 for a frame that has no place. With 100 wrapping frames, -5 becomes 95 and 250
// becomes 50; the remainder of a negative number is negative, hence the correction.
long StereoBuffer::index(long frame) const {
    long n = static_cast<long>(m_left.size());
    if (n == 0) return -1;
    if (m_wraps) {
        frame %= n;
        return frame < 0 ? frame + n : frame;
    }
    return (frame < 0 || frame >= n) ? -1 : frame;
}

void StereoBuffer::addMono(long start, const std::vector<float>& signal, float pan, float gain) {
    pan = std::clamp(pan, -1.0f, 1.0f);
    // Constant-power panning: the centre gives both sides exactly `gain`, and hard left gives 1.41
    // times `gain` on the left and nothing on the right.
    float angle = (pan + 1.0f) * 0.25f * std::numbers::pi_v<float>;
    float gl = std::cos(angle) * gain * std::numbers::sqrt2_v<float>;
    float gr = std::sin(angle) * gain * std::numbers::sqrt2_v<float>;
    long n = static_cast<long>(m_left.size());
    long count = static_cast<long>(signal.size());
    if (n == 0) return;
    long i = 0;
    // A start of -10 skips ten samples and begins at frame 0. Together with the trimmed count this
    // keeps the loop from running when nothing lands inside, so an index of -1 is not used.
    if (!m_wraps && start < 0) i = -start;
    if (!m_wraps) count = std::min(count, n - start);
    long k = index(start + i);
    for (; i < count; ++i) {
        m_left[k] += signal[i] * gl;
        m_right[k] += signal[i] * gr;
        if (++k == n) k = 0;
    }
}

void StereoBuffer::addStereo(long start, const std::vector<float>& l, const std::vector<float>& r, float gain) {
    long count = static_cast<long>(std::min(l.size(), r.size()));
    long n = static_cast<long>(m_left.size());
    for (long i = 0; i < count; ++i) {
        long f = start + i;
        // Past the end nothing later can land, so the loop stops; frames before 0 are only
        // skipped, since later ones may still fit.
        if (!m_wraps && f >= n) break;
        long k = index(f);
        if (k < 0) continue;
        m_left[k] += l[i] * gain;
        m_right[k] += r[i] * gain;
    }
}

void StereoBuffer::mix(const StereoBuffer& other, float gain) {
    std::size_t n = std::min(frames(), other.frames());
    for (std::size_t i = 0; i < n; ++i) {
        m_left[i] += other.m_left[i] * gain;
        m_right[i] += other.m_right[i] * gain;
    }
}

float StereoBuffer::peak() const {
    float p = 0.0f;
    for (std::size_t i = 0; i < m_left.size(); ++i) p = std::max({p, std::fabs(m_left[i]), std::fabs(m_right[i])});
    return p;
}

double StereoBuffer::rms() const {
    if (m_left.empty()) return 0.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < m_left.size(); ++i) sum += double(m_left[i]) * m_left[i] + double(m_right[i]) * m_right[i];
    return std::sqrt(sum / (2.0 * m_left.size()));
}

void StereoBuffer::applyGain(float gain) {
    for (auto& s : m_left) s *= gain;
    for (auto& s : m_right) s *= gain;
}

void StereoBuffer::normalizePeak(float target) {
    float p = peak();
    // Near-silence is left alone, as scaling it up would need a huge gain or a division by zero.
    if (p > 1e-9f) applyGain(target / p);
}

void StereoBuffer::softLimit(float ceiling) {
    // Linear below the knee, a tanh shoulder above it that approaches the ceiling.
    const float knee = ceiling * 0.6f;
    // With ceiling 0.9 the knee is 0.54 and the room 0.36, so an input of 0.9 becomes about 0.81.
    // The slope is 1 at the knee, so the curves join smoothly.
    const float room = ceiling - knee;
    auto bend = [&](float x) {
        float a = std::fabs(x);
        if (a <= knee) return x;
        float y = knee + room * std::tanh((a - knee) / room);
        return x < 0 ? -y : y;
    };
    for (auto& s : m_left) s = bend(s);
    for (auto& s : m_right) s = bend(s);
}

void StereoBuffer::normalizeRms(float targetRms, float ceiling) {
    double r = rms();
    if (r < 1e-9) return;
    // The gain comes before the limiter, which then lowers peaks, so the final RMS can end up
    // below the target.
    applyGain(static_cast<float>(targetRms / r));
    softLimit(ceiling);
}

void StereoBuffer::fadeEdges(double inSeconds, double outSeconds) {
    long n = static_cast<long>(m_left.size());
    long fin = std::min<long>(n, std::lround(inSeconds * engine::Pcm::kSampleRate));
    long fout = std::min<long>(n, std::lround(outSeconds * engine::Pcm::kSampleRate));
    for (long i = 0; i < fin; ++i) {
        float g = float(i) / float(fin);
        m_left[i] *= g;
        m_right[i] *= g;
    }
    for (long i = 0; i < fout; ++i) {
        float g = float(i) / float(fout);
        m_left[n - 1 - i] *= g;
        m_right[n - 1 - i] *= g;
    }
}

engine::Pcm StereoBuffer::toPcm() const {
    engine::Pcm pcm;
    pcm.samples.resize(m_left.size() * 2);
    auto conv = [](float x) {
        // Clamping before the conversion keeps loud samples from overflowing 16 bits.
        float v = std::clamp(x, -1.0f, 1.0f) * 32767.0f;
        return static_cast<std::int16_t>(std::lrint(v));
    };
    for (std::size_t i = 0; i < m_left.size(); ++i) {
        pcm.samples[2 * i] = conv(m_left[i]);
        pcm.samples[2 * i + 1] = conv(m_right[i]);
    }
    return pcm;
}

}  // namespace content
