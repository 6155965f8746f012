// Renders the start-up trailer with the game's own drawing code: the engine headless at 1920x1080 with the
// software renderer, an arena, two fighters of the roster fighting each other, and the title over them.
// Writes raw RGBA frames (1920x1080, 30 a second) to stdout and the sound track as a WAV file; the script
// tools/make_movie.sh encodes both with the ffmpeg command line. Only needed to remake the movie.
//
// Usage: make_movie SOUND.wav > frames.rgba

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Pcm.h"
#include "engine/Render.h"
#include "engine/Store.h"
#include "engine/Trace.h"
#include "engine/UI.h"
#include "engine/World.h"

#include "content/sound/SynthCatalogue.h"
#include "content/ui/MatchArt.h"
#include "content/ui/UiPalette.h"
#include "fighter/CharacterMovement.h"
#include "fighter/TestArena.h"
#include "ui/Widgets.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFramesPerSecond = 30;
constexpr int kEngineFramesPerPicture = 60 / kFramesPerSecond;
constexpr double kLength = 8.0;      // seconds
constexpr double kFightFrom = 2.0;   // the opening title has cleared by then
constexpr double kFightUntil = 6.2;  // the closing title starts covering the fight
constexpr int kArena = 5;            // the arena the fight is in
constexpr std::uint64_t kSeed = 5;   // a fight with blows landing on both sides
constexpr int kLeftFighter = 0;
constexpr int kRightFighter = 4;
constexpr float kAttackEvery = 0.75f;  // seconds between a side's blows
constexpr float kWideView = 5.0f;      // the arena's camera half height
constexpr float kCloseView = 4.1f;     // the fight seen closer

float clamp01(double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); }
float smooth(double v) {
    const float t = clamp01(v);
    return t * t * (3.0f - 2.0f * t);
}
/// 0 before `from`, rising to 1 over `rise` seconds.
float ramp(double t, double from, double rise) { return smooth((t - from) / rise); }
unsigned char alphaOf(float a) {
    return static_cast<unsigned char>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f));
}

/// Moves the pictures of the trailer by the clock: the title in and out, the veil over the arena, the camera
/// closing in on the fighters while they trade blows.
class TrailerDirector : public engine::Component {
public:
    engine::Handle camera, veil, title, titleShadow, rule, subtitle, left, right;

    void update() override {
        const double t = engine::Time::time();
        // Title: in over the dark arena, away when the fight begins, back for the end.
        const float opening = ramp(t, 0.25, 0.9) * (1.0f - ramp(t, 1.6, 0.45));
        const float closing = ramp(t, kFightUntil, 0.6);
        const float shown = std::max(opening, closing);
        const float veilAlpha = std::max(0.92f * (1.0f - ramp(t, 1.3, 0.8)), 0.72f * closing);
        const float blackout = ramp(t, kLength - 0.35, 0.3);
        setImageAlpha(veil, std::max(veilAlpha, blackout));
        const float grow = t < kFightUntil ? 0.86f + 0.14f * ramp(t, 0.25, 1.2) : 0.9f + 0.1f * closing;
        for (engine::Handle* h : {&title, &titleShadow}) {
            if (auto* o = h->get()) {
                o->setLocalScale({grow, grow, 1.0f});
                if (auto* text = o->getComponent<engine::Text>())
                    text->color.a = alphaOf(shown * (1.0f - blackout));
            }
        }
        if (auto* o = title.get())
            if (auto* text = o->getComponent<engine::Text>())
                text->outline.a = alphaOf(shown * (1.0f - blackout));
        if (auto* o = rule.get()) {
            const float width =
                ramp(t, 0.7, 0.7) * (1.0f - ramp(t, 1.6, 0.45)) + ramp(t, kFightUntil + 0.3, 0.6);
            o->setLocalScale({std::max(width, 0.001f), 1.0f, 1.0f});
            setImageAlpha(rule, std::min(width, 1.0f) * (1.0f - blackout));
        }
        if (auto* o = subtitle.get())
            if (auto* text = o->getComponent<engine::Text>())
                text->color.a = alphaOf(ramp(t, kFightUntil + 0.6, 0.5) * (1.0f - blackout));

        // Camera: the wide arena, then closer on the pair, following the point between them.
        if (auto* cam = camera.get()) {
            float mid = 0.0f;
            if (auto* a = left.get())
                if (auto* b = right.get()) mid = 0.5f * (a->worldPosition().x + b->worldPosition().x);
            const float close = ramp(t, kFightFrom - 0.4, 1.6) * (1.0f - 0.5f * closing);
            const float view = kWideView + (kCloseView - kWideView) * close;
            auto* c = cam->getComponent<engine::Camera>();
            if (c) c->orthographicSize = view;
            // Keep the floor where the arena picture has it: lower the camera with the view.
            const float floorGap = -content::ArenaLayout::kFloorY;
            const float y = floorGap - (kWideView - view);
            const float reach = 2.6f * close;
            cam->setLocalPosition({std::clamp(mid * close, -reach, reach), y, -10.0f});
        }
    }

private:
    static void setImageAlpha(engine::Handle& h, float a) {
        if (auto* o = h.get())
            if (auto* image = o->getComponent<engine::Image>()) image->color.a = alphaOf(a);
    }
};

