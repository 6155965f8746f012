// Box2D's step timer, read only for its step profile and time-of-impact statistics, neither of which the
// game reads. The clock reads cost a noticeable share of a headless frame, so this timer reads nothing
// and always says 0 ms; no physics result depends on it.
#include "box2d/b2_timer.h"

b2Timer::b2Timer() {}

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const { return 0.0f; }
