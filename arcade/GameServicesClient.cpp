/*
 * Gives every client the same traced front: each public operation writes its trace event and
 * passes the work to the matching do-method. Reports differ in that their event waits for the
 * client's reply, because it carries the result. The program shares one installed client, owned
 * here, and one plain pointer to the active client.
 */
#include "arcade/GameServicesClient.h"

#include <utility>

#include "arcade/LocalGameServices.h"
#include "data/FighterRoster.h"
#include "data/SettingsStore.h"
#include "data/StoredKeys.h"
#include "engine/Trace.h"

namespace {

// Owns nothing, so it has to be cleared before an installed client it points to is destroyed.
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
    // The fighter is read now, so a later change of the stored choice does not alter this report.
    reportScore({id, score, SettingsStore::GetInt(StoredKeys::arcadeFighterChoose)}, std::move(done));
}

void GameServicesClient::reportScore(const ScoreReport& report, Done done) {
    // The report is captured by value because the reply may come after the caller's own copy has
    // gone.
    doReportScore(report, [report, done = std::move(done)](bool kept, const std::string& why) {
        std::vector<engine::TraceField> fields = {{"op", "reportScore"},
                                                  {"id", report.board},
                                                  {"score", report.score},
                                                  {"fighter", FighterRoster::name(report.fighter)},
                                                  {"result", kept ? "kept" : "failed"}};
        if (!kept) fields.emplace_back("why", why);
        engine::Trace::event("services", fields);
        if (done) done(kept);
    });
}

void GameServicesClient::reportAchievement(const std::string& id, double progress, Done done) {
    doReportAchievement(id, progress, [id, progress, done = std::move(done)](bool kept, const std::string& why) {
        std::vector<engine::TraceField> fields = {
            {"op", "reportAchievement"}, {"id", id}, {"progress", progress}, {"result", kept ? "kept" : "failed"}};
        if (!kept) fields.emplace_back("why", why);
        engine::Trace::event("services", fields);
        if (done) done(kept);
    });
}

GameServicesClient* GameServicesClient::active() { return g_active; }

GameServicesClient& GameServicesClient::platform() {
    if (auto& client = installed()) return *client;
    // Made only when first needed with no client installed, and then kept until the program ends.
    static LocalGameServices local;
    return local;
}

void GameServicesClient::setPlatform(std::unique_ptr<GameServicesClient> client) {
    auto& slot = installed();
    // Covers two cases: the active client is the one being replaced, or nothing was installed and
    // a real client now takes over from the local one. Passing null with nothing installed changes
    // nothing, so an active local client stays active.
    if (g_active && (g_active == slot.get() || (!slot && client))) g_active = nullptr;
    // Destroys the previous client, which is why the pointer is dealt with first.
    slot = std::move(client);
}
