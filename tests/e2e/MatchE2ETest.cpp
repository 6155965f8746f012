// A whole Normal match played by the real binary from a script: walk in, punch until the opponent falls,
// then the end panel's retry button must be there to tap.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Store.h"
#include "tests/support/BinaryRun.h"
#include "tests/support/TraceLines.h"


namespace {

using binaryrun::readFile;

using tracelines::linesWith;

class MatchE2ETest : public binaryrun::GameRunTest {
protected:

    /// Runs the binary headless on `script` with a trace; returns the exit code.
    int play(const std::string& script, const std::string& seed) {
        return GameRunTest::play(script, {"--scene", "GameScene", "--seed", seed});
    }
};

TEST_F(MatchE2ETest, APlayerWinsANormalMatchByAttacksAndTheEndPanelShows) {
    {
        // The game's own store writes the table the binary reads at open.
        engine::Store seed(dataDir.string());
        seed.setString("ArcadeOrNormal", "Normal");
        seed.setInt("FighterChoose", 6);
        seed.setInt("FighterOponent", 0);
        seed.setInt("Background", 3);
        seed.setString("SoundOFFON", "OFF");
    }
    std::string script =
        "until match 5\n"
        "# walk in until the fighter stops short of the opponent\n"
        "key D down\n"
        "wait 3\n"
        "key D up\n";
    // About three minutes of punching; the opponent falls well before the end (taps after it land on the
    // end panel's veil and do nothing).
    for (int i = 0; i < 700; ++i) script += "tap FistAttackBtn\nwait 0.25\n";
    script += "tap RestartBtn\nframes 2\nquit\n";

    const int code = play(script, "7");
    const std::string trace = readFile(root / "trace.jsonl");
    ASSERT_EQ(code, 0) << readFile(root / "err.txt");

    const auto matches = linesWith(trace, "\"ev\":\"match\"");
    ASSERT_GE(matches.size(), 2u);
    EXPECT_NE(matches[0].find("\"phase\":\"start\""), std::string::npos);
    EXPECT_NE(matches[1].find("\"phase\":\"end\""), std::string::npos);
    EXPECT_NE(matches[1].find("\"winner\":\"player\""), std::string::npos) << matches[1];
    EXPECT_NE(matches[1].find("\"time\":"), std::string::npos);

    const auto hits = linesWith(trace, "\"ev\":\"hit\"");
    int onOpponent = 0;
    for (const auto& h : hits)
        if (h.find("\"receiver\":\"BaxRun(Clone)\"") != std::string::npos) ++onOpponent;
    EXPECT_GE(onOpponent, 20) << "the opponent fell to the player's blows";

    // The retry tap reached the end panel's button, which only a shown panel allows.
    bool retried = false;
    for (const auto& l : linesWith(trace, "\"ev\":\"input\""))
        if (l.find("\"target\":\"RestartBtn\"") != std::string::npos) retried = true;
    EXPECT_TRUE(retried);
    // Sound off: no voice lines and no music (the fighters' animation sounds play whatever the setting).
    for (const auto& l : linesWith(trace, "\"ev\":\"play\"")) {
        EXPECT_EQ(l.find("\"source\":\"CharacterSounds\""), std::string::npos) << l;
        EXPECT_EQ(l.find("\"source\":\"GameManager\""), std::string::npos) << l;
    }
}

TEST_F(MatchE2ETest, LeavingAMatchReachesTheMenuWhoseSettingsSwitchSoundOnAndWhoseExitQuits) {
    {
        engine::Store seed(dataDir.string());
        seed.setString("ArcadeOrNormal", "Normal");
        seed.setString("SoundOFFON", "OFF");
    }
    const std::string script =
        "wait 1\n"
        "key Escape down\nframes 1\nkey Escape up\n"  // pause from the keyboard
        "tap backButton\nframes 2\ntap PauseEndYes\n"
        "until-scene FirstScene 2\n"
        "tap SettingsBtn\n"
        "until-scene Settings 2\n"
        "tap volumebtn\n"
        "frames 2\n"
        "tap MenuBtn\n"
        "until-scene FirstScene 2\n"
        "frames 2\n"
        "tap exitBtn\nframes 1\ntap YesExitBtn\n"
        "frames 5\n";
    ASSERT_EQ(play(script, "3"), 0) << readFile(root / "err.txt");
    const std::string trace = readFile(root / "trace.jsonl");
    const auto scenes = linesWith(trace, "\"ev\":\"scene\"");
    ASSERT_EQ(scenes.size(), 4u);
    EXPECT_NE(scenes[1].find("FirstScene"), std::string::npos);
    EXPECT_NE(scenes[2].find("Settings"), std::string::npos);
    EXPECT_NE(scenes[3].find("FirstScene"), std::string::npos);
    // Sound was off: the menu music started only when the switch turned it on, once, and played on.
    const auto plays = linesWith(trace, "\"ev\":\"play\",\"source\":\"BackGroundMusic\",\"clip\":\"menu\"");
    EXPECT_EQ(plays.size(), 1u) << trace;
    EXPECT_EQ(linesWith(trace, "\"key\":\"SoundOFFON\",\"type\":\"string\",\"value\":\"ON\"").size(), 1u);
    EXPECT_EQ(linesWith(trace, "\"ev\":\"quit\"").size(), 1u);
    engine::Store after(dataDir.string());
    EXPECT_EQ(after.getString("SoundOFFON"), "ON");
}

}  // namespace