void buildTrailer(engine::World& world) {
    TestArenaConfig arena;
    arena.player = kLeftFighter;
    arena.ai = kRightFighter;
    arena.playerX = -4.5f;
    arena.aiX = 4.5f;
    arena.withJoystick = false;
    const TestArenaObjects made = buildTestArena(world, arena);
    if (auto* backdrop = world.find("Background"))
        if (auto* art = backdrop->getComponent<engine::SpriteRenderer>())
            art->sprite = content::MatchArt::background(kArena);
    // Both sides fight by themselves, at a trailer's pace.
    for (const engine::Handle& h : {made.player, made.ai})
        if (auto* o = h.get())
            if (auto* cm = o->getComponent<CharacterMovement>()) {
                cm->AiOrPlayer = "Ai";
                cm->AiStarttime = cm->AiAttackTime = kAttackEvery;
            }

    engine::GameObject& canvas = world.createObject("TrailerCanvas");
    canvas.addComponent<engine::Canvas>();
    engine::GameObject& veil = ui::object(world, "Veil", canvas, ui::stretch());
    ui::addImage(veil, nullptr, engine::Color{8, 6, 14, 255}, false);
    engine::GameObject& shadow = ui::label(world, "TitleShadow", canvas,
                                           ui::at({0.5f, 0.5f}, {12, 48}, {1800, 340}), "ZANFRAY", 260, true);
    shadow.getComponent<engine::Text>()->color = content::UiPalette::accent;
    shadow.getComponent<engine::Text>()->outline = {0, 0, 0, 0};
    engine::GameObject& title =
        ui::label(world, "Title", canvas, ui::at({0.5f, 0.5f}, {0, 60}, {1800, 340}), "ZANFRAY", 260, true);
    engine::GameObject& rule =
        ui::object(world, "TitleRule", canvas, ui::at({0.5f, 0.5f}, {0, -120}, {620, 8}));
    ui::addImage(rule, nullptr, content::UiPalette::accent, false);
    engine::GameObject& subtitle =
        ui::label(world, "Subtitle", canvas, ui::at({0.5f, 0.5f}, {0, -190}, {1800, 90}),
                  "FIFTEEN FIGHTERS  \u00b7  ONE LADDER", 54, false);

    auto& director = world.createObject("TrailerDirector").addComponent<TrailerDirector>();
    director.camera = made.camera;
    director.veil = engine::Handle(veil);
    director.title = engine::Handle(title);
    director.titleShadow = engine::Handle(shadow);
    director.rule = engine::Handle(rule);
    director.subtitle = engine::Handle(subtitle);
    director.left = made.player;
    director.right = made.ai;
}

/// Adds `clip` into the mix at `seconds`, scaled by `gain`.
void mixIn(std::vector<float>& mix, const engine::Pcm& clip, double seconds, float gain) {
    const std::size_t at = static_cast<std::size_t>(std::max(0.0, seconds) * engine::Pcm::kSampleRate) * 2;
    for (std::size_t i = 0; i < clip.samples.size() && at + i < mix.size(); ++i)
        mix[at + i] += gain * static_cast<float>(clip.samples[i]) / 32768.0f;
}

