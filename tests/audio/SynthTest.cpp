/*
 * Measures the synthesised sound clips instead of listening to them: length, peak, loudness,
 * repeatability, difference between clips and the step at the loop point. Most tests fetch a clip
 * by name through a cache shared by the whole program, so whichever test asks first pays for the
 * synthesis and the order of tests does not matter. Small helpers reduce a clip to a few numbers
 * that the tests compare with limits. The room and echo test leaves the catalogue aside and feeds
 * hand-placed hits through the effects. The last test writes WAV files, and only when an
 * environment variable names a directory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "content/sound/Reverb.h"
#include "content/sound/StereoBuffer.h"
#include "content/sound/SynthCatalogue.h"

using content::SynthCatalogue;

namespace {

// Clips are generated once for the whole program: the music takes a moment each.
const engine::Pcm& clip(const std::string& name) {
    // Callers keep the returned references while asking for further clips. That works because
    // inserting into a std::map does not move its existing elements and nothing here erases one.
    static std::map<std::string, engine::Pcm> cache;
    auto it = cache.find(name);
    if (it == cache.end()) it = cache.emplace(name, SynthCatalogue::make(name)).first;
    return it->second;
}

int peakOf(const engine::Pcm& pcm) {
    int peak = 0;
    // The magnitude is taken as an int because -32768 becomes 32768, one more than a 16-bit sample
    // can hold.
    for (auto s : pcm.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

double rmsOf(const engine::Pcm& pcm) {
    double sum = 0.0;
    for (auto s : pcm.samples) sum += double(s) * s;
    // Both channels go into one mean, and dividing by 32768 makes full scale 1.0: samples that all
    // sit at 16384 give 0.5. An empty clip gives 0 instead of dividing by zero.
    return pcm.samples.empty() ? 0.0 : std::sqrt(sum / pcm.samples.size()) / 32768.0;
}

// A coarse fingerprint: energy per 10 ms window and zero-crossing rate, for telling clips apart.
std::vector<double> envelopeOf(const engine::Pcm& pcm, std::size_t windows) {
    std::vector<double> env(windows, 0.0);
    const std::size_t frames = pcm.frames();
    for (std::size_t i = 0; i < frames; ++i) {
        // Windows are equal shares of the clip whatever its length: with 320 frames and 32
        // windows, frame 10 falls into window 1. The caller must ask for at least one window,
        // since windows - 1 would wrap round at zero.
        std::size_t w = std::min(windows - 1, i * windows / frames);
        // Averages left and right and scales to -1..1 in one division: 65536 is 2 times 32768.
        double m = (pcm.samples[2 * i] + pcm.samples[2 * i + 1]) / 65536.0;
        env[w] += m * m;
    }
    return env;
}

double zeroCrossingRate(const engine::Pcm& pcm) {
    // Only the left channel is read, and zero counts as positive, so a silent stretch adds no
    // crossings.
    std::size_t crossings = 0;
    for (std::size_t i = 1; i < pcm.frames(); ++i)
        if ((pcm.samples[2 * i] >= 0) != (pcm.samples[2 * i - 2] >= 0)) ++crossings;
    return pcm.frames() > 1 ? double(crossings) / pcm.frames() : 0.0;
}

const std::vector<std::string> kEffects{"punch0", "punch1", "punch2", "block", "broke", "specialme",
                                         "specialai", "aplause", "lose", "swing", "womanHit", "manHit",
                                         "throww", "menu", "gunshot"};
const std::vector<std::string> kMusic{"background", "zaroviaBackground", "menu_music", "normal",
                                       "zaroviaNormal", "win", "zaroviaWin", "zaroviaSong", "results"};

// -1 dBFS: no clip may come near full scale.
constexpr int kCeiling = 29204;

}  // namespace

TEST(SynthCatalogue, NamesEveryEffectAndPieceTheGameUses) {
    for (const auto& list : {kEffects, kMusic})
        for (const auto& name : list) {
            EXPECT_TRUE(SynthCatalogue::has(name)) << name;
            // The braces in the outer loop copy both vectors, so list is matched with kMusic by
            // content; comparing addresses would not work.
            EXPECT_EQ(SynthCatalogue::isMusic(name), list == kMusic) << name;
        }
    // With every listed name already found, an equal count means a clip added to the catalogue
    // must be added to one of the lists above too, which also brings it under the tests below.
    EXPECT_EQ(SynthCatalogue::names().size(), kEffects.size() + kMusic.size());
}

TEST(SynthCatalogue, UnknownNameGivesNothingAndDoesNotThrow) {
    EXPECT_FALSE(SynthCatalogue::has("nosuchclip"));
    EXPECT_EQ(SynthCatalogue::duration("nosuchclip"), 0.0);
    EXPECT_TRUE(SynthCatalogue::make("nosuchclip").samples.empty());
}

// The parameter is a clip name. The two instantiations below feed in the effects and the music, so
// each TEST_P body runs once per clip.
class EveryClip : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryClip, HasItsPromisedLengthAndNeverClips) {
    const std::string& name = GetParam();
    const engine::Pcm& pcm = clip(name);
    ASSERT_FALSE(pcm.samples.empty());
    // Samples are interleaved left, right, so an odd count would mean half a frame.
    EXPECT_EQ(pcm.samples.size() % 2, 0u);
    EXPECT_EQ(pcm.frames(), SynthCatalogue::frames(name));
    EXPECT_DOUBLE_EQ(pcm.seconds(), SynthCatalogue::duration(name));
    // The ceiling is 29204 / 32768 = 0.891 of full scale, and 20 * log10(0.891) is about -1 dB.
    EXPECT_LT(peakOf(pcm), kCeiling) << name << " reaches -1 dBFS";
    EXPECT_GT(rmsOf(pcm), 0.005) << name << " is nearly silent";
}

TEST_P(EveryClip, IsTheSameEveryTime) {
    const std::string& name = GetParam();
    // One side is synthesised afresh. Calling clip() twice would compare the cached object with
    // itself and prove nothing.
    EXPECT_TRUE(SynthCatalogue::make(name).samples == clip(name).samples) << name;
}

INSTANTIATE_TEST_SUITE_P(Effects, EveryClip, ::testing::ValuesIn(kEffects));
INSTANTIATE_TEST_SUITE_P(Music, EveryClip, ::testing::ValuesIn(kMusic));

TEST(SynthEffects, AreShortLoudEnoughAndLouderThanTheMusic) {
    // No peak can exceed 1.0 of full scale, so this start value gives way to any quieter effect.
    double quietestEffectPeak = 1.0;
    for (const auto& name : kEffects) {
        const auto& pcm = clip(name);
        // A peak of 16384 is half of full scale, about -6 dB, and passes both limits. A silent
        // clip gives minus infinity and fails the lower one.
        double peakDb = 20.0 * std::log10(peakOf(pcm) / 32768.0);
        EXPECT_GE(peakDb, -7.0) << name;
        EXPECT_LE(peakDb, -2.5) << name;
        EXPECT_LE(pcm.seconds(), 3.5) << name;
        quietestEffectPeak = std::min(quietestEffectPeak, peakOf(pcm) / 32768.0);
    }
    for (const auto& name : kMusic) {
        double rmsDb = 20.0 * std::log10(rmsOf(clip(name)));
        EXPECT_LT(rmsDb, -17.0) << name << " would cover the voice lines";
        // A quarter is about 12 dB down. If the quietest effect peaks at -7 dB, music must stay
        // below about -19 dB RMS, which is stricter than the fixed -17; at -2.5 dB the fixed limit
        // decides. The effects loop must therefore finish first.
        EXPECT_LT(rmsOf(clip(name)), quietestEffectPeak * 0.25) << name;
    }
}

TEST(SynthEffects, SoundDifferentFromEachOther) {
    // Fingerprints: 32-window energy contour plus zero-crossing rate. Two clips count as the same sound
    // when their contours correlate almost perfectly and their brightness matches.
    std::map<std::string, std::vector<double>> env;
    std::map<std::string, double> zcr;
    for (const auto& name : kEffects) {
        env[name] = envelopeOf(clip(name), 32);
        zcr[name] = zeroCrossingRate(clip(name));
    }
    // Subtracting the means and dividing by the spread leaves only the shape: a contour and the
    // same contour at twice the energy correlate at 1.
    auto correlation = [](const std::vector<double>& a, const std::vector<double>& b) {
        double ma = 0, mb = 0;
        for (std::size_t i = 0; i < a.size(); ++i) ma += a[i], mb += b[i];
        ma /= a.size();
        mb /= b.size();
        double ab = 0, aa = 0, bb = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            ab += (a[i] - ma) * (b[i] - mb);
            aa += (a[i] - ma) * (a[i] - ma);
            bb += (b[i] - mb) * (b[i] - mb);
        }
        // The tiny term keeps the division defined for a flat contour, which then yields 0 and
        // does not count as a match.
        return ab / std::sqrt(aa * bb + 1e-30);
    };
    // Starting j after i visits each pair once and keeps a clip from being compared with itself.
    for (std::size_t i = 0; i < kEffects.size(); ++i)
        for (std::size_t j = i + 1; j < kEffects.size(); ++j) {
            const auto &a = kEffects[i], &b = kEffects[j];
            EXPECT_FALSE(clip(a).samples == clip(b).samples) << a << " and " << b << " are identical";
            bool sameLength = clip(a).frames() == clip(b).frames();
            bool sameContour = correlation(env[a], env[b]) > 0.995;
            // The tolerance is a tenth of the higher rate: 0.100 and 0.095 match, 0.100 and 0.080
            // do not.
            bool sameBrightness = std::fabs(zcr[a] - zcr[b]) < 0.1 * std::max(zcr[a], zcr[b]);
            // A pair may share a length, a contour or a brightness; it fails only when all three
            // agree.
            EXPECT_FALSE(sameLength && sameContour && sameBrightness) << a << " and " << b << " sound alike";
        }
}

TEST(SynthMusic, EveryPieceIsLongAndLoopsWithoutAClick) {
    for (const auto& name : kMusic) {
        const auto& pcm = clip(name);
        ASSERT_TRUE(SynthCatalogue::loops(name)) << name;
        EXPECT_GE(pcm.seconds(), 30.0) << name;
        const std::size_t n = pcm.frames();
        for (int ch = 0; ch < 2; ++ch) {
            // The step from the last frame to the first must look like any other step of the piece.
            std::vector<int> steps;
            steps.reserve(n);
            for (std::size_t i = 1; i < n; ++i)
                steps.push_back(std::abs(pcm.samples[2 * i + ch] - pcm.samples[2 * (i - 1) + ch]));
            // Puts the 99th percentile step at its index without sorting everything; of 1000 steps
            // that is index 990. Using a percentile keeps a few rare large jumps from raising the
            // limit for the seam.
            std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
            int p99 = steps[steps.size() * 99 / 100];
            int seam = std::abs(pcm.samples[ch] - pcm.samples[2 * (n - 1) + ch]);
            // The floor of 64, about 0.2% of full scale, stops a very quiet piece from failing
            // over a tiny seam.
            EXPECT_LE(seam, std::max(p99, 64)) << name << " channel " << ch << " jumps at the loop point";
        }
    }
}

TEST(SynthMusic, TheEndPanelsLoopIsQuieterThanEveryOtherPiece) {
    const double results = rmsOf(clip("results"));
    EXPECT_GT(20.0 * std::log10(results), -40.0) << "still heard";
    // A factor of 0.7 means at least about 3 dB quieter than each other piece.
    for (const auto& name : kMusic)
        if (name != "results") EXPECT_LT(results, rmsOf(clip(name)) * 0.7) << "louder than " << name;
}

TEST(SynthMusic, SpecialVariantsAreTheirOwnPieces) {
    for (auto [plain, special] : {std::pair{"background", "zaroviaBackground"}, std::pair{"normal", "zaroviaNormal"},
                                  std::pair{"win", "zaroviaWin"}, std::pair{"menu_music", "zaroviaSong"}}) {
        // The comparison is exact, so one differing sample or a different length is enough to
        // pass.
        EXPECT_FALSE(clip(plain).samples == clip(special).samples) << plain;
    }
}

// The room and the echo add into the very buffer they hear: what they add must come from the dry input
// alone, so it scales with their wet gain exactly as a separate wet signal would (an effect that heard its
// own additions would not).
TEST(SynthRoom, WhatTheRoomAndTheEchoAddScalesWithTheirWetGain) {
    struct Case {
        const char* name;
        bool wraps;
        bool echo;
    };
    const Case cases[] = {{"room, loop", true, false}, {"room, one-shot", false, false},
                          {"echo, loop", true, true}, {"echo, one-shot", false, true}};
    constexpr std::size_t kFrames = 30000;
    constexpr std::size_t kFirstHit = 5000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs one effect at the given wet gain and returns only what it added, as interleaved
        // left and right differences.
        const auto added = [&](float wet) {
            content::StereoBuffer buffer(kFrames, c.wraps);
            // Hits near both ends, so a loop's tail rings past its end into its start.
            for (const std::size_t at : {kFirstHit, kFrames / 2, kFrames - 300}) {
                buffer.left()[at] = 0.8f;
                buffer.right()[at + 40] = -0.6f;
            }
            // The effects write into the buffer they read, so the dry input has to be copied
            // before processing.
            const content::StereoBuffer dry = buffer;
            if (c.echo) {
                content::Reverb::echo(buffer, 0.05, 0.5f, wet);
            } else {
                content::Reverb(0.7f, 0.5f, wet).process(buffer);
            }
            std::vector<float> out;
            for (std::size_t i = 0; i < kFrames; ++i) {
                out.push_back(buffer.left()[i] - dry.left()[i]);
                out.push_back(buffer.right()[i] - dry.right()[i]);
            }
            return out;
        };
        const std::vector<float> full = added(1.0f);
        const std::vector<float> quarter = added(0.25f);
        float loudest = 0.0f, worst = 0.0f;
        for (std::size_t i = 0; i < full.size(); ++i) {
            loudest = std::max(loudest, std::fabs(full[i]));
            // Four times the quarter-gain result should equal the full one: 0.4 against 0.1. If an
            // effect heard its own additions, terms in the square of the gain would appear and
            // break the match.
            worst = std::max(worst, std::fabs(full[i] - 4.0f * quarter[i]));
        }
        // Without this an effect that adds nothing would pass, as zero scales perfectly.
        ASSERT_GT(loudest, 1e-3f) << "adds nothing";
        EXPECT_LE(worst, loudest * 1e-5f);
        if (c.wraps) {
            float start = 0.0f;  // before the first hit: only the tail of the last one can be there
            // The result holds two values per frame, so 10000 entries cover frames 0 to 4999, just
            // short of the first hit at 5000.
            for (std::size_t i = 0; i < 2 * kFirstHit; ++i) start = std::max(start, std::fabs(full[i]));
            EXPECT_GT(start, 1e-5f) << "the loop's tail does not ring into its start";
        }
    }
}

// Writes every clip as a WAV into $ZANFRAY_SOUND_DIR for listening and for sox; skipped when unset.
TEST(SynthDump, WritesWavFilesWhenAsked) {
    const char* dir = std::getenv("ZANFRAY_SOUND_DIR");
    if (!dir || !*dir) GTEST_SKIP() << "set ZANFRAY_SOUND_DIR to write the clips as WAV";
    for (const auto& name : SynthCatalogue::names()) {
        const auto& pcm = clip(name);
        std::ofstream out(std::string(dir) + "/" + name + ".wav", std::ios::binary);
        ASSERT_TRUE(out) << "cannot write into " << dir;
        // Writes the bytes in the machine's own order, which is what WAV's little-endian fields
        // need on a little-endian host. The sample data below relies on the same.
        auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        const std::uint32_t bytes = static_cast<std::uint32_t>(pcm.samples.size() * 2);
        out.write("RIFF", 4);
        // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the format chunk, 8 for
        // the data header and then the samples. 1000 stereo frames are 4000 bytes, so 4036 is
        // written.
        u32(36 + bytes);
        out.write("WAVEfmt ", 8);
        u32(16);
        u16(1);
        u16(engine::Pcm::kChannels);
        u32(engine::Pcm::kSampleRate);
        u32(engine::Pcm::kSampleRate * engine::Pcm::kChannels * 2);
        u16(engine::Pcm::kChannels * 2);
        u16(16);
        out.write("data", 4);
        u32(bytes);
        out.write(reinterpret_cast<const char*>(pcm.samples.data()), bytes);
        EXPECT_TRUE(out.good()) << name;
    }
}
