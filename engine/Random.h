#pragma once

#include <cstdint>
#include <functional>

namespace engine {

/// The one shared, seedable random generator every game draw goes through.
class Random {
public:
    /// Reseeds (same seed + same input = same match).
    static void seed(std::uint64_t seed);
    /// Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int range(int minInclusive, int maxExclusive);
    /// Uniform integer in [lo, hi], both inclusive.
    static int inclusive(int lo, int hi) { return range(lo, hi + 1); }
    /// A raw 64-bit draw (the seed of a fight's own sequence).
    static std::uint64_t next64();
    /// Uniform float in [0, 1) — for looks only (effects, shake), never for rules.
    static float value();
    /// Test hook: when set, every integer draw is answered by `source(minInclusive, maxExclusive)`.
    static void setSource(std::function<int(int, int)> source);
};

}  // namespace engine
