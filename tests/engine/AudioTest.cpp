// Logical audio playback (the truth headless and in a window), clip loading and the mixer side.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "engine/Trace.h"
#include "engine/World.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;  // what the engine hands to advanceAudioSources

std::filesystem::path tempPath(const std::string& stem) {
    static int counter = 0;
    return std::filesystem::temp_directory_path() /
           ("zanfray-audio-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + stem);
}

// Records the trace written while it lives.
class TraceCapture {
public:
    TraceCapture() : m_path(tempPath("trace.jsonl")) { Trace::open(m_path.string()); }
    ~TraceCapture() {
        Trace::close();
        std::filesystem::remove(m_path);
    }
    /// Lines of the given event type, in order.
    std::vector<std::string> events(const std::string& ev) const {
        std::vector<std::string> out;
        std::ifstream in(m_path);
        for (std::string line; std::getline(in, line);)
            if (line.find("\"ev\":\"" + ev + "\"") != std::string::npos) out.push_back(line);
        return out;
    }

private:
    std::filesystem::path m_path;
};

bool has(const std::string& line, const std::string& part) { return line.find(part) != std::string::npos; }

std::filesystem::path voicePath(const std::string& line) {
    return std::filesystem::path(ZANFRAY_SOURCE_DIR) / "assets" / "voices" / (line + ".ogg");
}

std::vector<char> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A generated clip that counts how often its PCM was made.
struct CountedClip {
    std::shared_ptr<int> runs = std::make_shared<int>(0);
    ClipRef clip;
    CountedClip(const std::string& name, double seconds) {
        auto counter = runs;
        clip = AudioClip::fromGenerator(name, seconds, [counter, seconds] {
            ++*counter;
            Pcm pcm;
            pcm.samples.assign(static_cast<size_t>(std::lround(seconds * Pcm::kSampleRate)) * Pcm::kChannels,
                               100);
            return pcm;
        });
    }
};

// Writes a PCM WAV file by hand: header, then the interleaved samples.
void writeWav(const std::filesystem::path& path, int rate, int channels, int bits,
              const std::vector<int>& samples) {
    std::ofstream out(path, std::ios::binary);
    const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const std::uint32_t bytes = static_cast<std::uint32_t>(samples.size() * (bits / 8));
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(static_cast<std::uint16_t>(channels));
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate * channels * bits / 8));
    u16(static_cast<std::uint16_t>(channels * bits / 8));
    u16(static_cast<std::uint16_t>(bits));
    out.write("data", 4);
    u32(bytes);
    for (int s : samples) {
        if (bits == 16)
            u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(s)));
        else
            out.put(static_cast<char>(s + 128));
    }
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        object = &world.createObject("Voice");
        source = &object->addComponent<AudioSource>();
        world.flushAwake();
    }
    void frame() { advanceAudioSources(world, kFrame); }
    /// The GameUtils sequence: stop; set the clip; looping; rewind; play.
    void playFromStart(const ClipRef& clip, bool loop) {
        source->stop();
        source->clip = clip;
        source->loop = loop;
        source->setTime(0.0);
        source->play();
    }

    World world;
    GameObject* object = nullptr;
    AudioSource* source = nullptr;
};

}  // namespace

TEST_F(AudioTest, AOneShotPlaysUntilTheFrameItsLengthIsReached) {
    // Frames of 1/60 s: a clip ends in the first frame whose end is at or past its duration, whether the
    // frame time arrives as the engine's float or as an exact double (whose sums fall just short).
    struct Case {
        double seconds;
        int lastPlayingFrame;  // isPlaying() still true after this many frames, false after one more
    };
    const std::vector<Case> cases = {{0.5, 29},   {1.0, 59}, {0.75, 44}, {0.3, 17},
                                     {1.234, 74}, {0.01, 0}, {2.0, 119}};
    const std::vector<std::pair<const char*, std::function<void()>>> steppers = {
        {"engine frames", [this] { frame(); }},
        {"exact steps", [this] { source->advance(1.0 / 60.0); }},
    };
    for (const auto& [how, step] : steppers)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << how << ", " << c.seconds << " s");
            CountedClip line("line", c.seconds);
            playFromStart(line.clip, false);
            ASSERT_TRUE(source->isPlaying());
            for (int k = 1; k <= c.lastPlayingFrame; ++k) {
                step();
                ASSERT_TRUE(source->isPlaying()) << "frame " << k;
            }
            step();
            EXPECT_FALSE(source->isPlaying());
            EXPECT_DOUBLE_EQ(source->time(), 0.0);
            EXPECT_EQ(*line.runs, 0);  // headless: the PCM is never made
        }
}

