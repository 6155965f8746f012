/*
 * Draws random numbers from one process-wide 64-bit Mersenne Twister; a callback, when set,
 * answers the integer range draws instead.
 */
#include "engine/Random.h"

#include <random>

namespace engine {

namespace {
std::mt19937_64& generator() {
    static std::mt19937_64 g(0x5A4E46524159ull);
    return g;
}
std::function<int(int, int)>& scripted() {
    static std::function<int(int, int)> s;
    return s;
}
}  // namespace

void Random::seed(std::uint64_t seed) { generator().seed(seed); }

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    if (scripted()) return scripted()(minInclusive, maxExclusive);
    // Own mapping instead of std::uniform_int_distribution, whose draws differ between standard libraries.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // A multiple of span; draws from here up are redrawn so each remainder is equally likely. For
    // span 10, UINT64_MAX ends in 5, so the top six values are redrawn.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    do {
        r = generator()();
    } while (r >= limit);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(r % span));
}

std::uint64_t Random::next64() { return generator()(); }

// The top 24 bits fit a float exactly, so the largest result is 16777215/16777216, never 1.
float Random::value() { return static_cast<float>(generator()() >> 40) / static_cast<float>(1ull << 24); }

void Random::setSource(std::function<int(int, int)> source) { scripted() = std::move(source); }

}  // namespace engine
