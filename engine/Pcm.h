#pragma once

#include <cstdint>
#include <vector>

namespace engine {

/// Decoded or synthesized sound: interleaved signed 16-bit stereo at kSampleRate.
struct Pcm {
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    std::vector<std::int16_t> samples;  // frames * kChannels values

    size_t frames() const { return samples.size() / kChannels; }
    double seconds() const { return static_cast<double>(frames()) / kSampleRate; }
};

}  // namespace engine
