/*
 * Holds the number-to-text conversion to the standard library's to_chars: fixed edge values first,
 * then 20000 seeded rounds of raw bit patterns and numbers of game size. Infinities and NaN are
 * left out of the bit patterns and checked against literal texts instead.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "engine/ShortestDecimal.h"

namespace {

using engine::ShortestDecimal;

// Without a format argument to_chars picks the shorter of fixed and scientific text, and fixed on
// a tie: 0.0001 becomes "1e-04", while 0.00012 stays "0.00012" because both forms take seven
// characters.
template <typename T>
std::string reference(T v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("error");
}

// The browser build writes trace numbers with this; they must match the desktop's to_chars text exactly.
TEST(ShortestDecimal, MatchesToCharsOnEdgeValues) {
    // Comparing text rather than numbers catches a lost sign on -0.0, which equals 0.0 as a
    // number.
    const double doubles[] = {0.0, -0.0, 1.0, -2.5, 0.1, 1.0 / 3.0, 97.5, 100000.0, 123456789.0, 1e15, 1e16,
                              1e21, 1e22, 1.5e-7, 0.0001, 0.00012, 5e-324, 1.7976931348623157e308,
                              std::numeric_limits<double>::min(), 2.0 / 60.0, 0.016666666666666666, 12345.678};
    for (double v : doubles) EXPECT_EQ(ShortestDecimal::of(v), reference(v)) << "double " << v;
    const float floats[] = {0.1f, 1.0f / 3.0f, 16.6667f, 1e10f, 3.4028235e38f, 1e-45f, -0.75f, 60.0f, 1234567.0f};
    for (float v : floats) EXPECT_EQ(ShortestDecimal::of(v), reference(v)) << "float " << v;
}

TEST(ShortestDecimal, MatchesToCharsOnRandomBitPatternsAndGameScaleValues) {
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; ++i) {
        std::uint64_t bits = rng();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (std::isfinite(d)) {
            ASSERT_EQ(ShortestDecimal::of(d), reference(d)) << "bits " << bits;
        }
        // The high half of the same draw gives the float its own pattern, tested apart from the
        // double.
        const auto fbits = static_cast<std::uint32_t>(bits >> 32);
        float f;
        std::memcpy(&f, &fbits, sizeof f);
        if (std::isfinite(f)) {
            ASSERT_EQ(ShortestDecimal::of(f), reference(f)) << "bits " << fbits;
        }
        // Positions, times and speeds as the trace carries them.
        const double game = std::uniform_real_distribution<double>(-2000.0, 2000.0)(rng);
        ASSERT_EQ(ShortestDecimal::of(game), reference(game));
        ASSERT_EQ(ShortestDecimal::of(static_cast<float>(game)), reference(static_cast<float>(game)));
    }
}

TEST(ShortestDecimal, NamesTheNonFinite) {
    EXPECT_EQ(ShortestDecimal::of(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(ShortestDecimal::of(-std::numeric_limits<float>::infinity()), "-inf");
    EXPECT_EQ(ShortestDecimal::of(std::numeric_limits<double>::quiet_NaN()), "nan");
}

}  // namespace
