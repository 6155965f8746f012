// The frame-time floor: a bare SDL program that opens the game's window, renderer and mixer the way the
// game does, keeps four looping tones playing and, each frame, blends a window-sized picture over the
// screen FLOOR_COPIES times (default 6, about a fight frame's drawing in software at 1280x720) and
// presents, held to about 60 frames a second as the game's loop holds them. With ZANFRAY_FRAME_LOG=FILE it
// writes the game's "frame <n> <ms> <scene>" lines (scene "Floor") and, as the game's "parts" lines do,
// the frame's CPU time ("parts <n> cpu=<ms>"), so bench/fight_frames.sh counts its long frames as it counts
// a fight's: what the machine's load alone does to a frame of that size.
// Usage: frame_floor SECONDS
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <time.h>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kRate = 44100;
constexpr double kFrame = 1.0 / 60.0;

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

// One second of a quiet stereo tone, 16-bit, for the mixer to loop.
std::vector<std::int16_t> tone(double hertz) {
    std::vector<std::int16_t> samples(kRate * 2);
    for (int i = 0; i < kRate; ++i) {
        const auto v = static_cast<std::int16_t>(2000.0 * std::sin(2.0 * M_PI * hertz * i / kRate));
        samples[2 * i] = samples[2 * i + 1] = v;
    }
    return samples;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 30.0;
    const char* copiesText = std::getenv("FLOOR_COPIES");
    const int copies = copiesText && *copiesText ? std::atoi(copiesText) : 6;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) != 0) {
        std::fprintf(stderr, "frame_floor: %s\n", SDL_GetError());
        return 1;
    }
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (driver && SDL_strcasecmp(driver, "software") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window = SDL_CreateWindow("Zanfray", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "frame_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);

    // The sound: four looping tones on the game's mixer set-up.
    std::vector<std::vector<std::int16_t>> tones;
    std::vector<Mix_Chunk*> chunks;
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) == 0) {
        Mix_AllocateChannels(32);
        for (double hertz : {220.0, 330.0, 440.0, 550.0}) {
            tones.push_back(tone(hertz));
            Mix_Chunk* chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(tones.back().data()),
                                                 static_cast<Uint32>(tones.back().size() * sizeof(std::int16_t)));
            if (chunk) Mix_PlayChannel(-1, chunk, -1);
            chunks.push_back(chunk);
        }
    } else {
        std::fprintf(stderr, "frame_floor: no audio device (%s)\n", Mix_GetError());
    }

    // A window-sized half-transparent gradient, blended over the screen like an arena's layers.
    std::vector<std::uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels[static_cast<size_t>(y) * kWidth + x] = 0x80000000u | ((x & 0xFF) << 16) | ((y & 0xFF) << 8) | 0x40;
    SDL_Texture* picture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kWidth, kHeight);
    SDL_UpdateTexture(picture, nullptr, pixels.data(), kWidth * 4);
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);

    std::FILE* log = nullptr;
    if (const char* path = std::getenv("ZANFRAY_FRAME_LOG"); path && *path) log = std::fopen(path, "w");
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const Uint64 begin = SDL_GetPerformanceCounter();
    for (long long frame = 1; (SDL_GetPerformanceCounter() - begin) / freq < seconds; ++frame) {
        const Uint64 start = SDL_GetPerformanceCounter();
        const double cpuStart = threadCpuMs();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_SetRenderDrawColor(renderer, 20, 30, 40, 255);
        SDL_RenderClear(renderer);
        for (int i = 0; i < copies; ++i) {
            const SDL_Rect at{(i * 37) % 64 - 32, (i * 23) % 48 - 24, kWidth, kHeight};
            SDL_RenderCopy(renderer, picture, nullptr, &at);
        }
        SDL_RenderPresent(renderer);
        const double spent = (SDL_GetPerformanceCounter() - start) / freq;
        if (log) std::fprintf(log, "frame %lld %.3f Floor\nparts %lld cpu=%.3f\n", frame, spent * 1000.0, frame,
                              threadCpuMs() - cpuStart);
        if (spent < kFrame * 0.9) SDL_Delay(static_cast<Uint32>((kFrame - spent) * 1000.0 * 0.9));
    }
    if (log) std::fclose(log);
    Mix_HaltChannel(-1);
    for (Mix_Chunk* chunk : chunks)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_DestroyTexture(picture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
