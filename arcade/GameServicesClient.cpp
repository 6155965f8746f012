#include "arcade/GameServicesClient.h"

#include <utility>

#include "arcade/LocalGameServices.h"
#include "engine/Trace.h"

namespace {

GameServicesClient* g_active = nullptr;

std::unique_ptr<GameServicesClient>& installed() {
    static std::unique_ptr<GameServicesClient> client;
    return client;
}

void traced(const char* op) { engine::Trace::event("services", {{"op", op}}); }

}  // namespace

void GameServicesClient::initialize(const Configuration& config) {
    traced("initialize");
    doInitialize(config);
}

void GameServicesClient::activate() {
    traced("activate");
    g_active = this;
}

bool GameServicesClient::isSignedIn() {
    engine::Trace::event("services", {{"op", "isSignedIn"}, {"user", "client"}});
    return doIsSignedIn();
}

bool GameServicesClient::localUserSignedIn() {
    engine::Trace::event("services", {{"op", "isSignedIn"}, {"user", "local"}});
    return doLocalUserSignedIn();
}

void GameServicesClient::signIn(Done done) {
    traced("signIn");
    doSignIn(std::move(done));
}

void GameServicesClient::showLeaderboards() {
    traced("showLeaderboards");
    doShowLeaderboards();
}

void GameServicesClient::showAchievements() {
    traced("showAchievements");
    doShowAchievements();
}

void GameServicesClient::reportScore(std::int64_t score, const std::string& id, Done done) {
    engine::Trace::event("services", {{"op", "reportScore"}, {"id", id}, {"score", score}});
    doReportScore(score, id, std::move(done));
}

void GameServicesClient::reportAchievement(const std::string& id, double progress, Done done) {
    engine::Trace::event("services", {{"op", "reportAchievement"}, {"id", id}, {"progress", progress}});
    doReportAchievement(id, progress, std::move(done));
}

GameServicesClient* GameServicesClient::active() { return g_active; }

GameServicesClient& GameServicesClient::platform() {
    if (auto& client = installed()) return *client;
    static LocalGameServices local;
    return local;
}

void GameServicesClient::setPlatform(std::unique_ptr<GameServicesClient> client) {
    auto& slot = installed();
    if (g_active && (g_active == slot.get() || (!slot && client))) g_active = nullptr;
    slot = std::move(client);
}
