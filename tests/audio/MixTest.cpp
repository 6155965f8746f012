// What the device receives when the loudest sounds of the game overlap: recorded through the engine's
// mixer with SDL's disk audio driver.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "engine/World.h"

#include "content/sound/SynthCatalogue.h"

using namespace engine;

namespace {

constexpr int kBytesPerSecond = Pcm::kSampleRate * Pcm::kChannels * 2;

std::uintmax_t sizeOf(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

}  // namespace

TEST(Mix, TheLoudestSoundsAtOnceStayInsideFullScaleAndStayLoud) {
    const std::filesystem::path recording =
        std::filesystem::temp_directory_path() / ("zanfray-mix-" + std::to_string(::getpid()) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
    if (!AudioSystem::open()) GTEST_SKIP() << "SDL has no disk audio driver here";

    // Every blow of both fighters, the block, the projectile hit, the fight music and a voice line, all
    // starting together.
    std::vector<ClipRef> clips;
    for (const char* name : {"punch0", "punch1", "punch2", "block", "broke", "background"})
        clips.push_back(content::SynthCatalogue::clip(name));
    const auto voice = std::filesystem::path(ZANFRAY_SOURCE_DIR) / "assets" / "voices" / "RoxBel_start.ogg";
    clips.push_back(AudioClip::fromFile("RoxBel_start", voice.string()));
    for (const ClipRef& clip : clips) clip->pcm();  // made beforehand, so the plays land in one buffer

    World world;
    std::vector<AudioSource*> sources;
    for (std::size_t i = 0; i < clips.size(); ++i) {
        auto& source = world.createObject("Source" + std::to_string(i)).addComponent<AudioSource>();
        source.clip = clips[i];
        source.loop = content::SynthCatalogue::isMusic(clips[i]->name());
        sources.push_back(&source);
    }
    world.flushAwake();
    const std::uintmax_t before = sizeOf(recording);
    for (AudioSource* source : sources) source->play();

    // The disk driver writes at the pace of a real device: wait for a second and a half of the overlap.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (sizeOf(recording) < before + 3 * kBytesPerSecond / 2 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (AudioSource* source : sources) world.destroy(source->gameObject());
    world.endOfFrame(0.0, false);
    AudioSystem::close();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);

    std::ifstream in(recording, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::filesystem::remove(recording);
    ASSERT_GE(bytes.size(), before + kBytesPerSecond) << "the recording stopped early";
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);

    int peak = 0;
    long fullScale = 0;
    for (std::int16_t s : samples) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
        if (s >= 32767 || s <= -32768) ++fullScale;
    }
    EXPECT_EQ(fullScale, 0) << "samples at full scale: the mix clips";
    EXPECT_LT(peak, 32767 * 0.96) << "the overlap reaches the ceiling";
    EXPECT_GT(peak, 32767 * 0.7) << "the overlap was squashed instead of limited";
}
