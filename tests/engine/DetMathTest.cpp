/*
 * Checks that DetMath's float functions give the same results everywhere and that those results
 * are accurate. One test reads a table of arguments and expected results written as raw bits,
 * evaluates each row and compares bit for bit, or by kind for NaN. The other draws repeatable
 * pseudo-random arguments and measures the distance to the double-precision library in float
 * steps. Both rely on two small helpers that turn floats into their bits and back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/DetMath.h"

namespace {

using engine::DetMath;

// Copies the bits with memcpy, as reading a float through an integer pointer would break the
// aliasing rules. No numeric conversion takes place: 0x3f800000 becomes 1.0f.
float floatOf(std::uint32_t u) {
    float v;
    std::memcpy(&v, &u, sizeof v);
    return v;
}

std::uint32_t bitsOf(float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

struct PinnedCase {
    std::string function;
    std::uint32_t x = 0, y = 0;  // y is atan2's first argument, x its second
    bool nan = false;
    // Holds result bits only when nan is false; otherwise it stays 0 and isn't compared.
    std::uint32_t expected = 0;
    std::string note;
    int line = 0;
};

// tests/engine/DetMathCases.txt, the table the browser build is checked against too.
std::vector<PinnedCase> pinnedCases() {
    // If the file can't be opened, the loop below never runs and the list comes back empty; the
    // size check in the test catches that.
    std::ifstream in(std::string(ZANFRAY_SOURCE_DIR) + "/tests/engine/DetMathCases.txt");
    std::vector<PinnedCase> cases;
    std::string text;
    // Every line is counted, blank and comment ones too, so a reported number matches the file.
    for (int line = 1; std::getline(in, text); ++line) {
        const auto hash = text.find('#');
        const std::string note = hash == std::string::npos ? "" : text.substr(hash + 1);
        std::istringstream fields(text.substr(0, hash));
        std::vector<std::string> f;
        for (std::string w; fields >> w;) f.push_back(w);
        if (f.empty()) continue;
        PinnedCase c;
        c.function = f[0];
        c.line = line;
        c.note = note;
        const bool binary = c.function == "atan2" || c.function == "fmod";
        // A name, its arguments and the result: four fields for the two-argument functions, three
        // for the rest. A bad row is reported and skipped, and the others are still read.
        if (f.size() != (binary ? 4u : 3u)) {
            ADD_FAILURE() << "DetMathCases.txt line " << line << " has " << f.size() << " fields";
            continue;
        }
        const auto hex = [](const std::string& s) { return static_cast<std::uint32_t>(std::stoul(s, nullptr, 16)); };
        // Rows follow each function's own argument order: the first value after atan2 goes to y,
        // the first after fmod to x.
        if (binary) {
            (c.function == "atan2" ? c.y : c.x) = hex(f[1]);
            (c.function == "atan2" ? c.x : c.y) = hex(f[2]);
        } else {
            c.x = hex(f[1]);
        }
        c.nan = f.back() == "nan";
        if (!c.nan) c.expected = hex(f.back());
        cases.push_back(c);
    }
    return cases;
}

float evaluate(const PinnedCase& c) {
    const float x = floatOf(c.x), y = floatOf(c.y);
    if (c.function == "sin") return DetMath::sin(x);
    if (c.function == "cos") return DetMath::cos(x);
    if (c.function == "atan2") return DetMath::atan2(y, x);
    if (c.function == "exp") return DetMath::exp(x);
    if (c.function == "fmod") return DetMath::fmod(x, y);
    ADD_FAILURE() << "unknown function '" << c.function << "' on line " << c.line;
    return 0.0f;
}

// Large arguments, near multiples of pi/2, subnormals, signed zeros, infinities and NaN: every build must
// give exactly these bits, or replays part ways.
TEST(DetMath, GivesThePinnedBitsForHardArguments) {
    const std::vector<PinnedCase> cases = pinnedCases();
    // Keeps a missing or cut-down table from passing just because there was little to compare.
    ASSERT_GT(cases.size(), 100u);
    for (const PinnedCase& c : cases) {
        const float got = evaluate(c);
        if (c.nan)
            EXPECT_TRUE(std::isnan(got)) << c.function << " line " << c.line << c.note;
        else
            EXPECT_EQ(bitsOf(got), c.expected) << c.function << " line " << c.line << c.note << ": got " << got;
    }
}

// Within one float ulp of the double-precision library (rounded to float) over the ranges the game uses and
// far beyond; sinCos gives exactly the bits of sin and cos.
TEST(DetMath, StaysWithinAnUlpOfTheTrueValueAcrossTheRange) {
    // Puts float bits on one number line by mirroring the negatives: -0.0 becomes 0, like +0.0,
    // and the smallest negative subnormal becomes -1. Neighbouring floats are then 1 apart, even
    // across zero, and 64 bits keep the difference from overflowing.
    const auto ulps = [](float a, float b) {
        std::int64_t ia = static_cast<std::int32_t>(bitsOf(a)), ib = static_cast<std::int32_t>(bitsOf(b));
        if (ia < 0) ia = INT32_MIN - ia;
        if (ib < 0) ib = INT32_MIN - ib;
        return std::llabs(ia - ib);
    };
    // A fixed seed gives the same arguments on every run, so a failure can be repeated.
    std::uint32_t state = 12345;
    const auto next = [&] { return state = state * 1664525u + 1013904223u; };
    for (int i = 0; i < 200000; ++i) {
        // Half the draws any finite float, half angles and game-scale values.
        float x = floatOf(next() & 0xff7fffffu);
        // The mask clears the lowest exponent bit, so the exponent is never all ones and neither
        // infinity nor NaN is drawn: 0x7f800000 becomes 0x7f000000.
        float y = floatOf(next() & 0xff7fffffu);
        if (i % 2) {
            // Whole numbers from -10000 to 10000 over 997 give about -10.03 to 10.03.
            x = static_cast<float>(static_cast<std::int32_t>(next() % 20001) - 10000) / 997.0f;
            y = static_cast<float>(static_cast<std::int32_t>(next() % 20001) - 10000) / 991.0f;
        }
        const double dx = x, dy = y;
        EXPECT_LE(ulps(DetMath::sin(x), static_cast<float>(std::sin(dx))), 1) << "sin " << x;
        EXPECT_LE(ulps(DetMath::cos(x), static_cast<float>(std::cos(dx))), 1) << "cos " << x;
        float s, c;
        DetMath::sinCos(x, s, c);
        EXPECT_EQ(bitsOf(s), bitsOf(DetMath::sin(x))) << x;
        EXPECT_EQ(bitsOf(c), bitsOf(DetMath::cos(x))) << x;
        EXPECT_LE(ulps(DetMath::atan2(y, x), static_cast<float>(std::atan2(dy, dx))), 1) << "atan2 " << y << ", " << x;
        const float e = x / 113.0f;
        EXPECT_LE(ulps(DetMath::exp(e), static_cast<float>(std::exp(static_cast<double>(e)))), 1) << "exp " << e;
        const float r = std::fmod(x, y);  // exact in any correct library
        // A drawn y of 0 makes the remainder NaN, which is matched by kind, not by bits.
        if (std::isnan(r))
            EXPECT_TRUE(std::isnan(DetMath::fmod(x, y))) << "fmod " << x << ", " << y;
        else
            EXPECT_EQ(bitsOf(DetMath::fmod(x, y)), bitsOf(r)) << "fmod " << x << ", " << y;
        // Stops at the first failing draw instead of reporting up to 200000 of them.
        if (::testing::Test::HasFailure()) break;
    }
}

}  // namespace
