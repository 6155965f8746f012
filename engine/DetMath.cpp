#include "engine/DetMath.h"

#include <cfloat>
#include <cstdint>
#include <cstring>

// Every step below is one IEEE operation on doubles or floats (no x87 excess precision, no fused
// multiply-add: the build passes -ffp-contract=off), so its result is the same everywhere.
static_assert(FLT_EVAL_METHOD == 0, "float and double arithmetic must round to their own types");

namespace engine {

namespace {

std::uint32_t bitsOf(float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

float floatOf(std::uint32_t u) {
    float v;
    std::memcpy(&v, &u, sizeof v);
    return v;
}

double doubleOf(std::uint64_t u) {
    double v;
    std::memcpy(&v, &u, sizeof v);
    return v;
}

// 2^n for n in the double's normal range, built from its bits.
double pow2(int n) { return doubleOf(static_cast<std::uint64_t>(1023 + n) << 52); }

// Rounds to the nearest integer (ties to even) for |v| < 2^51 by the add-and-subtract trick.
double roundToInt(double v) {
    constexpr double kShifter = 0x1.8p52;
    return (v + kShifter) - kShifter;
}

constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kHalfPi = 0x1.921fb54442d18p+0;
constexpr double kQuarterPi = 0x1.921fb54442d18p-1;
constexpr double kThreeQuarterPi = 0x1.2d97c7f3321d2p+1;
constexpr double kSixthPi = 0x1.0c152382d7366p-1;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// pi/2 in three parts: the first two have 25 significant bits each, so n * part is exact for n < 2^28.
constexpr double kHalfPi1 = 0x1.921fb5p+0;
constexpr double kHalfPi2 = 0x1.110b46p-26;
constexpr double kHalfPi3 = 0x1.1a62633145c07p-54;

// The first 224 bits of the binary expansion of 2/pi, for reducing huge arguments.
constexpr std::uint32_t kTwoOverPiBits[] = {0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0,
                                            0xDB629599, 0x3C439041, 0xFE5163AB};

// The 96 bits of 2/pi from bit `first` on (bit 0 is the first bit after the binary point).
void twoOverPiWindow(int first, std::uint32_t (&w)[3]) {
    const int word = first / 32, shift = first % 32;
    for (int i = 0; i < 3; ++i) {
        const std::uint32_t hi = kTwoOverPiBits[word + i];
        const std::uint32_t lo = kTwoOverPiBits[word + i + 1];
        w[i] = shift == 0 ? hi : (hi << shift) | (lo >> (32 - shift));
    }
}

// x = r + n * pi/2 with |r| <= about pi/4; returns r and n mod 4. x finite.
double reduceHalfPi(float x, int& quadrant) {
    const std::uint32_t magnitude = bitsOf(x) & 0x7fffffffu;
    if (magnitude <= 0x3f490fdau) {  // |x| <= pi/4
        quadrant = 0;
        return x;
    }
    if (magnitude < 0x4dc90fdbu) {  // |x| < 2^28 * pi/2: three-part Cody-Waite, every step exact but the last
        const double n = roundToInt(static_cast<double>(x) * kTwoOverPi);
        quadrant = static_cast<int>(static_cast<std::int64_t>(n) & 3);
        return ((static_cast<double>(x) - n * kHalfPi1) - n * kHalfPi2) - n * kHalfPi3;
    }
    // Huge: |x| = m * 2^e with a 24-bit m and e >= 5. Bits of 2/pi before bit e-1 give multiples of 4
    // (whole turns) and drop out; the next 96 bits times m give x * 2/pi mod 4 as a fixed-point number.
    const std::uint32_t m = (magnitude & 0x7fffffu) | 0x800000u;
    const int e = static_cast<int>(magnitude >> 23) - 150;
    std::uint32_t w[3];
    twoOverPiWindow(e - 2, w);
    const std::uint64_t p2 = static_cast<std::uint64_t>(m) * w[2];
    const std::uint64_t p1 = static_cast<std::uint64_t>(m) * w[1] + (p2 >> 32);
    const std::uint64_t p0 = static_cast<std::uint64_t>(m) * w[0] + (p1 >> 32);
    // 2 bits of quadrant, then the fraction of a quarter turn.
    const std::uint64_t top = (p0 << 32) | (p1 & 0xffffffffu);
    const std::uint64_t fraction = (top << 2) | ((p2 & 0xffffffffu) >> 30);
    int q = static_cast<int>(top >> 62);
    // A fraction of a half or more rounds up to the next quadrant and leaves a negative remainder.
    const auto signedFraction = static_cast<std::int64_t>(fraction);
    if (signedFraction < 0) ++q;
    double r = static_cast<double>(signedFraction) * 0x1p-64 * kHalfPi;
    if (x < 0) {
        r = -r;
        q = -q;
    }
    quadrant = q & 3;
    return r;
}

// Taylor series on |r| <= about pi/4: the first omitted term is below 1e-11 of the result.
double sinKernel(double r) {
    const double r2 = r * r;
    const double p = -1.0 / 6 + r2 * (1.0 / 120 + r2 * (-1.0 / 5040 + r2 * (1.0 / 362880 + r2 * (-1.0 / 39916800 +
                                                                                              r2 / 6227020800.0))));
    return r + r * r2 * p;
}

double cosKernel(double r) {
    const double r2 = r * r;
    const double p = 1.0 / 24 + r2 * (-1.0 / 720 + r2 * (1.0 / 40320 + r2 * (-1.0 / 3628800 + r2 / 479001600.0)));
    return 1.0 - 0.5 * r2 + r2 * r2 * p;
}

bool finite(float x) { return (bitsOf(x) & 0x7f800000u) != 0x7f800000u; }
// Below 2^-12, sin x = x - x^3/6 rounds to x (signed zeros kept) and cos x = 1 - x^2/2 to 1: the kernels
// give exactly these, so the short cut (most angles in a scene are 0) changes no bit.
bool tiny(float x) { return (bitsOf(x) & 0x7fffffffu) < 0x39800000u; }
bool isNan(float x) { return (bitsOf(x) & 0x7fffffffu) > 0x7f800000u; }
bool negative(float x) { return (bitsOf(x) >> 31) != 0; }
double withSignOf(double magnitude, float sign) { return negative(sign) ? -magnitude : magnitude; }

// atan on [0, 1]: above 2 - sqrt(3), atan(u) = pi/6 + atan((u*sqrt(3) - 1) / (u + sqrt(3))), which leaves
// an argument within tan(pi/12) for the series.
double atanUnit(double u) {
    constexpr double kSqrt3 = 0x1.bb67ae8584caap+0;
    double base = 0.0;
    if (u > 0.2679491924311228) {
        u = (u * kSqrt3 - 1.0) / (u + kSqrt3);
        base = kSixthPi;
    }
    // atan(u) = u - u^3 (1/3 - u^2/5 + u^4/7 - ...), to the u^19 term.
    constexpr double kTerms[] = {1.0 / 3,  -1.0 / 5,  1.0 / 7,  -1.0 / 9, 1.0 / 11,
                                 -1.0 / 13, 1.0 / 15, -1.0 / 17, 1.0 / 19};
    const double u2 = u * u;
    double sum = kTerms[8];
    for (int k = 7; k >= 0; --k) sum = kTerms[k] + u2 * sum;
    return base + (u - u * u2 * sum);
}

}  // namespace

float DetMath::sin(float x) {
    if (tiny(x)) return x;
    if (!finite(x)) return x - x;
    int q;
    const double r = reduceHalfPi(x, q);
    switch (q) {
        case 0: return static_cast<float>(sinKernel(r));
        case 1: return static_cast<float>(cosKernel(r));
        case 2: return static_cast<float>(-sinKernel(r));
        default: return static_cast<float>(-cosKernel(r));
    }
}

float DetMath::cos(float x) {
    if (tiny(x)) return 1.0f;
    if (!finite(x)) return x - x;
    int q;
    const double r = reduceHalfPi(x, q);
    switch (q) {
        case 0: return static_cast<float>(cosKernel(r));
        case 1: return static_cast<float>(-sinKernel(r));
        case 2: return static_cast<float>(-cosKernel(r));
        default: return static_cast<float>(sinKernel(r));
    }
}

void DetMath::sinCos(float x, float& sine, float& cosine) {
    if (tiny(x)) {
        sine = x;
        cosine = 1.0f;
        return;
    }
    if (!finite(x)) {
        sine = cosine = x - x;
        return;
    }
    int q;
    const double r = reduceHalfPi(x, q);
    const double s = sinKernel(r), c = cosKernel(r);
    switch (q) {
        case 0: sine = static_cast<float>(s), cosine = static_cast<float>(c); break;
        case 1: sine = static_cast<float>(c), cosine = static_cast<float>(-s); break;
        case 2: sine = static_cast<float>(-s), cosine = static_cast<float>(-c); break;
        default: sine = static_cast<float>(-c), cosine = static_cast<float>(s); break;
    }
}

float DetMath::atan2(float y, float x) {
    if (isNan(x) || isNan(y)) return x + y;
    const std::uint32_t ax = bitsOf(x) & 0x7fffffffu, ay = bitsOf(y) & 0x7fffffffu;
    const bool left = negative(x);  // -0 counts as the left side, as in C
    if (ay == 0) return left ? static_cast<float>(withSignOf(kPi, y)) : y;
    if (ax == 0) return static_cast<float>(withSignOf(kHalfPi, y));
    const bool infX = ax == 0x7f800000u, infY = ay == 0x7f800000u;
    double a;
    if (infX && infY)
        a = left ? kThreeQuarterPi : kQuarterPi;
    else if (infX)
        a = left ? kPi : 0.0;
    else if (infY)
        a = kHalfPi;
    else {
        const double fx = floatOf(ax), fy = floatOf(ay);
        a = fy > fx ? kHalfPi - atanUnit(fx / fy) : atanUnit(fy / fx);
        if (left) a = kPi - a;
    }
    return static_cast<float>(withSignOf(a, y));
}

float DetMath::exp(float x) {
    if (isNan(x)) return x + x;
    if (x > 89.0f) return floatOf(0x7f800000u);  // past FLT_MAX (and +inf)
    if (x < -104.0f) return 0.0f;                 // below half the smallest subnormal (and -inf)
    // x = n ln2 + r with |r| <= ln2/2; ln2's high part has 40 bits, so n * it is exact.
    constexpr double kLog2e = 0x1.71547652b82fep+0;
    constexpr double kLn2Hi = 0x1.62e42fefa2000p-1;
    constexpr double kLn2Lo = 0x1.9ef35793c7673p-41;
    const double n = roundToInt(static_cast<double>(x) * kLog2e);
    const double r = (static_cast<double>(x) - n * kLn2Hi) - n * kLn2Lo;
    // Taylor series to r^12 / 12!: the first omitted term is below 2e-16.
    constexpr double kInverseFactorials[] = {1.0,           1.0,           1.0 / 2,         1.0 / 6,
                                             1.0 / 24,      1.0 / 120,     1.0 / 720,       1.0 / 5040,
                                             1.0 / 40320,   1.0 / 362880,  1.0 / 3628800,   1.0 / 39916800,
                                             1.0 / 479001600};
    double sum = kInverseFactorials[12];
    for (int k = 11; k >= 0; --k) sum = kInverseFactorials[k] + r * sum;
    return static_cast<float>(sum * pow2(static_cast<int>(n)));
}

float DetMath::fmod(float x, float y) {
    const std::uint32_t ax = bitsOf(x) & 0x7fffffffu, ay = bitsOf(y) & 0x7fffffffu;
    if (isNan(x) || isNan(y) || ax == 0x7f800000u || ay == 0) return (x * y) / (x * y);
    if (ax < ay) return x;  // also |y| infinite
    // |v| = mantissa * 2^exponent with integer mantissas: the remainder is long division on them.
    auto split = [](std::uint32_t a, std::uint32_t& mantissa, int& exponent) {
        if (a < 0x800000u) {
            mantissa = a;
            exponent = -149;
        } else {
            mantissa = (a & 0x7fffffu) | 0x800000u;
            exponent = static_cast<int>(a >> 23) - 150;
        }
    };
    std::uint32_t mx, my;
    int ex, ey;
    split(ax, mx, ex);
    split(ay, my, ey);
    std::uint64_t rem = mx % my;
    for (int left = ex - ey; left > 0 && rem != 0;) {
        const int shift = left < 39 ? left : 39;  // rem < 2^24, so rem << 39 stays below 2^63
        rem = (rem << shift) % my;
        left -= shift;
    }
    // rem * 2^ey is below |y|, so it is a float: both steps are exact.
    const float magnitude = static_cast<float>(static_cast<double>(rem) * pow2(ey));
    return negative(x) ? -magnitude : magnitude;
}

}  // namespace engine
