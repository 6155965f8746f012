#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/ReplayEngine.h"
#include "server/SqlDatabase.h"

namespace server {

/// A posted campaign as claimed: its board, fighter, total and nine replay files, fight one first.
struct CampaignClaim {
    std::string leaderboard;
    int fighter = 0;
    std::int64_t score = 0;
    std::vector<Blob> replays;
};

/// The answer on a claim: accepted, or refused with an HTTP status and a reason the player can read.
struct Verdict {
    bool ok = false;
    int status = 0;
    std::string error;
    std::vector<std::string> hashes;  // the replays' content hashes (SHA-256), fight one first

    static Verdict refuse(int status, std::string error) { return Verdict{false, status, std::move(error), {}}; }
};

/// The rules a campaign total must meet to reach a board: nine arcade wins of the claimed fighter
/// against its ladder's opponents in ladder order, on the ladder's arenas, each ending the same way and
/// at the same time, bit for bit, when played again; their times adding up (single precision, in
/// ladder order, milliseconds truncated) to the claimed score; the board the fighter's.
class CampaignVerifier {
public:
    static constexpr std::size_t fights = 9;

    explicit CampaignVerifier(ReplayEngine& engine);
    /// Every rule that needs no fight played: a claim failing here is refused at once.
    Verdict check(const CampaignClaim& claim) const;
    /// `check`, then each fight played again.
    Verdict verify(const CampaignClaim& claim) const;
    /// The leaderboard of a campaign fought with `fighter`.
    static const std::string& boardOf(int fighter);
    /// A campaign's board score: `times` added in ladder order in single precision, as milliseconds.
    static std::int64_t scoreOf(const std::vector<float>& times);

private:
    ReplayEngine& m_engine;
};

}  // namespace server
