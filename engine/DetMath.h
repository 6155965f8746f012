#pragma once

namespace engine {

/// The transcendental functions the simulation uses, built from IEEE +, -, *, / and integer steps only, so
/// every build (any compiler, standard library or CPU) gets the same bits. The standard library's own
/// functions differ between the desktop and the browser and even between CPUs; rendering and sound may
/// use them, anything that can reach the fight's course may not.
///
/// Results are within about one float ulp of the true value (usually correctly rounded); NaN in gives NaN
/// out (its payload is unspecified), and the signs of zeros and the special cases follow C's rules.
class DetMath {
public:
    /// Sine of `x` radians, any finite `x` (huge arguments reduced exactly); NaN for infinities.
    static float sin(float x);
    /// Cosine of `x` radians, any finite `x`; NaN for infinities.
    static float cos(float x);
    /// Both at once (one argument reduction): the same bits as sin(x) and cos(x).
    static void sinCos(float x, float& sine, float& cosine);
    /// The angle of (x, y) in radians, in [-pi, pi], with C's atan2 rules for zeros and infinities.
    static float atan2(float y, float x);
    /// e to the power `x`; +inf above the float range, +0 below it.
    static float exp(float x);
    /// The exact remainder of x / y with the sign of x (C's fmod); NaN when y is 0 or x infinite.
    static float fmod(float x, float y);
};

}  // namespace engine
