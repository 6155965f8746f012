// One headless frame of a busy scene: 200 objects with components and 10 physics bodies on a floor; the
// limiter at the end of the mix over one device buffer.
#include <cmath>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/MixLimiter.h"
#include "engine/Physics.h"

namespace {

struct Spinner : engine::Component {
    float angle = 0;
    void update() override {
        angle += 90.0f * engine::Time::deltaTime();
        gameObject().setLocalRotation({0, 0, angle});
    }
};

struct Ticker : engine::Component {
    int ticks = 0;
    void fixedUpdate() override { ++ticks; }
};

void buildBusyScene(engine::World& w) {
    auto& floor = w.createObject("floor");
    floor.setTag("ground");
    floor.setLocalPosition({0, -3.5f, 0});
    floor.addComponent<engine::BoxCollider2D>().size = {40, 1};
    for (int i = 0; i < 200; ++i) {
        auto& o = w.createObject("object" + std::to_string(i));
        o.addComponent<Spinner>();
        o.addComponent<Ticker>();
        if (i < 10) {
            o.setLocalPosition({-9.0f + 2.0f * i, 0, 0});
            auto& rb = o.addComponent<engine::Rigidbody2D>();
            rb.fixedRotation = true;
            o.addComponent<engine::BoxCollider2D>().size = {1, 2};
        }
    }
}

void BM_HeadlessFrame(benchmark::State& state) {
    engine::Engine eng(engine::EngineConfig{.headless = true});
    eng.registerScene("Busy", buildBusyScene);
    eng.loadSceneNow("Busy");
    for (int i = 0; i < 120; ++i) eng.runFrame(1.0f / 60.0f);  // settle onto the floor
    for (auto _ : state) eng.runFrame(1.0f / 60.0f);
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);

// One 1024-frame buffer (23 ms of sound) through the limiter with the mixer's headroom given back: quiet
// (arg 0, under the knee) and a loud overlap that keeps it limiting (arg 1).
void BM_MixLimiterBuffer(benchmark::State& state) {
    constexpr std::size_t kFrames = 1024;
    const double level = state.range(0) ? 0.45 : 0.1;
    std::vector<std::int16_t> source(kFrames * 2);
    for (std::size_t i = 0; i < kFrames; ++i) {
        const double v = level * 32767.0 * (std::sin(i * 0.031) + 0.3 * std::sin(i * 0.27)) / 1.3;
        source[2 * i] = source[2 * i + 1] = static_cast<std::int16_t>(v);
    }
    engine::MixLimiter limiter({.makeup = 4.0f});
    std::vector<std::int16_t> buffer(source.size());
    for (auto _ : state) {
        buffer = source;
        limiter.process(buffer.data(), kFrames);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_MixLimiterBuffer)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