TEST_F(AudioTest, PlayingAgainCutsOffTheFirstClipAndStartsFromTheBeginning) {
    TraceCapture trace;
    CountedClip first("first", 1.0);
    CountedClip second("second", 0.5);
    playFromStart(first.clip, false);
    for (int k = 0; k < 30; ++k) frame();
    EXPECT_NEAR(source->time(), 0.5, 1e-6);

    playFromStart(second.clip, false);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_DOUBLE_EQ(source->time(), 0.0);
    for (int k = 0; k < 29; ++k) frame();
    EXPECT_TRUE(source->isPlaying());
    frame();  // 0.5 s of the second clip, whatever was left of the first
    EXPECT_FALSE(source->isPlaying());

    const auto plays = trace.events("play");
    const auto stops = trace.events("stop");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_TRUE(has(plays[0], "\"source\":\"Voice\"") && has(plays[0], "\"clip\":\"first\"") &&
                has(plays[0], "\"loop\":false"));
    EXPECT_TRUE(has(plays[1], "\"clip\":\"second\""));
    ASSERT_EQ(stops.size(), 2u);  // the first stop ran on a silent source without a clip
    EXPECT_TRUE(has(stops[0], "\"clip\":\"\""));
    EXPECT_TRUE(has(stops[1], "\"clip\":\"first\""));
}

TEST_F(AudioTest, PlayStartsAtTheCurrentTime) {
    CountedClip line("line", 1.0);
    source->clip = line.clip;
    source->setTime(0.75);
    source->play();
    for (int k = 0; k < 14; ++k) frame();
    EXPECT_TRUE(source->isPlaying());
    frame();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, ALoopNeverEndsAndWrapsItsTime) {
    TraceCapture trace;
    CountedClip music("music", 0.5);
    playFromStart(music.clip, true);
    for (int k = 0; k < 600; ++k) {
        frame();
        ASSERT_TRUE(source->isPlaying());
        ASSERT_GE(source->time(), 0.0);
        ASSERT_LT(source->time(), 0.5);
    }
    EXPECT_NEAR(source->time(), 0.0, 1e-5);  // 600 frames = 20 whole passes
    const auto plays = trace.events("play");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_TRUE(has(plays[0], "\"loop\":true"));

    source->stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_DOUBLE_EQ(source->time(), 0.0);
    frame();
    EXPECT_FALSE(source->isPlaying());
    const auto stops = trace.events("stop");
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_TRUE(has(stops[1], "\"clip\":\"music\"") && has(stops[1], "\"loop\":true"));
}

TEST_F(AudioTest, AnInactiveObjectsSourcePausesAndResumes) {
    CountedClip line("line", 1.0);
    playFromStart(line.clip, false);
    for (int k = 0; k < 30; ++k) frame();
    object->setActive(false);
    for (int k = 0; k < 120; ++k) frame();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5, 1e-6);
    object->setActive(true);
    for (int k = 0; k < 30; ++k) frame();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, PlayWithoutAClipLogsAndStaysSilent) {
    TraceCapture trace;
    source->play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(trace.events("play").empty());
    EXPECT_EQ(trace.events("log").size(), 1u);
}

