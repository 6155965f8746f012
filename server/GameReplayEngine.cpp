#include <mutex>

#include "server/ReplayEngine.h"

#if __has_include("replay/Resimulation.h")
#include "replay/Replay.h"
#include "replay/Resimulation.h"
#define ZANFRAY_SERVER_HAS_REPLAYS 1
#endif

namespace server {
namespace {

class GameReplayEngine : public ReplayEngine {
public:
    std::optional<FightHeader> read(std::span<const std::uint8_t> file, std::string& error) override {
#ifdef ZANFRAY_SERVER_HAS_REPLAYS
        std::optional<replay::Replay> r = replay::decode(file, &error);
        if (!r) return std::nullopt;
        return FightHeader{r->mode, r->fighter, r->opponent, r->background, r->fightKey, r->winner, r->time};
#else
        error = "replays cannot be checked by this build";
        return std::nullopt;
#endif
    }

    FightReplay play(std::span<const std::uint8_t> file) override {
        std::lock_guard lock(engineMutex());
#ifdef ZANFRAY_SERVER_HAS_REPLAYS
        std::string error;
        std::optional<replay::Replay> r = replay::decode(file, &error);
        if (!r) return FightReplay{false, {}, 0.0f, error};
        const replay::Outcome o = replay::resimulate(*r);
        return FightReplay{o.finished, o.winner, o.time, o.error};
#else
        return FightReplay{false, {}, 0.0f, "replays cannot be played by this build"};
#endif
    }

private:
    static std::mutex& engineMutex() {
        static std::mutex m;
        return m;
    }
};

}  // namespace

std::unique_ptr<ReplayEngine> ReplayEngine::game() { return std::make_unique<GameReplayEngine>(); }

}  // namespace server
