#include "arcade/PlayServices.h"

#include "arcade/GameServiceIds.h"
#include "arcade/GameServicesClient.h"
#include "data/FighterRoster.h"

namespace {

// Nothing waits for a result: every completion does nothing.
void ignore(bool) {}

constexpr double kUnlocked = 100.0;

}  // namespace

void PlayServices::start() {
    GameServicesClient& client = GameServicesClient::platform();
    client.initialize(GameServicesClient::Configuration{});
    client.activate();
    signin();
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
    GameServicesClient* client = GameServicesClient::active();
    if (client && client->localUserSignedIn()) client->reportScore(static_cast<std::int64_t>(score), id, ignore);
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
    if (!client || index < 0) return;
    client->reportAchievement(GameServiceIds::configured().fighterAchievement[static_cast<std::size_t>(index)],
                              kUnlocked, ignore);
}
