/*
 * Decides whether a claimed campaign may count, in two stages of rising cost. The first, check,
 * compares the claim and each replay's header with the ladder tables and stops at the first rule
 * broken; the second, verify, runs check itself and only then has the engine play the files.
 * Nothing is kept between calls; the verifier holds just a reference to the engine, which must
 * outlive it.
 */
#include "server/CampaignVerifier.h"

#include <bit>
#include <cmath>
#include <set>

#include "arcade/ArcadeManager.h"
#include "arcade/GameServiceIds.h"
#include "arcade/LadderTable.h"
#include "data/FighterRoster.h"
#include "data/StoredKeys.h"
#include "match/GameManager.h"
#include "server/Tokens.h"

namespace server {
namespace {

// Turns the zero-based index into the number a player reads: k = 0 gives "fight 1".
std::string fight(std::size_t k) { return "fight " + std::to_string(k + 1); }

}  // namespace

CampaignVerifier::CampaignVerifier(ReplayEngine& engine) : m_engine(engine) {}

const std::string& CampaignVerifier::boardOf(int fighter) {
    const GameServiceIds& ids = GameServiceIds::configured();
    return FighterRoster::isSpecial(fighter) ? ids.leaderboardSpecial : ids.leaderboardMain;
}

// Float addition rounds at each step, so another order or a double total could change the last
// millisecond and make check refuse a matching claim.
std::int64_t CampaignVerifier::scoreOf(const std::vector<float>& times) {
    float total = 0.0f;
    for (float t : times) total += t;  // in ladder order, in single precision, as the ladder adds them
    return ArcadeManager::milliseconds(total);
}

Verdict CampaignVerifier::check(const CampaignClaim& claim) const {
    // Must come first: the fighter selects the board and the ladder row in the tests below.
    if (claim.fighter < 0 || claim.fighter >= LadderTable::rows) return Verdict::refuse(400, "no such fighter");
    // Fixes the size that lets this loop and the one in verify index replays[k] without a bounds
    // test.
    if (claim.replays.size() != fights) return Verdict::refuse(400, "a campaign has nine replays");
    if (claim.leaderboard != boardOf(claim.fighter))
        return Verdict::refuse(422, "the fighter's campaigns go to " + boardOf(claim.fighter));
    const bool special = FighterRoster::isSpecial(claim.fighter);
    Verdict verdict{true, 0, {}, {}};
    std::set<std::string> seen;
    std::vector<float> times;
    for (std::size_t k = 0; k < fights; ++k) {
        const Blob& file = claim.replays[k];
        verdict.hashes.push_back(Tokens::sha256(file));
        // insert reports false when the hash is already there, so one win cannot fill two fights;
        // only byte-identical files count as repeats.
        if (!seen.insert(verdict.hashes.back()).second) return Verdict::refuse(409, fight(k) + " repeats a replay");
        std::string error;
        const std::optional<FightHeader> h = m_engine.read(file, error);
        if (!h) return Verdict::refuse(422, fight(k) + ": " + error);
        const int slot = static_cast<int>(k);
        if (h->mode != StoredKeys::arcade) return Verdict::refuse(422, fight(k) + " is not an arcade fight");
        if (h->fighter != claim.fighter) return Verdict::refuse(422, fight(k) + " was fought by another fighter");
        if (h->fightKey != StoredKeys::fightKeys[k])
            return Verdict::refuse(422, fight(k) + " is not the ladder's " + fight(k) + " (" + h->fightKey + ")");
        if (h->opponent != LadderTable::opponent(claim.fighter, slot))
            return Verdict::refuse(422, fight(k) + " was against another opponent than the ladder's");
        if (h->background != GameManager::arcadeBackground(slot, special))
            return Verdict::refuse(422, fight(k) + " was fought in another arena than the ladder's");
        if (h->winner != "player") return Verdict::refuse(422, fight(k) + " is not a win");
        // NaN compares false with everything, so the <= test alone would let it through; isfinite
        // also stops infinity.
        if (!std::isfinite(h->time) || h->time <= 0.0f) return Verdict::refuse(422, fight(k) + " has no fight time");
        times.push_back(h->time);
    }
    const std::int64_t score = scoreOf(times);
    if (score != claim.score)
        return Verdict::refuse(422, "the score is not the sum of the nine fight times (" + std::to_string(score) + ")");
    return verdict;
}

Verdict CampaignVerifier::verify(const CampaignClaim& claim) const {
    Verdict verdict = check(claim);
    if (!verdict.ok) return verdict;
    for (std::size_t k = 0; k < fights; ++k) {
        std::string error;
        // Dereferenced without a test because check has just read these same bytes successfully.
        const float claimed = m_engine.read(claim.replays[k], error)->time;
        const FightReplay played = m_engine.play(claim.replays[k]);
        if (!played.error.empty()) return Verdict::refuse(422, fight(k) + " cannot be played: " + played.error);
        if (!played.finished) return Verdict::refuse(422, fight(k) + " does not reach its end when played");
        if (played.winner != "player") return Verdict::refuse(422, fight(k) + " is not won when played");
        // Compares bits rather than values: there is no tolerance, and even 0.0 and -0.0, equal
        // under ==, would differ.
        if (std::bit_cast<std::uint32_t>(played.time) != std::bit_cast<std::uint32_t>(claimed))
            return Verdict::refuse(422, fight(k) + " does not end at its recorded time when played");
    }
    return verdict;
}

}  // namespace server
