#include "content/sound/Reverb.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace content {

namespace {

// Six seconds: every tail here has fallen far below the 16-bit floor by then.
constexpr std::size_t kWarmFrames = 6 * engine::Pcm::kSampleRate;

struct Comb {
    std::vector<float> line;
    std::size_t pos = 0;
    float store = 0.0f;
    float process(float x, float feedback, float damp) {
        float y = line[pos];
        store = y * (1.0f - damp) + store * damp;
        line[pos] = x + store * feedback;
        if (++pos == line.size()) pos = 0;
        return y;
    }
};

struct AllPass {
    std::vector<float> line;
    std::size_t pos = 0;
    float process(float x) {
        float b = line[pos];
        float y = b - x;
        line[pos] = x + b * 0.5f;
        if (++pos == line.size()) pos = 0;
        return y;
    }
};

struct Channel {
    std::array<Comb, 6> combs;
    std::array<AllPass, 3> passes;
    Channel(int spread) {
        static constexpr std::array<int, 6> kCombs{1116, 1188, 1277, 1356, 1422, 1557};
        static constexpr std::array<int, 3> kPasses{556, 441, 341};
        for (std::size_t i = 0; i < combs.size(); ++i) combs[i].line.assign(kCombs[i] + spread, 0.0f);
        for (std::size_t i = 0; i < passes.size(); ++i) passes[i].line.assign(kPasses[i] + spread, 0.0f);
    }
    float process(float x, float feedback, float damp) {
        float sum = 0.0f;
        for (auto& c : combs) sum += c.process(x, feedback, damp);
        for (auto& a : passes) sum = a.process(sum);
        return sum;
    }
};

}  // namespace

void Reverb::process(StereoBuffer& buffer) const {
    auto& l = buffer.left();
    auto& r = buffer.right();
    const std::size_t n = l.size();
    if (n == 0) return;
    Channel cl(0), cr(23);
    const float feedback = 0.70f + 0.28f * m_size;
    const float damp = 0.2f + 0.6f * m_damping;
    const float in = 0.015f;
    // A loop first hears its own last seconds, so the tail that rings past the end is already there at frame 0.
    const std::size_t warm = buffer.wraps() ? std::min(n, kWarmFrames) : 0;
    for (std::size_t i = n - warm; i < n; ++i) {
        float x = (l[i] + r[i]) * in;
        cl.process(x, feedback, damp);
        cr.process(x, feedback, damp);
    }
    // In place: frame i's room hears the dry frames up to i only, and those after it are still dry, so no
    // second buffer of the piece's length is needed (a piece's buffers are megabytes each).
    for (std::size_t i = 0; i < n; ++i) {
        const float x = (l[i] + r[i]) * in;
        const float wetL = cl.process(x, feedback, damp);
        const float wetR = cr.process(x, feedback, damp);
        l[i] += wetL * m_wet;
        r[i] += wetR * m_wet;
    }
}

void Reverb::echo(StereoBuffer& buffer, double seconds, float feedback, float wet) {
    auto& l = buffer.left();
    auto& r = buffer.right();
    const std::size_t n = l.size();
    const std::size_t d = static_cast<std::size_t>(std::lround(seconds * engine::Pcm::kSampleRate));
    if (n == 0 || d == 0) return;
    std::vector<float> dl(d, 0.0f), dr(d, 0.0f);
    float lpL = 0.0f, lpR = 0.0f;
    std::size_t pos = 0;
    const std::size_t warm = buffer.wraps() ? std::min(n, kWarmFrames) : 0;
    // The warm pass only fills the lines; the second adds the echo in place, each frame after its own
    // input was read (the frames after it are still dry), as the room does.
    for (int pass = 0; pass < 2; ++pass) {
        const std::size_t from = pass == 0 ? n - warm : 0;
        const std::size_t to = n;
        if (pass == 0 && warm == 0) continue;
        for (std::size_t i = from; i < to; ++i) {
            float yl = dl[pos], yr = dr[pos];
            lpL += 0.35f * (yl - lpL);
            lpR += 0.35f * (yr - lpR);
            // Ping-pong: the left input feeds the right line and each line feeds the other.
            dl[pos] = (l[i] + r[i]) * 0.5f + lpR * feedback;
            dr[pos] = lpL * feedback;
            if (++pos == d) pos = 0;
            if (pass == 1) {
                l[i] += yl * wet;
                r[i] += yr * wet;
            }
        }
    }
}

}  // namespace content
