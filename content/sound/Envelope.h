#pragma once

namespace content {

/// ADSR amplitude envelope evaluated by time (seconds): linear attack, exponential-ish decay and release.
class Envelope {
public:
    Envelope(double attack, double decay, double sustain, double release)
        : m_attack(attack), m_decay(decay), m_sustain(sustain), m_release(release) {}

    /// Level at `t` seconds after the note-on, for a note held `held` seconds.
    float at(double t, double held) const;
    /// How long the note sounds after its note-off.
    double release() const { return m_release; }

    /// Exponential glide from `from` to `to` with time constant `tau` (pitch envelopes, sweeps).
    static double glide(double from, double to, double tau, double t);
    /// Plain exponential decay exp(-t/tau).
    static float decay(double t, double tau);

private:
    float holdLevel(double t) const;
    double m_attack, m_decay, m_sustain, m_release;
};

}  // namespace content
