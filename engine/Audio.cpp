/*
 * Plays PCM clips through SDL_mixer while keeping a separate logical clock for each source. A clip
 * holds samples, or a function that makes them on first demand; a source tracks its own time and
 * playing state and hands its clip to the audio system, which owns the device, the channel pool
 * and the chunks pointing into clip memory. Nothing flows back from the mixer to the sources, so
 * time, looping and ending work the same with no device open. A channel number is good only for
 * the opening of the device it was acquired in, which the epoch tells apart.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <vector>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include "engine/ContentCache.h"
#include "engine/ContentList.h"
#include "engine/FrameParts.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Log.h"
#include "engine/MixLimiter.h"
#include "engine/OggVorbis.h"
#include "engine/Trace.h"
#include "engine/World.h"

namespace engine {

namespace {

// Frame times are sums of float steps; a clip whose length is a whole number of frames ends in that frame.
constexpr double kTimeEpsilon = 1e-9;
constexpr int kMixerChannels = 32;
// Sample frames per mixer buffer: 1024 at 44100 Hz is about 23 ms, which is also roughly how
// finely a new sound can be timed.
constexpr int kChunkSize = 1024;
// Two channels of two bytes each make 4 bytes. Byte offsets into a chunk must be multiples of
// this, or left and right swap or samples split.
constexpr int kBytesPerFrame = Pcm::kChannels * static_cast<int>(sizeof(std::int16_t));
// SDL_mixer sums the channels in 16 bits and saturates there, before any later stage could help. Every
// channel is mixed a quarter as loud (12 dB of headroom: four sounds at full scale still sum without
// saturating) and the limiter at the end of the mix gives the level back.
constexpr int kChannelFullVolume = MIX_MAX_VOLUME / 4;

// Ids only count up and are not reused, so a chunk stored under a dead clip's id can't be mistaken
// for a new clip's. Atomic, so clips may be constructed on more than one thread.
std::atomic<std::uint64_t> g_nextClipId{1};
std::atomic<long long> g_generatorRuns{0};

// A chunk over the tail of a clip's samples. It borrows that memory rather than owning it, so
// clipId is kept to find and free it when the clip dies.
struct OffsetChunk {
    Mix_Chunk* chunk = nullptr;
    std::uint64_t clipId = 0;
};

// Heap-held and never destroyed: clips may outlive static destruction order.
struct Mixer {
    bool open = false;
    // Goes up at each successful open. A source compares it with the value it saved to learn
    // whether its channel number still means anything.
    std::uint64_t epoch = 0;
    std::vector<bool> used;
    std::vector<OffsetChunk> offsets;  // per channel: a chunk starting inside a clip, freed when replaced
    // Whole-clip chunks by clip id, shared by the channels that play the clip. A null entry
    // records that the clip has nothing playable, so preparing it isn't tried again.
    std::unordered_map<std::uint64_t, Mix_Chunk*> chunks;
    // Makeup is 128 / 32 = 4, the exact inverse of the quartered channel volume, so a single sound
    // at full volume comes out at its original level.
    MixLimiter limiter{{.makeup = static_cast<float>(MIX_MAX_VOLUME) / kChannelFullVolume}};  // audio thread
};

Mixer& mixer() {
    static Mixer* m = new Mixer;
    return *m;
}

// Runs on SDL's audio thread after the channels are summed. It receives only the limiter, because
// the rest of Mixer belongs to the game thread and has no lock. A 4096-byte buffer is 1024 frames.
void SDLCALL limitMix(void* limiter, Uint8* stream, int length) {
    // The device is 16-bit stereo (opened with no changes allowed), so the stream is whole frames of it.
    static_cast<MixLimiter*>(limiter)->process(reinterpret_cast<std::int16_t*>(stream),
                                               static_cast<std::size_t>(length) / kBytesPerFrame);
}

// Also false while the device is closed, which turns the channel operations below into no-ops
// without sound.
bool validChannel(int channel) {
    const Mixer& m = mixer();
    return m.open && channel >= 0 && channel < static_cast<int>(m.used.size());
}

// Does its own bounds check and clears the slot afterwards, so calling it for a channel without a
// tail chunk, or twice in a row, does nothing.
void freeOffset(int channel) {
    Mixer& m = mixer();
    if (channel < 0 || channel >= static_cast<int>(m.offsets.size()) || !m.offsets[channel].chunk) return;
    Mix_FreeChunk(m.offsets[channel].chunk);  // halts the channel if it still plays it
    m.offsets[channel] = {};
}

// Finds or builds the chunk for a whole clip. The first call for a clip asks for its PCM, which
// may run its generator right here. Returns null for a clip without samples.
Mix_Chunk* chunkFor(const AudioClip& clip) {
    Mixer& m = mixer();
    auto it = m.chunks.find(clip.id());
    if (it != m.chunks.end()) return it->second;
    const Pcm& pcm = clip.pcm();
    Mix_Chunk* chunk = nullptr;
    if (!pcm.samples.empty()) {
        // Points into the clip's PCM, which lives until the clip's destructor has dropped this chunk.
        chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(pcm.samples.data())),
                                  static_cast<Uint32>(pcm.samples.size() * sizeof(std::int16_t)));
        if (!chunk) debugLog("cannot prepare sound '" + clip.name() + "': " + Mix_GetError());
    }
    m.chunks.emplace(clip.id(), chunk);
    return chunk;
}

// Rounds to whole frames before multiplying by the channel count, so the sample count stays even:
// 0.1 s gives 4410 frames, 8820 samples.
Pcm silence(double seconds) {
    Pcm pcm;
    pcm.samples.assign(static_cast<size_t>(std::lround(seconds * Pcm::kSampleRate)) * Pcm::kChannels, 0);
    return pcm;
}

std::shared_ptr<AudioClip> silentClip(std::string name) {
    constexpr double kSilentSeconds = 0.1;
    return AudioClip::fromGenerator(std::move(name), kSilentSeconds, [] { return silence(kSilentSeconds); });
}

// Converts loaded WAV bytes to the mixer's format; silence of the same length when SDL cannot convert.
Pcm convertWav(const std::string& path, const SDL_AudioSpec& spec, const Uint8* data, Uint32 length,
               double duration) {
    SDL_AudioCVT cvt;
    // SDL returns a negative value on failure, 0 when the formats already match and 1 when a
    // conversion is needed; the three cases are handled separately below.
    const int built = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS,
                                        Pcm::kChannels, Pcm::kSampleRate);
    if (built < 0) {
        debugLog("cannot convert sound '" + path + "': " + SDL_GetError() + "; playing silence");
        return silence(duration);
    }
    // SDL converts in place, and intermediate steps may need more room than the input, hence
    // len_mult times the length.
    std::vector<Uint8> work(static_cast<size_t>(length) * std::max(1, cvt.len_mult));
    std::memcpy(work.data(), data, length);
    Uint32 outLength = length;
    if (built == 1) {
        cvt.buf = work.data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) != 0) {
            debugLog("cannot convert sound '" + path + "': " + SDL_GetError() + "; playing silence");
            return silence(duration);
        }
        outLength = static_cast<Uint32>(cvt.len_cvt);
    }
    Pcm pcm;
    // Integer division drops a trailing partial frame: 10 bytes give 2 frames, and only 8 bytes
    // are copied.
    const size_t frames = outLength / kBytesPerFrame;
    pcm.samples.resize(frames * Pcm::kChannels);
    std::memcpy(pcm.samples.data(), work.data(), frames * kBytesPerFrame);
    return pcm;
}

}  // namespace

// --- AudioClip ---

AudioClip::AudioClip(std::string name, double duration)
    : m_name(std::move(name)), m_duration(duration), m_id(g_nextClipId++) {}

// The destructor body runs before the members are destroyed, so the mixer lets go of its chunks
// while the PCM they point into still exists.
AudioClip::~AudioClip() { AudioSystem::forgetClip(m_id); }

std::shared_ptr<AudioClip> AudioClip::fromPcm(std::string name, Pcm pcm) {
    std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), pcm.seconds()));
    clip->m_pcm = std::make_shared<Pcm>(std::move(pcm));
    return clip;
}

// Records the declared duration without running `make`; that waits for prepare(). Sources time
// themselves by this duration, so it should match what `make` returns.
std::shared_ptr<AudioClip> AudioClip::fromGenerator(std::string name, double duration,
                                                    std::function<Pcm()> make) {
    // Written as a negated comparison so that NaN is caught as well as negative values.
    if (!(duration >= 0.0)) {
        debugLog("sound '" + name + "' has duration " + std::to_string(duration) + "; using 0");
        duration = 0.0;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), duration));
    clip->m_make = std::move(make);
    return clip;
}

// Like fromGenerator(), but `ready` lets play() put off the mixer start instead of blocking on
// samples that are still being made.
std::shared_ptr<AudioClip> AudioClip::fromPending(std::string name, double duration, std::function<Pcm()> make,
                                                  std::function<bool()> ready) {
    auto clip = fromGenerator(std::move(name), duration, std::move(make));
    clip->m_ready = std::move(ready);
    return clip;
}

// Reads the whole file, then chooses by content rather than by extension: Ogg Vorbis if the bytes
// look like it, otherwise WAV. Each failure is logged and yields a short silent clip, so the
// result is not null.
std::shared_ptr<AudioClip> AudioClip::fromFile(std::string name, const std::string& path) {
    std::vector<unsigned char> bytes;
    {
        std::ifstream in(path, std::ios::binary);
        if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in && !in.eof()) bytes.clear();
        if (bytes.empty()) {
            debugLog("cannot load sound '" + path + "': missing or empty file; using silence");
            return silentClip(std::move(name));
        }
    }
    if (OggVorbis::looksLike(bytes)) {
        // The duration comes from the headers now; decoding waits until the mixer asks for the PCM.
        OggVorbis::Info info;
        std::string error;
        if (!OggVorbis::probe(bytes, info, error)) {
            debugLog("cannot load sound '" + path + "': " + error + "; using silence");
            return silentClip(std::move(name));
        }
        const double duration = static_cast<double>(info.frames) / info.sampleRate;
        // Shared ownership keeps the compressed bytes alive inside the generator, and lets
        // std::function copy the lambda without copying the file.
        auto shared = std::make_shared<std::vector<unsigned char>>(std::move(bytes));
        return fromGenerator(std::move(name), duration, [path, shared, duration] {
            OggVorbis::Info decoded;
            std::vector<std::int16_t> samples;
            std::string error;
            if (!OggVorbis::decode(*shared, decoded, samples, error))
                debugLog("cannot decode sound '" + path + "': " + error + "; the rest is silence");
            // Without a usable channel count and rate there is nothing to convert, so the clip
            // becomes silence of the length the headers promised. A partly failed decode goes on
            // with the samples it has.
            if (decoded.channels <= 0 || decoded.sampleRate <= 0) return silence(duration);
            SDL_AudioSpec spec{};
            spec.format = AUDIO_S16SYS;
            spec.channels = static_cast<Uint8>(decoded.channels);
            spec.freq = decoded.sampleRate;
            Pcm pcm = convertWav(path, spec, reinterpret_cast<const Uint8*>(samples.data()),
                                 static_cast<Uint32>(samples.size() * sizeof(std::int16_t)), duration);
            // A damaged tail decodes short: the clip keeps its declared length, padded with silence.
            const std::size_t want = static_cast<std::size_t>(std::lround(duration * Pcm::kSampleRate)) * Pcm::kChannels;
            if (pcm.samples.size() < want) pcm.samples.resize(want, 0);
            return pcm;
        });
    }
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close the memory stream itself, on failure too. The samples land in a new
    // SDL buffer, so `bytes` needn't outlive this call.
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, &spec, &data, &length)) {
        debugLog("cannot load sound '" + path + "': " + SDL_GetError() + "; using silence");
        return silentClip(std::move(name));
    }
    const int bytesPerFrame = static_cast<int>(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
    if (bytesPerFrame <= 0 || spec.freq <= 0) {
        SDL_FreeWAV(data);
        debugLog("cannot load sound '" + path + "': unusable format; using silence");
        return silentClip(std::move(name));
    }
    // The duration comes from the file now; the conversion waits until the mixer asks for the PCM.
    length -= length % static_cast<Uint32>(bytesPerFrame);
    // For 16-bit mono at 22050 Hz a frame is 2 bytes, so 44100 bytes are 22050 frames and last 1
    // s.
    const double duration = static_cast<double>(length / bytesPerFrame) / spec.freq;
    // The SDL buffer now belongs to the generator and is released through SDL_FreeWAV when the
    // last copy of the lambda goes.
    std::shared_ptr<Uint8> raw(data, SDL_FreeWAV);
    auto clip = fromGenerator(std::move(name), duration, [path, spec, raw, length, duration] {
        return convertWav(path, spec, raw.get(), length, duration);
    });
    clip->m_workerSafe = false;  // SDL converts it: game thread only
    return clip;
}

// Makes the PCM once, from the cache if a keep key finds it there, otherwise by the generator. The
// lock is held throughout, so a second thread asking meanwhile waits and then finds the finished
// samples.
void AudioClip::prepare() const {
    std::lock_guard lock(m_mutex);
    if (m_pcm) return;
    FrameParts::Scope measured(FrameParts::Sound);
    // Moved out so the generator and the file bytes it captured are freed when this call ends.
    auto make = std::move(m_make);
    m_make = nullptr;
    auto pcm = std::make_shared<Pcm>();
    if (make && (m_keepKey.empty() || !ContentCache::loadPcm(m_keepKey, *pcm))) {
        // Counts real generator runs only; a cache hit doesn't raise it.
        ++g_generatorRuns;
        *pcm = make();
        if (!m_keepKey.empty()) ContentCache::savePcm(m_keepKey, *pcm);
    }
    m_pcm = std::move(pcm);
}

bool AudioClip::prepared() const {
    std::lock_guard lock(m_mutex);
    return m_pcm != nullptr;
}

// True also for a clip with no readiness check, even if its samples don't exist yet; playing such
// a clip makes them on the spot.
bool AudioClip::ready() const {
    if (prepared()) return true;
    return !m_ready || m_ready();
}

long long AudioClip::generatorRuns() { return g_generatorRuns.load(); }

const Pcm& AudioClip::pcm() const {
    prepare();
    // Checked here, on the game thread, whichever thread made the PCM.
    if (!m_lengthChecked) {
        m_lengthChecked = true;
        // One sample of slack either way: resampling rounds.
        if (std::fabs(m_pcm->seconds() - m_duration) > 2.0 / Pcm::kSampleRate)
            debugLogOnce("clip-length:" + m_name, "sound '" + m_name + "' lasts " +
                                                      std::to_string(m_pcm->seconds()) + " s, declared " +
                                                      std::to_string(m_duration) + " s");
    }
    return *m_pcm;
}

// --- AudioSource ---

bool AudioSource::hasChannel() const {
    return m_channel >= 0 && AudioSystem::isOpen() && m_channelEpoch == AudioSystem::epoch();
}

// Starts from the current m_time, which stop() and a natural end reset to 0. The playing state is
// set before the device is looked at, so a silent game still sees the sound run and end.
void AudioSource::play() {
    if (!clip) {
        debugLogOnce("play-noclip:" + gameObject().name(),
                     "audio source of " + gameObject().name() + " was asked to play without a clip");
        return;
    }
    const double duration = clip->duration();
    // The saved time may lie beyond this clip's length: 2.5 s in a 1 s loop becomes 0.5 s.
    if (loop && duration > 0.0 && m_time >= duration) m_time = std::fmod(m_time, duration);
    m_playing = true;
    m_waitingForClip = false;
    Trace::event("play", {{"source", gameObject().name()}, {"clip", clip->name()}, {"loop", loop}});
    if (!AudioSystem::isOpen()) return;
    if (!clip->ready()) {
        // Waiting for the samples would hold the frame: the time runs on and the mixer joins in later.
        if (hasChannel()) AudioSystem::stopChannel(m_channel);
        m_waitingForClip = true;
        return;
    }
    startWhenReady();
}

// Called from play(), or from advance() once a waited-for clip is ready; m_time then includes the
// wait, so a one-shot joins where it would have been. The channel is kept for later plays until
// onDestroy().
void AudioSource::startWhenReady() {
    m_waitingForClip = false;
    if (!hasChannel()) {
        m_channel = AudioSystem::acquireChannel();
        m_channelEpoch = AudioSystem::epoch();
    }
    if (m_channel < 0) return;
    AudioSystem::playOnChannel(m_channel, *clip, loop, m_time, volume);
    m_appliedVolume = volume;
    // Must follow the start, since starting a channel clears its pause. A disabled or inactive
    // source thus holds its sound until onEnableChanged() resumes it.
    if (!enabled() || !gameObject().activeInHierarchy()) AudioSystem::pauseChannel(m_channel, true);
}

void AudioSource::stop() {
    Trace::event(
        "stop",
        {{"source", gameObject().name()}, {"clip", clip ? clip->name() : std::string()}, {"loop", loop}});
    m_playing = false;
    m_waitingForClip = false;
    m_time = 0.0;
    if (hasChannel()) AudioSystem::stopChannel(m_channel);
}

// Pending starts, a removed clip and volume changes are handled before the dt check, so they take
// effect even in a step of zero length.
void AudioSource::advance(double dt) {
    if (!m_playing) return;
    if (m_waitingForClip && clip && clip->ready() && AudioSystem::isOpen()) startWhenReady();
    if (!clip) {  // the clip was taken away while playing
        m_playing = false;
        m_time = 0.0;
        if (hasChannel()) AudioSystem::stopChannel(m_channel);
        return;
    }
    if (hasChannel() && volume != m_appliedVolume) {
        AudioSystem::setChannelVolume(m_channel, volume);
        m_appliedVolume = volume;
    }
    if (!(dt > 0.0)) return;
    const double duration = clip->duration();
    m_time += dt;
    if (loop) {
        if (duration <= 0.0)
            m_time = 0.0;
        else if (m_time + kTimeEpsilon >= duration) {
            // At 2.25 s in a 1 s loop this gives 0.25. A time of 0.9999999999 passes the epsilon
            // test but fmod leaves it as it is, so the next line snaps it to 0.
            m_time = std::fmod(m_time, duration);
            if (duration - m_time <= kTimeEpsilon) m_time = 0.0;
        }
    } else if (m_time + kTimeEpsilon >= duration) {
        // The mixer's copy ends on its own; the logical end is what the game reads.
        m_playing = false;
        m_time = 0.0;
    }
}

void AudioSource::collectContent(ContentList& out) const { out.add(clip); }

void AudioSource::start() {
    if (playOnAwake && clip) play();
}

// A channel from an earlier opening fails hasChannel() and is not released, because its number may
// now belong to another source.
void AudioSource::onDestroy() {
    if (hasChannel()) AudioSystem::releaseChannel(m_channel);
    m_channel = -1;
    m_playing = false;
}

void AudioSource::onEnableChanged() {
    if (hasChannel()) AudioSystem::pauseChannel(m_channel, !(enabled() && gameObject().activeInHierarchy()));
}

// Skipping disabled and inactive sources stops their logical time, matching the channel pause done
// in onEnableChanged().
void advanceAudioSources(World& world, double dt) {
    world.forEachComponent<AudioSource>([dt](AudioSource& s) {
        if (s.enabled() && s.gameObject().activeInHierarchy()) s.advance(dt);
    });
}

// --- AudioSystem ---

bool AudioSystem::open() {
    Mixer& m = mixer();
    if (m.open) return true;
    // No allowed changes: SDL converts to the device, so every chunk can be our own 44100 Hz S16 stereo.
    if (Mix_OpenAudioDevice(Pcm::kSampleRate, AUDIO_S16SYS, Pcm::kChannels, kChunkSize, nullptr, 0) != 0) {
        debugLog(std::string("no audio device (") + Mix_GetError() + "); the game goes on without sound");
        return false;
    }
    Mix_AllocateChannels(kMixerChannels);
    // Reset before the hook is installed, because from then on the audio thread may be using the
    // limiter.
    m.limiter.reset();
    Mix_SetPostMix(limitMix, &m.limiter);
    m.used.assign(kMixerChannels, false);
    m.offsets.assign(kMixerChannels, {});
    m.open = true;
    ++m.epoch;
    return true;
}

// Chunks are freed while the mixer is still open, since freeing one may have to halt channels.
// Clips keep their PCM, so chunkFor() can rebuild the chunks after a new open().
void AudioSystem::close() {
    Mixer& m = mixer();
    if (!m.open) return;
    Mix_HaltChannel(-1);
    for (size_t c = 0; c < m.offsets.size(); ++c) freeOffset(static_cast<int>(c));
    for (auto& [id, chunk] : m.chunks)
        if (chunk) Mix_FreeChunk(chunk);
    m.chunks.clear();
    m.used.clear();
    m.offsets.clear();
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    m.open = false;
}

bool AudioSystem::isOpen() { return mixer().open; }

std::uint64_t AudioSystem::epoch() { return mixer().epoch; }

int AudioSystem::acquireChannel() {
    Mixer& m = mixer();
    if (!m.open) return -1;
    for (size_t c = 0; c < m.used.size(); ++c)
        if (!m.used[c]) {
            m.used[c] = true;
            return static_cast<int>(c);
        }
    // More sources than channels: grow the pool rather than share a channel.
    const int grown = static_cast<int>(m.used.size()) * 2;
    Mix_AllocateChannels(grown);
    const int channel = static_cast<int>(m.used.size());
    m.used.resize(grown, false);
    m.offsets.resize(grown);
    m.used[channel] = true;
    return channel;
}

void AudioSystem::releaseChannel(int channel) {
    if (!validChannel(channel)) return;
    Mix_HaltChannel(channel);
    freeOffset(channel);
    mixer().used[channel] = false;
}

// Replaces whatever the channel was playing. `fromSeconds` applies to one-shots only: looping a
// tail chunk would repeat just the tail, so a loop begins at the start of the clip.
void AudioSystem::playOnChannel(int channel, const AudioClip& clip, bool loop, double fromSeconds,
                                float volume) {
    if (!validChannel(channel)) return;
    Mix_HaltChannel(channel);
    freeOffset(channel);
    Mix_Chunk* chunk = chunkFor(clip);
    if (!chunk) return;
    if (fromSeconds > 0.0 && !loop) {
        // Truncated to whole frames before scaling to bytes, which keeps the offset aligned: 0.5 s
        // is 22050 frames, 88200 bytes.
        const Uint32 offset = static_cast<Uint32>(fromSeconds * Pcm::kSampleRate) * kBytesPerFrame;
        if (offset >= chunk->alen) return;  // already at the end
        Mix_Chunk* tail = Mix_QuickLoad_RAW(chunk->abuf + offset, chunk->alen - offset);
        // If the tail can't be made, `chunk` still refers to the whole clip, which then plays from
        // its beginning.
        if (tail) {
            mixer().offsets[channel] = {tail, clip.id()};
            chunk = tail;
        }
    }
    setChannelVolume(channel, volume);
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0)
        debugLogOnce("mixplay:" + clip.name(), "cannot play sound '" + clip.name() + "': " + Mix_GetError());
}

void AudioSystem::stopChannel(int channel) {
    if (!validChannel(channel)) return;
    Mix_HaltChannel(channel);
    freeOffset(channel);
}

void AudioSystem::pauseChannel(int channel, bool paused) {
    if (!validChannel(channel)) return;
    if (paused)
        Mix_Pause(channel);
    else
        Mix_Resume(channel);
}

void AudioSystem::setChannelVolume(int channel, float volume) {
    if (!validChannel(channel)) return;
    // Volume 0.5 becomes 16 and 1.0 becomes 32, a quarter of SDL_mixer's maximum; values outside 0
    // to 1 are clamped.
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * kChannelFullVolume)));
}

// Called as a clip is destroyed. With the device closed there is nothing to do, because close()
// has already freed the chunks. Tail chunks must go as well as the whole one, as both point into
// the clip's samples.
void AudioSystem::forgetClip(std::uint64_t clipId) {
    Mixer& m = mixer();
    if (!m.open) return;
    for (size_t c = 0; c < m.offsets.size(); ++c)
        if (m.offsets[c].chunk && m.offsets[c].clipId == clipId) freeOffset(static_cast<int>(c));
    auto it = m.chunks.find(clipId);
    if (it == m.chunks.end()) return;
    if (it->second) Mix_FreeChunk(it->second);  // halts channels still playing it
    m.chunks.erase(it);
}

}  // namespace engine
