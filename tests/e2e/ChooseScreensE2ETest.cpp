// The three choice screens played by the real binary: from the main menu's one-versus-one button through
// the fighter, opponent and arena screens into a match fought by the chosen fighters in the chosen arena.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Store.h"
#include "tests/support/BinaryRun.h"
#include "tests/support/TraceLines.h"


namespace {

using binaryrun::readFile;

using tracelines::anyHas;
using tracelines::linesWith;

class ChooseScreensE2ETest : public binaryrun::GameRunTest {};

TEST_F(ChooseScreensE2ETest, FromTheMenuTappingThroughTheThreeScreensStartsTheChosenMatch) {
    {
        engine::Store seed(dataDir.string());
        seed.setFloat("bestscore", 312.5f);  // a campaign was won: one versus one is open
        seed.setString("ArcadeOrNormal", "Arcade");  // the menu's button must store the mode itself
        seed.setString("SoundOFFON", "OFF");
        seed.setInt("Background", 20);  // an earlier match's arena is not where the arena screen starts
    }
    const std::string script =
        "until-scene FirstScene 15\n"
        "frames 1\n"
        "tap onevsonebutton\n"
        "until-scene ChooseACharacter 2\n"
        "frames 2\n"
        "tap ActivateFighter6\n"
        "frames 1\n"
        "tap nextBtn\n"
        "until-scene ChooseOponent 2\n"
        "frames 1\n"
        "tap ActivateFighter6\n"  // the player's own fighter: refused
        "tap ActivateFighter11\n"
        "frames 1\n"
        "tap nextBtn\n"
        "until-scene ChooseBackground 2\n"
        "frames 1\n"
        "tap rightbtn\ntap rightbtn\ntap rightbtn\ntap leftbtn\ntap rightbtn\n"
        "tap playBtn\n"
        "until-scene GameScene 2\n"
        "until match 10\n"
        "frames 3\n"
        "quit\n";
    // No --scene: the run opens with the start-up movie and reaches the menu as a player would.
    const int code = play(script);
    const std::string trace = readFile(root / "trace.jsonl");
    ASSERT_EQ(code, 0) << readFile(root / "err.txt");

    const auto scenes = linesWith(trace, "\"ev\":\"scene\"");
    const char* expected[] = {"Startup",       "FirstScene",       "ChooseACharacter",
                              "ChooseOponent", "ChooseBackground", "GameScene"};
    ASSERT_EQ(scenes.size(), std::size(expected)) << trace;
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_NE(scenes[i].find(std::string("\"name\":\"") + expected[i] + "\""), std::string::npos)
            << scenes[i];
    const auto writes = linesWith(trace, "\"ev\":\"store\"");
    const char* written[] = {"\"key\":\"ArcadeOrNormal\",\"type\":\"string\",\"value\":\"Normal\"",
                             "\"key\":\"FighterChoose\",\"type\":\"int\",\"value\":6",
                             "\"key\":\"FighterOponent\",\"type\":\"int\",\"value\":11",
                             "\"key\":\"Background\",\"type\":\"int\",\"value\":3"};
    ASSERT_EQ(writes.size(), std::size(written)) << trace;
    for (size_t i = 0; i < std::size(written); ++i)
        EXPECT_NE(writes[i].find(written[i]), std::string::npos) << writes[i];

    // The match fields the chosen fighters in the chosen arena.
    const auto spawns = linesWith(trace, "\"ev\":\"spawn\"");
    EXPECT_TRUE(anyHas(spawns, "\"object\":\"FenZuIr(Clone)\"")) << trace;
    EXPECT_TRUE(anyHas(spawns, "\"object\":\"QuaVel(Clone)\"")) << trace;
    const auto arenas = linesWith(trace, "\"ev\":\"arena\"");
    ASSERT_EQ(arenas.size(), 1u) << trace;
    EXPECT_NE(arenas[0].find("\"background\":3"), std::string::npos) << arenas[0];
    EXPECT_NE(arenas[0].find("\"sprite\":\"Background3\""), std::string::npos) << arenas[0];
    // Their fight begins, and the menu music ends with the menus.
    const auto all = tracelines::lines(trace);
    const long match = tracelines::findFrom(all, 0, {"\"ev\":\"scene\"", "\"name\":\"GameScene\""});
    EXPECT_GE(tracelines::findFrom(all, match, {"\"ev\":\"match\"", "\"phase\":\"start\""}), 0) << trace;
    EXPECT_GE(tracelines::findFrom(all, match, {"\"ev\":\"destroy\"", "\"object\":\"BackGroundMusic\""}), 0)
        << trace;

    engine::Store after(dataDir.string());
    EXPECT_EQ(after.getInt("FighterChoose"), 6);
    EXPECT_EQ(after.getInt("FighterOponent"), 11);
    EXPECT_EQ(after.getInt("Background"), 3);
    EXPECT_EQ(after.getString("ArcadeOrNormal"), "Normal");
    EXPECT_FALSE(after.hasKey("ArcadeFighterChoose")) << "Normal mode leaves the campaign's fighter alone";
    EXPECT_FLOAT_EQ(after.getFloat("bestscore"), 312.5f);
}

}  // namespace
