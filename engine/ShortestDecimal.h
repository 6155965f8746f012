#pragma once

#include <string>

namespace engine {

/// Shortest round-trip decimal text of a number, the same text std::to_chars(first, last, value) gives
/// (fixed or scientific, whichever is shorter, fixed on a tie), built on printf and strtod for standard
/// libraries that lack floating-point to_chars.
class ShortestDecimal {
public:
    /// The shortest text that reads back as exactly `v`; "inf", "-inf" and "nan" for the non-finite.
    static std::string of(double v);
    /// The shortest text that reads back (as a float) as exactly `v`.
    static std::string of(float v);
};

}  // namespace engine