TEST(AudioClipTest, AGeneratorRunsOnlyWhenItsPcmIsAskedFor) {
    CountedClip c("whoosh", 0.25);
    EXPECT_EQ(c.clip->name(), "whoosh");
    EXPECT_DOUBLE_EQ(c.clip->duration(), 0.25);
    EXPECT_EQ(*c.runs, 0);
    EXPECT_EQ(c.clip->pcm().frames(), 11025u);
    EXPECT_EQ(c.clip->pcm().frames(), 11025u);
    EXPECT_EQ(*c.runs, 1);

    Pcm pcm;
    pcm.samples.assign(4410 * 2, 0);
    auto fromPcm = AudioClip::fromPcm("tick", pcm);
    EXPECT_DOUBLE_EQ(fromPcm->duration(), 0.1);
    EXPECT_NE(fromPcm->id(), c.clip->id());
}

TEST(AudioClipTest, AMissingOrBrokenSoundFileGivesAShortSilentClipAndOneLogLine) {
    const auto garbage = tempPath("garbage.wav");
    std::ofstream(garbage, std::ios::binary) << "this is not a sound file at all, not even close";
    const auto truncated = tempPath("truncated.wav");
    {
        static const char kHeaderOnly[] = "RIFF\x24\x00\x00\x00WAVEfmt \x10\x00";
        std::ofstream(truncated, std::ios::binary).write(kHeaderOnly, sizeof kHeaderOnly - 1);
    }
    // Ogg files cut inside their headers, and one whose pages are garbage after the capture pattern.
    const auto voice = readBytes(voicePath("NiaRo_win"));
    ASSERT_GT(voice.size(), 4000u);
    const auto cutHeaders = tempPath("cut.ogg");
    writeBytes(cutHeaders, std::string(voice.begin(), voice.begin() + 60));
    const auto badPages = tempPath("bad.ogg");
    writeBytes(badPages, "OggS" + std::string(3000, '\x5a'));
    const std::vector<std::filesystem::path> paths = {tempPath("absent.wav"), garbage, truncated, cutHeaders,
                                                      badPages, tempPath("absent.ogg")};
    for (const auto& path : paths) {
        SCOPED_TRACE(path.string());
        TraceCapture trace;
        auto clip = AudioClip::fromFile("NiaRo_win", path.string());
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), "NiaRo_win");
        EXPECT_DOUBLE_EQ(clip->duration(), 0.1);
        const auto logs = trace.events("log");
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_TRUE(has(logs[0], path.filename().string()));
        EXPECT_EQ(clip->pcm().frames(), 4410u);
        for (std::int16_t s : clip->pcm().samples) ASSERT_EQ(s, 0);
    }
    for (const auto& path : paths) std::filesystem::remove(path);
}

// The voice lines' timing depends on the length read from the Ogg headers before any decoding: it must be
// the length the decoder then delivers, for every line the game ships.
TEST(AudioClipTest, EveryShippedVoiceLineDecodesToTheLengthItsHeadersDeclare) {
    int lines = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(ZANFRAY_SOURCE_DIR) + "/assets/voices")) {
        if (entry.path().extension() != ".ogg") continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++lines;
        TraceCapture trace;
        auto clip = AudioClip::fromFile(entry.path().stem().string(), entry.path().string());
        EXPECT_GE(clip->duration(), 1.0);
        EXPECT_LE(clip->duration(), 3.0);
        const Pcm& pcm = clip->pcm();
        EXPECT_NEAR(pcm.seconds(), clip->duration(), 2.0 / Pcm::kSampleRate);
        EXPECT_TRUE(trace.events("log").empty());
        // Not silence: the decoder really produced the voice.
        int peak = 0;
        for (std::int16_t v : pcm.samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_GT(peak, 8000);
    }
    EXPECT_EQ(lines, 45);
}