/// The sound track: the fight theme from its start, faded out under the closing title, with a blow on each
/// hit the fight traced and a burst when the title returns.
std::vector<std::int16_t> soundTrack(const std::vector<double>& hits) {
    const std::size_t frames = static_cast<std::size_t>(kLength * engine::Pcm::kSampleRate);
    std::vector<float> mix(frames * 2, 0.0f);
    mixIn(mix, content::SynthCatalogue::make("background"), 0.0, 0.8f);
    const char* punches[] = {"punch0", "punch1", "punch2"};
    for (std::size_t i = 0; i < hits.size(); ++i)
        mixIn(mix, content::SynthCatalogue::make(punches[i % 3]), hits[i], 0.55f);
    mixIn(mix, content::SynthCatalogue::make("specialme"), kFightUntil - 0.05, 0.7f);
    std::vector<std::int16_t> out(mix.size());
    for (std::size_t f = 0; f < frames; ++f) {
        const double t = static_cast<double>(f) / engine::Pcm::kSampleRate;
        // Music in over a quarter second, out over the last 1.6 s.
        const float fade = static_cast<float>(
            std::min(std::clamp(t / 0.25, 0.0, 1.0), std::clamp((kLength - 0.05 - t) / 1.6, 0.0, 1.0)));
        for (int c = 0; c < 2; ++c) {
            const float v = std::tanh(mix[f * 2 + c] * fade * 1.7f);
            out[f * 2 + c] = static_cast<std::int16_t>(std::lround(v * 30000.0f));
        }
    }
    return out;
}

bool writeWav(const std::string& path, const std::vector<std::int16_t>& samples) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const std::uint32_t bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(2);
    u32(engine::Pcm::kSampleRate);
    u32(engine::Pcm::kSampleRate * 4);
    u16(4);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(bytes));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_movie SOUND.wav > frames.rgba (1920x1080 RGBA, 30 a second)\n");
        return 2;
    }
    const std::string wavPath = argv[1];
    const std::filesystem::path dataDir = std::filesystem::temp_directory_path() / "zanfray-make-movie";
    std::filesystem::create_directories(dataDir);
    engine::Store store(dataDir.string());
    engine::Store::setCurrent(&store);

    int exitCode = 0;
    {
        engine::EngineConfig config;
        config.headless = true;
        config.width = kWidth;
        config.height = kHeight;
        config.seed = kSeed;
        config.seeded = true;
        engine::Engine engine(config);
        if (!engine.init()) return 1;
        std::vector<double> hits;
        engine::Trace::setListener([&](const std::string& ev) {
            if (ev == "hit") hits.push_back(engine.time());
        });
        engine.registerScene("Trailer", buildTrailer);
        engine.loadSceneNow("Trailer");
        engine.runFrame(1.0f / 60.0f);  // the scene's starts and the director's first look

        std::vector<unsigned char> pixels(static_cast<std::size_t>(kWidth) * kHeight * 4);
        const int pictures = static_cast<int>(kLength * kFramesPerSecond);
        for (int p = 0; p < pictures && exitCode == 0; ++p) {
            // The picture shows the state at its own time stamp: rendered before the frames that follow it.
            engine.render();
            if (SDL_RenderReadPixels(engine.sdlRenderer(), nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(),
                                     kWidth * 4) != 0 ||
                std::fwrite(pixels.data(), 1, pixels.size(), stdout) != pixels.size()) {
                std::fprintf(stderr, "make_movie: cannot write frame %d\n", p);
                exitCode = 1;
            }
            for (int f = 0; f < kEngineFramesPerPicture; ++f) engine.runFrame(1.0f / 60.0f);
        }
        engine::Trace::setListener({});
        std::fprintf(stderr, "make_movie: %d pictures, %zu hits\n", pictures, hits.size());
        if (exitCode == 0 && !writeWav(wavPath, soundTrack(hits))) {
            std::fprintf(stderr, "make_movie: cannot write %s\n", wavPath.c_str());
            exitCode = 1;
        }
    }
    engine::Store::setCurrent(nullptr);
    return exitCode;
}
