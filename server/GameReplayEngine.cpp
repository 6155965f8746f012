#include <mutex>

#include "data/StoredKeys.h"
#include "server/ReplayEngine.h"

#include "replay/Replay.h"
#include "replay/Resimulation.h"

namespace server {
namespace {

// The stored keys from which an arcade fight's start-up takes its fighters and its place on the ladder
// (and so the computer's level), with the values the header claims for them.
struct SetUpKey {
    const char* key;
    replay::StoredValue::Type type;
};
constexpr SetUpKey kSetUp[] = {
    {StoredKeys::arcadeOrNormal, replay::StoredValue::Type::String},
    {StoredKeys::arcadeFighterChoose, replay::StoredValue::Type::Int},
    {StoredKeys::arcadeOponent, replay::StoredValue::Type::Int},
    {StoredKeys::fightNumber, replay::StoredValue::Type::String},
};

replay::StoredValue claimedValue(const replay::Replay& r, const SetUpKey& k) {
    replay::StoredValue v;
    v.key = k.key;
    v.type = k.type;
    const std::string key = k.key;
    if (key == StoredKeys::arcadeOrNormal) v.s = r.mode;
    if (key == StoredKeys::arcadeFighterChoose) v.i = r.fighter;
    if (key == StoredKeys::arcadeOponent) v.i = r.opponent;
    if (key == StoredKeys::fightNumber) v.s = r.fightKey;
    return v;
}

// An arcade fight is played with the set-up its header names: a file whose stored set-up says
// otherwise (a different opponent or an earlier, easier fight behind the header of a later one) is
// refused rather than played as something else.
bool setUpAgrees(const replay::Replay& r) {
    if (r.mode != StoredKeys::arcade) return true;
    for (const SetUpKey& k : kSetUp) {
        const replay::StoredValue want = claimedValue(r, k);
        for (const replay::StoredValue& v : r.stored) {
            if (v.key != k.key) continue;
            if (v.type != k.type) return false;
            if (k.type == replay::StoredValue::Type::Int ? v.i != want.i : v.s != want.s) return false;
        }
    }
    return true;
}

// The replay with its set-up keys set to what the header claims, whatever the file stored.
replay::Replay withClaimedSetUp(replay::Replay r) {
    if (r.mode != StoredKeys::arcade) return r;
    for (const SetUpKey& k : kSetUp) {
        std::erase_if(r.stored, [&](const replay::StoredValue& v) { return v.key == k.key; });
        r.stored.push_back(claimedValue(r, k));
    }
    return r;
}

class GameReplayEngine : public ReplayEngine {
public:
    std::optional<FightHeader> read(std::span<const std::uint8_t> file, std::string& error) override {
        std::optional<replay::Replay> r = replay::decode(file, &error);
        if (!r) return std::nullopt;
        if (!setUpAgrees(*r)) {
            error = "its stored set-up is not the fight its header names";
            return std::nullopt;
        }
        return FightHeader{r->mode, r->fighter, r->opponent, r->background, r->fightKey, r->winner, r->time};
    }

    FightReplay play(std::span<const std::uint8_t> file) override {
        std::lock_guard lock(engineMutex());
        std::string error;
        std::optional<replay::Replay> r = replay::decode(file, &error);
        if (!r) return FightReplay{false, {}, 0.0f, error};
        const replay::Outcome o = replay::resimulate(withClaimedSetUp(std::move(*r)));
        return FightReplay{o.finished, o.winner, o.time, o.error};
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