// A file whose audio stops early (a download cut short) keeps the declared length, the rest silent.
TEST(AudioClipTest, AnOggFileCutInsideItsAudioKeepsItsDeclaredLengthAndLogsOnce) {
    const auto voice = readBytes(voicePath("ZorEn_win"));
    // The last page carries the length; keep it, but drop pages in the middle.
    const std::string bytes(voice.begin(), voice.end());
    const std::size_t lastPage = bytes.rfind("OggS");
    const std::size_t middle = bytes.find("OggS", bytes.size() / 3);
    ASSERT_NE(middle, std::string::npos);
    ASSERT_LT(middle, lastPage);
    const auto cut = tempPath("cut-audio.ogg");
    writeBytes(cut, bytes.substr(0, middle) + bytes.substr(lastPage));
    TraceCapture trace;
    const auto whole = AudioClip::fromFile("whole", voicePath("ZorEn_win").string());
    const auto clip = AudioClip::fromFile("cut", cut.string());
    std::filesystem::remove(cut);
    EXPECT_DOUBLE_EQ(clip->duration(), whole->duration());
    EXPECT_NEAR(clip->pcm().seconds(), clip->duration(), 2.0 / Pcm::kSampleRate);
    EXPECT_EQ(trace.events("log").size(), 1u);
}

TEST(AudioClipTest, AWavFileKnowsItsDurationAndConvertsOnlyWhenAsked) {
    struct Case {
        int rate;
        int channels;
        int bits;
        int frames;
        double seconds;
    };
    const std::vector<Case> cases = {
        {44100, 2, 16, 22050, 0.5},
        {22050, 1, 16, 11025, 0.5},
        {48000, 2, 16, 12000, 0.25},
        {11025, 1, 8, 11025, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " ch, " << c.bits << " bit");
        // A steady level, so every converted sample in the middle is known.
        const int level = c.bits == 16 ? 8000 : 64;
        std::vector<int> samples(static_cast<size_t>(c.frames * c.channels), level);
        const auto path = tempPath("tone.wav");
        writeWav(path, c.rate, c.channels, c.bits, samples);

        auto clip = AudioClip::fromFile("tone", path.string());
        std::filesystem::remove(path);  // the clip holds what it read; nothing reads the file again
        EXPECT_NEAR(clip->duration(), c.seconds, 1e-9);
        const Pcm& pcm = clip->pcm();
        EXPECT_NEAR(static_cast<double>(pcm.frames()), c.seconds * Pcm::kSampleRate, 64.0);
        const size_t mid = pcm.frames() / 2 * Pcm::kChannels;
        const int expected = c.bits == 16 ? level : level * 256;
        EXPECT_NEAR(pcm.samples[mid], expected, expected * 0.02);
        EXPECT_NEAR(pcm.samples[mid + 1], expected, expected * 0.02);
    }
}

// The mixer side with SDL's dummy audio driver: the same logical truth, plus a channel and a chunk.
TEST_F(AudioTest, WithADeviceTheMixerPlaysTheClipsPcmMadeOncePerClip) {
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!AudioSystem::open()) GTEST_SKIP() << "no audio driver available";
    {
        CountedClip line("line", 0.5);
        playFromStart(line.clip, false);
        EXPECT_EQ(*line.runs, 1);
        playFromStart(line.clip, false);
        source->volume = 0.5f;
        for (int k = 0; k < 29; ++k) frame();
        EXPECT_TRUE(source->isPlaying());
        frame();
        EXPECT_FALSE(source->isPlaying());
        EXPECT_EQ(*line.runs, 1);

        // Every source gets its own channel, beyond the first 32 too.
        std::vector<AudioSource*> crowd;
        for (int i = 0; i < 40; ++i) {
            auto& s = world.createObject("Crowd" + std::to_string(i)).addComponent<AudioSource>();
            s.clip = line.clip;
            s.play();
            crowd.push_back(&s);
        }
        world.flushAwake();
        for (auto* s : crowd) world.destroy(s->gameObject());
        world.endOfFrame(0.0, false);
        const int reused = AudioSystem::acquireChannel();  // channel 0 is Voice's; the crowd's came back
        EXPECT_EQ(reused, 1);
        AudioSystem::releaseChannel(reused);
    }
    // Voice drops the last reference to "line": its mixer copy goes while the device is open.
    playFromStart(AudioClip::fromPcm("empty", Pcm{}), false);
    frame();
    EXPECT_FALSE(source->isPlaying());
    AudioSystem::close();
    EXPECT_FALSE(AudioSystem::isOpen());
    EXPECT_EQ(AudioSystem::acquireChannel(), -1);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
