/*
 * Passes sign-in, campaign totals and achievements to the active game-services client, and keeps a
 * stored list of totals the client has not yet confirmed. A total goes from putscore into the
 * settings store, then sendUnsent reads the list back and reports it, and the completion takes it
 * out through forget. The stored text is the shared state: no list is cached here, so each step
 * reads it afresh. With no active client nothing is reported, though putscore still stores its
 * total.
 */
#include "arcade/PlayServices.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "arcade/GameServiceIds.h"
#include "arcade/GameServicesClient.h"
#include "data/FighterRoster.h"
#include "data/SettingsStore.h"
#include "data/StoredKeys.h"
#include "engine/Log.h"

namespace {

using Report = GameServicesClient::ScoreReport;

// Nothing waits for a result: every completion does nothing.
void ignore(bool) {}

constexpr double kUnlocked = 100.0;
// Totals are written down only on a new best, so a long list means the services never keep anything;
// the oldest give way.
constexpr std::size_t kMostUnsent = 32;

bool same(const Report& a, const Report& b) {
    return a.board == b.board && a.score == b.score && a.fighter == b.fighter;
}

// The whole text must be one number: "12x" stops at the x and fails, and an overflow fails through
// errno, which strtoll does not clear itself. Empty text is refused first, because strtoll would
// leave `end` on the terminator and it would pass as 0.
bool parseInt(const std::string& text, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}

// Writes one line per total: board, score and fighter with tabs between. A board id must therefore
// hold no tab or line break, or unsent() would split the line in the wrong place.
void keep(const std::vector<Report>& reports) {
    std::string text;
    for (const Report& r : reports)
        text += r.board + '\t' + std::to_string(r.score) + '\t' + std::to_string(r.fighter) + '\n';
    SettingsStore::SetString(StoredKeys::unsentScores, text);
}

void forget(const Report& report) {
    // The list is read again, not taken from the sender, because totals may have been added or
    // removed before the answer came. A total already gone is fine, since the same one can be sent
    // twice before its first answer.
    std::vector<Report> reports = PlayServices::unsent();
    const auto it = std::find_if(reports.begin(), reports.end(), [&](const Report& r) { return same(r, report); });
    if (it == reports.end()) return;
    reports.erase(it);
    keep(reports);
}

}  // namespace

std::vector<Report> PlayServices::unsent() {
    std::vector<Report> out;
    std::istringstream in(SettingsStore::GetString(StoredKeys::unsentScores));
    bool damaged = false;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string board, score, fighter;
        long long ms = 0, index = 0;
        if (std::getline(fields, board, '\t') && std::getline(fields, score, '\t') && std::getline(fields, fighter) &&
            !board.empty() && parseInt(score, ms) && parseInt(fighter, index) && index >= -1 &&
            index < FighterRoster::count)
            out.push_back({board, ms, static_cast<int>(index)});
        else
            damaged = true;
    }
    if (damaged)
        engine::debugLogOnce("services:unsent", std::string("a line of the stored \"") + StoredKeys::unsentScores +
                                                    "\" is not a total and is left out");
    return out;
}

void PlayServices::start() {
    GameServicesClient& client = GameServicesClient::platform();
    client.initialize(GameServicesClient::Configuration{});
    // Must come before signin and sendUnsent, which both look the client up through active().
    client.activate();
    signin();
    sendUnsent();
}

void PlayServices::signin() {
    GameServicesClient* client = GameServicesClient::active();
    if (!client || client->isSignedIn()) return;
    client->signIn(ignore);
}

void PlayServices::showleaderboard() {
    GameServicesClient* client = GameServicesClient::active();
    if (client && client->localUserSignedIn()) client->showLeaderboards();
}

void PlayServices::showAchievements() {
    GameServicesClient* client = GameServicesClient::active();
    if (client && client->localUserSignedIn()) client->showAchievements();
}

void PlayServices::putscore(const std::string& id, int score) {
    const Report report{id, score, SettingsStore::GetInt(StoredKeys::arcadeFighterChoose)};
    std::vector<Report> reports = unsent();
    if (std::none_of(reports.begin(), reports.end(), [&](const Report& r) { return same(r, report); })) {
        reports.push_back(report);
        if (reports.size() > kMostUnsent) {
            engine::debugLog("game services: more than " + std::to_string(kMostUnsent) +
                             " totals are unsent; the oldest is given up");
            reports.erase(reports.begin());
        }
        keep(reports);
    }
    sendUnsent();
}

void PlayServices::sendUnsent() {
    GameServicesClient* client = GameServicesClient::active();
    if (!client) return;
    const std::vector<Report> reports = unsent();
    if (reports.empty() || !client->localUserSignedIn()) return;
    for (const Report& r : reports)
        client->reportScore(r, [r](bool kept) {
            if (kept) forget(r);
        });
}

void PlayServices::unlockCampaignAchivement(int x) {
    GameServicesClient* client = GameServicesClient::active();
    if (!client) return;
    const GameServiceIds& ids = GameServiceIds::configured();
    client->reportAchievement(FighterRoster::isSpecial(x) ? ids.campaignAchievementSpecial : ids.campaignAchievement,
                              kUnlocked, ignore);
}

void PlayServices::unlockCharacterAchivement(const std::string& fighter) {
    GameServicesClient* client = GameServicesClient::active();
    const int index = FighterRoster::index(fighter);
    // The index is tested before the cast below, which would turn -1 into a huge subscript.
    if (!client || index < 0) return;
    client->reportAchievement(GameServiceIds::configured().fighterAchievement[static_cast<std::size_t>(index)],
                              kUnlocked, ignore);
}
