// The last stage of the mix: transparent below its knee, never at full scale, no delay, state carried
// from one buffer to the next.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "engine/MixLimiter.h"

using engine::MixLimiter;

namespace {

constexpr int kRate = 44100;

// Interleaved stereo: a sine at `level` of full scale (the left ear), its inverse on the right.
std::vector<std::int16_t> sine(double level, double hz, double seconds) {
    const auto frames = static_cast<std::size_t>(seconds * kRate);
    std::vector<std::int16_t> out(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const double v = level * std::sin(2.0 * std::numbers::pi * hz * i / kRate) * 32767.0;
        out[2 * i] = static_cast<std::int16_t>(std::lround(v));
        out[2 * i + 1] = static_cast<std::int16_t>(-std::lround(v));
    }
    return out;
}

int peakOf(const std::vector<std::int16_t>& s, std::size_t from = 0) {
    int p = 0;
    for (std::size_t i = from; i < s.size(); ++i) p = std::max(p, std::abs(static_cast<int>(s[i])));
    return p;
}

std::vector<std::int16_t> limited(MixLimiter& limiter, std::vector<std::int16_t> samples) {
    limiter.process(samples.data(), samples.size() / 2);
    return samples;
}

}  // namespace

TEST(MixLimiter, LeavesQuietSoundAloneAndBendsLoudSoundUnderTheCeiling) {
    struct Case {
        const char* what;
        float makeup;
        double level;  // of the input, before makeup
        bool untouched;
    };
    const Case cases[] = {
        {"a quiet sine", 1.0f, 0.3, true},
        {"just under the knee", 1.0f, 0.69, true},
        {"the headroom given back, under the knee", 4.0f, 0.15, true},
        {"just over the knee", 1.0f, 0.75, false},
        {"full scale", 1.0f, 1.0, false},
        {"four sounds at full scale summed in the headroom", 4.0f, 1.0, false},
        {"a loud sum after the headroom", 4.0f, 0.45, false},
    };
    const MixLimiter::Def def{};
    for (const Case& c : cases) {
        MixLimiter limiter({.makeup = c.makeup});
        const auto in = sine(c.level, 110.0, 0.5);
        const auto out = limited(limiter, in);
        if (c.untouched) {
            for (std::size_t i = 0; i < in.size(); ++i)
                ASSERT_NEAR(out[i], in[i] * c.makeup, 1.0) << c.what << " at sample " << i;
            EXPECT_EQ(limiter.reduction(), 1.0f) << c.what;
        } else {
            EXPECT_LE(peakOf(out), std::lround(def.ceiling * 32768.0f)) << c.what << " passes the ceiling";
            // Still loud: a limited peak stays above the knee, it is not squashed down to it.
            EXPECT_GT(peakOf(out, out.size() / 2), def.knee * 32768.0f) << c.what;
            EXPECT_LT(limiter.reduction(), 1.0f) << c.what;
        }
    }
}

TEST(MixLimiter, HasNoDelayAndCatchesTheFirstLoudFrame) {
    // Silence, then a full-scale step: the step's very first frame comes out, already under the ceiling.
    std::vector<std::int16_t> in(2000, 0);
    for (std::size_t i = 1000; i < in.size(); ++i) in[i] = (i % 2) ? -32767 : 32767;
    MixLimiter limiter({});
    const auto out = limited(limiter, in);
    for (std::size_t i = 0; i < 1000; ++i) ASSERT_EQ(out[i], 0) << i;
    EXPECT_GT(out[1000], 0.7 * 32768);
    EXPECT_LT(out[1000], 0.95 * 32768);
    EXPECT_LT(out[1001], -0.7 * 32768);
}

TEST(MixLimiter, RecoversAfterABurstAndCarriesItsStateAcrossBuffers) {
    auto in = sine(1.0, 80.0, 0.3);
    const auto quiet = sine(0.2, 440.0, 1.0);
    in.insert(in.end(), quiet.begin(), quiet.end());

    MixLimiter whole({});
    const auto once = limited(whole, in);
    // A second after the burst the quiet sound is back to its own level, sample for sample.
    const std::size_t tail = in.size() - 2 * kRate / 4;
    for (std::size_t i = tail; i < in.size(); ++i) ASSERT_NEAR(once[i], in[i], 1.0) << i;

    // Device buffers of any size give the same output as one long buffer.
    for (std::size_t chunk : {1024u, 333u, 1u}) {
        MixLimiter pieces({});
        auto split = in;
        for (std::size_t f = 0; f < split.size() / 2; f += chunk)
            pieces.process(split.data() + 2 * f, std::min(chunk, split.size() / 2 - f));
        EXPECT_TRUE(split == once) << "buffers of " << chunk << " frames";
    }

    MixLimiter again({});
    again.process(in.data(), kRate / 10);
    again.reset();
    EXPECT_EQ(again.reduction(), 1.0f);
}
