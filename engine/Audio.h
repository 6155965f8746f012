#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Pcm.h"

namespace engine {

/// A named sound. Its duration is known up front; PCM is produced on first use (decoded or synthesized),
/// so a headless run never pays for it.
class AudioClip {
public:
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    /// A clip from PCM already in memory.
    static std::shared_ptr<AudioClip> fromPcm(std::string name, Pcm pcm);
    /// A clip whose PCM comes from `make` on first use; `duration` must equal the PCM's length.
    static std::shared_ptr<AudioClip> fromGenerator(std::string name, double duration,
                                                    std::function<Pcm()> make);
    /// The same for PCM already being made elsewhere (a worker of its own): `ready` tells, without
    /// waiting, whether `make` would return at once. Until then a load does not wait for it and a source
    /// playing it keeps its logical time, starting in the mixer at that time once the samples are there.
    static std::shared_ptr<AudioClip> fromPending(std::string name, double duration, std::function<Pcm()> make,
                                                  std::function<bool()> ready);
    /// A clip from an Ogg Vorbis or WAV file (told by its first bytes; any rate/channels), its duration read
    /// from the file's headers now and its samples decoded and converted to 44100 Hz stereo S16 on first
    /// use. A missing or broken file logs one line and gives a 0.1 s silent clip of that name, so the game
    /// goes on; audio that ends early is padded with silence to the declared length.
    static std::shared_ptr<AudioClip> fromFile(std::string name, const std::string& path);

    const std::string& name() const { return m_name; }
    /// Keeps what the generator makes in the content cache under `key` (ContentCache), so a later run reads
    /// the sound instead of making it; only for a generator whose sound is a pure function of `key` and the
    /// content version. Call right after making the clip, before it is first prepared.
    void keepAs(std::string key) { m_keepKey = std::move(key); }
    double duration() const { return m_duration; }
    /// The PCM (generated or decoded on first call unless prepared before, then kept). Game thread only.
    const Pcm& pcm() const;
    /// Makes the PCM now unless it exists. Thread-safe for synthesized clips (workerSafe()); others are
    /// prepared on the game thread.
    void prepare() const;
    /// Whether the PCM exists.
    bool prepared() const;
    /// Whether the PCM exists or can be had without waiting for another thread (always, but for a
    /// fromPending clip still being made).
    bool ready() const;
    /// Whether prepare() may run on a worker thread (a pure generator; file decoding goes through SDL).
    bool workerSafe() const { return m_workerSafe; }
    /// How many times any clip's generator has run in this process (tests count sound made late).
    static long long generatorRuns();
    /// Process-unique id (keys the mixer's copy of this clip).
    std::uint64_t id() const { return m_id; }

private:
    AudioClip(std::string name, double duration);

    std::string m_name;
    std::string m_keepKey;  // the content cache's key, "" for a sound not kept
    double m_duration = 0.0;
    std::uint64_t m_id = 0;
    mutable std::mutex m_mutex;  // guards the PCM against a worker's prepare()
    mutable std::function<Pcm()> m_make;
    std::function<bool()> m_ready;  // fromPending only
    mutable std::shared_ptr<Pcm> m_pcm;
    mutable bool m_lengthChecked = false;
    bool m_workerSafe = true;
};

using ClipRef = std::shared_ptr<AudioClip>;

/// Plays one clip at a time. The logical state (playing, time) advances with frame time and is the truth;
/// in a window the mixer plays the same clip on a channel reserved for this source.
/// While its object is inactive (or the source disabled) playback pauses, logically and in the mixer.
class AudioSource : public Component {
public:
    ClipRef clip;
    bool loop = false;
    float volume = 1.0f;
    bool playOnAwake = false;

    /// Starts `clip` from `time()` (set 0 first to restart), cutting off what was playing. Traced as `play`.
    void play();
    /// Stops and rewinds to 0; a stop of a silent source is still traced as `stop`.
    void stop();
    /// True from play() until the time reaches the clip's duration (never, when looping) or stop().
    bool isPlaying() const { return m_playing; }
    /// Playback position, seconds (back to 0 once a one-shot clip has played to its end).
    double time() const { return m_time; }
    void setTime(double t) { m_time = t < 0 ? 0 : t; }

    /// Advances the logical playback (frame order step 6).
    void advance(double dt);

    void start() override;
    void onDestroy() override;
    void onEnableChanged() override;
    void collectContent(ContentList& out) const override;

private:
    bool hasChannel() const;

    /// Starts the mixer's copy at the logical time once a pending clip's samples are there.
    void startWhenReady();

    bool m_playing = false;
    bool m_waitingForClip = false;  // playing logically; the mixer starts when the clip is ready
    double m_time = 0.0;
    int m_channel = -1;
    std::uint64_t m_channelEpoch = 0;  // the mixer opening the channel belongs to
    float m_appliedVolume = -1.0f;
};

/// The mixer side: opened only with a window (headless has no audio device at all).
class AudioSystem {
public:
    /// Opens the audio device (44100 Hz, S16, stereo, 32 channels); returns false (and logs) when there is
    /// none; the game goes on silently. The channels are mixed with headroom and the sum passes a limiter
    /// (MixLimiter), so no overlap of sounds reaches full scale.
    static bool open();
    /// Stops every channel, frees the mixer's copies of the clips and closes the device.
    static void close();
    static bool isOpen();
    /// Counts openings, so a channel reserved before a close is never mistaken for a new one.
    static std::uint64_t epoch();
    /// Reserves a mixer channel for a source; -1 when there is no device.
    static int acquireChannel();
    /// Stops the channel and returns it to the pool.
    static void releaseChannel(int channel);
    /// Plays the clip on the channel from `fromSeconds` (cutting off what it played); loops forever when
    /// `loop` (a looping restart always begins at 0 in the mixer).
    static void playOnChannel(int channel, const AudioClip& clip, bool loop, double fromSeconds,
                              float volume);
    static void stopChannel(int channel);
    static void pauseChannel(int channel, bool paused);
    /// Volume 0..1.
    static void setChannelVolume(int channel, float volume);
    /// Drops the mixer's copy of a clip (its destructor calls this), stopping channels that play it.
    static void forgetClip(std::uint64_t clipId);
    /// Silences the device's output while set, with every channel playing on as before (a watched fight
    /// plays its recorded sounds, which its course depends on, for a viewer who turned sound off).
    static void setMuted(bool muted);
    static bool muted();
};

/// Advances every live audio source of the world (used by the Engine).
void advanceAudioSources(class World& world, double dt);

}  // namespace engine
