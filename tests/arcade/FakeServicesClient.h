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
    void doReportScore(std::int64_t score, const std::string& id, Done done) override {
        calls.push_back("reportScore " + id + " " + std::to_string(score));
        if (done) done(true);
    }
    void doReportAchievement(const std::string& id, double progress, Done done) override {
        calls.push_back("reportAchievement " + id + " " + std::to_string(static_cast<int>(progress)));
        if (done) done(true);
    }
};
