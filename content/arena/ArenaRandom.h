#pragma once

#include <cstdint>

namespace content::arena {

/// Deterministic random numbers: the same seed draws the same arena on every platform.
class ArenaRandom {
public:
    explicit ArenaRandom(std::uint32_t seed);
    /// Uniform in [0, 1).
    float next();
    /// Uniform in [a, b).
    float range(float a, float b) { return a + (b - a) * next(); }

private:
    std::uint32_t m_state;
};

}  // namespace content::arena
