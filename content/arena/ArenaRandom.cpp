/*
 * Scrambles a seed into a non-zero state, then steps it with xorshift; from zero, every later draw
 * would be zero too.
 */
#include "content/arena/ArenaRandom.h"

namespace content::arena {

ArenaRandom::ArenaRandom(std::uint32_t seed) : m_state(seed * 2654435761u + 0x9E3779B9u) {
    if (m_state == 0) m_state = 0x1234567u;
    for (int i = 0; i < 4; ++i) next();
}

float ArenaRandom::next() {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return static_cast<float>(m_state >> 8) / 16777216.0f;
}

}  // namespace content::arena
