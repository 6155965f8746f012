#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Pcm.h"

namespace engine {

/// A named sound. Its duration is known up front; PCM is produced on first use (decoded or synthesized),
/// so a headless run never pays for it.
class AudioClip {
public:
    /// A clip from PCM already in memory.
    static std::shared_ptr<AudioClip> fromPcm(std::string name, Pcm pcm);
    /// A clip whose PCM comes from `make` on first use; `duration` must equal the PCM's length.
    static std::shared_ptr<AudioClip> fromGenerator(std::string name, double duration, std::function<Pcm()> make);
    /// A clip from a WAV file (any rate/channels; converted). A missing or broken file logs and gives a
    /// short silent clip of that name, so the game goes on.
    static std::shared_ptr<AudioClip> fromWavFile(std::string name, const std::string& path);

    const std::string& name() const { return m_name; }
    double duration() const { return m_duration; }
    /// The PCM (generated or decoded on first call).
    const Pcm& pcm() const;

private:
    std::string m_name;
    double m_duration = 0.0;
    mutable std::function<Pcm()> m_make;
    mutable std::shared_ptr<Pcm> m_pcm;
};

using ClipRef = std::shared_ptr<AudioClip>;

/// Plays one clip at a time. The logical state (playing, time) advances with frame time and is the truth;
/// in a window the mixer plays the same clip on a channel reserved for this source.
class AudioSource : public Component {
public:
    ClipRef clip;
    bool loop = false;
    float volume = 1.0f;
    bool playOnAwake = false;

    /// Starts `clip` from `time()` (set 0 first to restart). Traced as `play`.
    void play();
    /// Stops; a stop of a silent source is still traced as `stop`.
    void stop();
    bool isPlaying() const { return m_playing; }
    /// Playback position, seconds.
    double time() const { return m_time; }
    void setTime(double t) { m_time = t < 0 ? 0 : t; }

    /// Advances the logical playback (frame order step 6).
    void advance(double dt);

    void start() override;
    void onDestroy() override;

private:
    bool m_playing = false;
    double m_time = 0.0;
    int m_channel = -1;
};

/// The mixer side: opened only with a window (headless has no audio device at all).
class AudioSystem {
public:
    /// Opens the audio device; returns false (and logs) when there is none; the game goes on silently.
    static bool open();
    static void close();
    static bool isOpen();
    /// Reserves a mixer channel for a source; -1 when there is no device.
    static int acquireChannel();
    static void releaseChannel(int channel);
    static void playOnChannel(int channel, const AudioClip& clip, bool loop, double fromSeconds, float volume);
    static void stopChannel(int channel);
};

/// Advances every live audio source of the world (used by the Engine).
void advanceAudioSources(class World& world, double dt);

}  // namespace engine
