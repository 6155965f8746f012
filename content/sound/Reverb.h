#pragma once

#include "content/sound/StereoBuffer.h"

namespace content {

/// A small stereo room (parallel damped combs into series all-passes) and a ping-pong echo.
/// On a wrapping buffer both run the loop twice and keep the second pass, so the tail of the last
/// bar rings into the first and the loop point is inaudible.
class Reverb {
public:
    /// `size` 0..1 (decay), `damping` 0..1 (darkness of the tail), `wet` mix gain.
    Reverb(float size, float damping, float wet) : m_size(size), m_damping(damping), m_wet(wet) {}

    /// Adds the room to `buffer` in place.
    void process(StereoBuffer& buffer) const;
    /// Adds a ping-pong echo of `seconds` with `feedback` (0..0.9) and `wet` gain, low-passed each pass.
    static void echo(StereoBuffer& buffer, double seconds, float feedback, float wet);

private:
    float m_size, m_damping, m_wet;
};

}  // namespace content
