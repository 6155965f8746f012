#pragma once

#include <string>
#include <vector>

#include "arcade/GameServicesClient.h"

/// A services client that only writes down what it is asked, in order: "isSignedIn" (the client's
/// question), "localUserSignedIn", "signIn", "reportScore <id> <score>", "reportAchievement <id> <progress>",
/// and the bare names of the other operations.
class FakeServicesClient : public GameServicesClient {
public:
    bool signedIn = false;
    /// Whether a sign-in request signs the player in.
    bool signInSucceeds = true;
    /// Whether a report is answered at all (false: as when the game dies before the client keeps it).
    bool answers = true;
    std::vector<std::string> calls;

protected:
    void doInitialize(const Configuration&) override { calls.push_back("initialize"); }
    bool doIsSignedIn() override {
        calls.push_back("isSignedIn");
        return signedIn;
    }
    bool doLocalUserSignedIn() override {
        calls.push_back("localUserSignedIn");
        return signedIn;
    }
    void doSignIn(Done done) override {
        calls.push_back("signIn");
        signedIn = signInSucceeds;
        if (done) done(signedIn);
    }
    void doShowLeaderboards() override { calls.push_back("showLeaderboards"); }
    void doShowAchievements() override { calls.push_back("showAchievements"); }
    void doReportScore(const ScoreReport& report, Reply reply) override {
        calls.push_back("reportScore " + report.board + " " + std::to_string(report.score));
        if (answers && reply) reply(true, "");
    }
    void doReportAchievement(const std::string& id, double progress, Reply reply) override {
        calls.push_back("reportAchievement " + id + " " + std::to_string(static_cast<int>(progress)));
        if (answers && reply) reply(true, "");
    }
};
