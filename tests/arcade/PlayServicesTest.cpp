// The game's side of the services: which questions and reports reach the client, signed in or not.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "arcade/GameServicesClient.h"
#include "arcade/PlayServices.h"
#include "engine/Store.h"
#include "tests/arcade/FakeServicesClient.h"

namespace {

// Checks the exact, ordered list of calls the services code makes on a fake client. SetUp installs
// the fake as the platform client, start() makes it the active one, and the static reports and the
// screens then go through it. The cases clear the recorded calls after start(), so its own
// initialize and sign-in calls don't mix with those under test.
class PlayServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A store of its own: totals left unsent by one case are no business of the next.
        engine::Store::setCurrent(&store);
        auto client = std::make_unique<FakeServicesClient>();
        // Taken before the move, which leaves `client` empty. Ownership passes on, so this pointer
        // must not be used once TearDown replaces the platform client.
        fake = client.get();
        GameServicesClient::setPlatform(std::move(client));
    }
    void TearDown() override {
        GameServicesClient::setPlatform(nullptr);
        engine::Store::setCurrent(nullptr);
    }

    /// The services object's start step, as the scene runs it.
    void start() {
        // A local object is enough: the active client it sets outlives it, and later static calls
        // find it.
        PlayServices services;
        services.start();
    }

    engine::Store store;
    FakeServicesClient* fake = nullptr;
};

using Calls = std::vector<std::string>;

TEST_F(PlayServicesTest, StartInitializesActivatesAndSignsInOnlyWhenSignedOut) {
    start();
    EXPECT_EQ(fake->calls, (Calls{"initialize", "isSignedIn", "signIn"}));
    EXPECT_EQ(GameServicesClient::active(), fake);
    fake->calls.clear();
    // The fake is still signed in from the first start, so this one initializes again but skips
    // signIn.
    start();
    EXPECT_EQ(fake->calls, (Calls{"initialize", "isSignedIn"}));
}

TEST_F(PlayServicesTest, SignedOutOnlyTheSignInQuestionIsAskedOfTheScoreAndTheScreens) {
    // Must be set before start(), which is where the sign-in is tried.
    fake->signInSucceeds = false;
    start();
    fake->calls.clear();
    PlayServices::putscore("leaderboardMain", 250);
    EXPECT_EQ(fake->calls, Calls{"localUserSignedIn"});
    fake->calls.clear();
    PlayServices services;
    services.showleaderboard();
    services.showAchievements();
    EXPECT_EQ(fake->calls, (Calls{"localUserSignedIn", "localUserSignedIn"})) << "no sign-in is started";
}

TEST_F(PlayServicesTest, UnlocksGoOutWhetherSignedInOrNot) {
    for (bool signedIn : {false, true}) {
        SCOPED_TRACE(signedIn);
        fake->signInSucceeds = signedIn;
        // Both passes share one fake, so each begins signed out and its start() tries to sign in
        // again.
        fake->signedIn = false;
        start();
        fake->calls.clear();
        PlayServices::unlockCampaignAchivement(3);
        PlayServices::unlockCampaignAchivement(14);
        PlayServices::unlockCharacterAchivement("NiaRo");
        // No localUserSignedIn comes first, unlike with scores and screens. Index 3 reports the
        // common achievement and 14 the special one.
        EXPECT_EQ(fake->calls, (Calls{"reportAchievement campaignAchievement 100",
                                      "reportAchievement campaignAchievementSpecial 100",
                                      "reportAchievement fighterAchievement3 100"}));
    }
}

TEST_F(PlayServicesTest, SignedInTheScoreIsSentAndTheScreensOpen) {
    start();
    fake->calls.clear();
    PlayServices::putscore("leaderboardSpecial", 245375);
    PlayServices services;
    services.showleaderboard();
    services.showAchievements();
    EXPECT_EQ(fake->calls, (Calls{"localUserSignedIn", "reportScore leaderboardSpecial 245375", "localUserSignedIn",
                                  "showLeaderboards", "localUserSignedIn", "showAchievements"}));
}

TEST_F(PlayServicesTest, OnlyAWholeExactRosterNameUnlocksAFighterAchievement) {
    start();
    // FenZu is a prefix of FenZuIr, yet they report 1 and 6. FenZuI, between the two, matches
    // neither, so prefix matching in either direction would fail here, as would ignoring case for
    // zebrun.
    const struct {
        const char* name;
        const char* report;  // nullptr: nothing
    } cases[] = {{"FenZu", "reportAchievement fighterAchievement1 100"},
                 {"FenZuIr", "reportAchievement fighterAchievement6 100"},
                 {"Zebrun", "reportAchievement fighterAchievement14 100"},
                 {"", nullptr},
                 {"zebrun", nullptr},
                 {"FenZuI", nullptr},
                 {"BaxRunner", nullptr}};
    for (const auto& c : cases) {
        fake->calls.clear();
        PlayServices::unlockCharacterAchivement(c.name);
        EXPECT_EQ(fake->calls, c.report ? Calls{c.report} : Calls{}) << "'" << c.name << "'";
    }
}

TEST_F(PlayServicesTest, BeforeAnyStartNothingIsReportedAndNothingBreaks) {
    PlayServices::putscore("leaderboardMain", 1);
    PlayServices::unlockCampaignAchivement(0);
    PlayServices::unlockCharacterAchivement("BaxRun");
    PlayServices services;
    services.showleaderboard();
    EXPECT_TRUE(fake->calls.empty());
    // Installing a platform client doesn't activate it; that waits for start(). Until then even
    // the signed-in question goes unasked.
    EXPECT_EQ(GameServicesClient::active(), nullptr);
}

}  // namespace
