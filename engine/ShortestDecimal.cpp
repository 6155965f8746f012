/*
 * Finds the shortest decimal text of a number by trial: it prints the magnitude with one
 * significant digit, then two, and so on until the text parses back to the same value. The digits
 * and exponent of that text are then laid out in plain and in scientific notation, and the shorter
 * one wins. Both overloads share these steps and differ only in the parser that judges a text and
 * in the digit limit. Sign, zero and non-finite values are settled before the search.
 */
#include "engine/ShortestDecimal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

// Digits and decimal exponent of the shortest "%.*e" form that `readsBack` accepts.
template <typename ReadsBack>
void shortestDigits(double v, int maxDigits, ReadsBack readsBack, std::string& digits, int& exponent) {
    char buf[64];
    for (int precision = 1; precision <= maxDigits; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*e", precision - 1, v);
        // The last precision is taken without a check: 17 digits identify any double and 9 any
        // float.
        if (precision == maxDigits || readsBack(buf)) break;
    }
    // buf is "d.ddde[+-]xx" (no sign: v is positive here).
    const std::string text(buf);
    const std::size_t e = text.find('e');
    digits.clear();
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.') digits += text[i];
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    exponent = std::atoi(text.c_str() + e + 1);
}

std::string layout(double magnitude, const std::string& digits, int exponent) {
    const int n = static_cast<int>(digits.size());
    std::string fixed;
    if (exponent >= n - 1) {
        // A whole number: of the texts this long, the one nearest the value (its own digits, not zeros).
        char whole[400];
        std::snprintf(whole, sizeof whole, "%.0f", magnitude);
        fixed = whole;
        // The printed value can be one digit short of the exponent: 1e23 prints as
        // 99999999999999991611392, 23 digits where exponent 23 calls for 24. The digits are then
        // padded with zeros instead.
        if (fixed.size() != static_cast<std::size_t>(exponent + 1))
            fixed = digits + std::string(static_cast<std::size_t>(exponent - (n - 1)), '0');
    } else if (exponent >= 0) {
        fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                digits.substr(static_cast<std::size_t>(exponent + 1));
    } else {
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    std::string scientific = digits.substr(0, 1);
    if (n > 1) scientific += "." + digits.substr(1);
    char exp[16];
    std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += exp;
    // 1500 stays fixed (4 characters against 7 for 1.5e+03), while 100000 becomes 1e+05 (5 against
    // 6).
    return scientific.size() < fixed.size() ? scientific : fixed;
}

template <typename T, typename ReadsBack>
std::string shortest(T v, int maxDigits, ReadsBack readsBack) {
    if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    const std::string sign = std::signbit(v) ? "-" : "";
    if (v == 0) return sign + "0";
    std::string digits;
    int exponent = 0;
    const double magnitude = std::fabs(static_cast<double>(v));
    shortestDigits(magnitude, maxDigits, readsBack, digits, exponent);
    return sign + layout(magnitude, digits, exponent);
}

}  // namespace

std::string ShortestDecimal::of(double v) {
    const double magnitude = std::fabs(v);
    return shortest(v, 17, [magnitude](const char* text) { return std::strtod(text, nullptr) == magnitude; });
}

std::string ShortestDecimal::of(float v) {
    const float magnitude = std::fabs(v);
    // strtof rounds as a float does, so 0.1f is done after one digit; read as a double, 0.1 would
    // differ from the widened float.
    return shortest(v, 9, [magnitude](const char* text) { return std::strtof(text, nullptr) == magnitude; });
}

}  // namespace engine
