// The three choice screens played by the real binary: from the fighter screen through the opponent and
// arena screens into a match fought by the chosen fighters in the chosen arena.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Store.h"
#include "tests/support/BinaryRun.h"

namespace fs = std::filesystem;

namespace {

using binaryrun::readFile;

std::vector<std::string> linesWith(const std::string& text, const std::string& needle) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (l.find(needle) != std::string::npos) out.push_back(l);
    return out;
}

bool has(const std::vector<std::string>& lines, const std::string& needle) {
    for (const auto& l : lines)
        if (l.find(needle) != std::string::npos) return true;
    return false;
}

class ChooseScreensE2ETest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "zanfray-choose-e2e-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        dataDir = root / "data";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path root;
    fs::path dataDir;
};

TEST_F(ChooseScreensE2ETest, TappingThroughTheThreeScreensStartsTheChosenMatch) {
    {
        engine::Store seed(dataDir.string());
        seed.setFloat("bestscore", 312.5f);
        seed.setString("ArcadeOrNormal", "Normal");
        seed.setString("SoundOFFON", "OFF");
        seed.setInt("Background", 20);  // an earlier match's arena is not where the arena screen starts
    }
    const std::string script =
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
        "frames 3\n"
        "quit\n";
    binaryrun::writeFile(root / "script.txt", script);
    const int code = binaryrun::run({ZANFRAY_BINARY, "--headless", "--data-dir", dataDir.string(), "--scene",
                                     "ChooseACharacter", "--script", (root / "script.txt").string(), "--trace",
                                     (root / "trace.jsonl").string()},
                                    root / "out.txt", root / "err.txt");
    const std::string trace = readFile(root / "trace.jsonl");
    ASSERT_EQ(code, 0) << readFile(root / "err.txt");

    const auto scenes = linesWith(trace, "\"ev\":\"scene\"");
    ASSERT_EQ(scenes.size(), 4u) << trace;
    for (size_t i = 0; i < 4; ++i) {
        const char* expected[] = {"ChooseACharacter", "ChooseOponent", "ChooseBackground", "GameScene"};
        EXPECT_NE(scenes[i].find(std::string("\"name\":\"") + expected[i] + "\""), std::string::npos) << scenes[i];
    }
    const auto writes = linesWith(trace, "\"ev\":\"store\"");
    ASSERT_EQ(writes.size(), 3u) << trace;
    EXPECT_NE(writes[0].find("\"key\":\"FighterChoose\",\"type\":\"int\",\"value\":6"), std::string::npos) << writes[0];
    EXPECT_NE(writes[1].find("\"key\":\"FighterOponent\",\"type\":\"int\",\"value\":11"), std::string::npos) << writes[1];
    EXPECT_NE(writes[2].find("\"key\":\"Background\",\"type\":\"int\",\"value\":3"), std::string::npos) << writes[2];

    // The match fields the chosen fighters in the chosen arena.
    const auto spawns = linesWith(trace, "\"ev\":\"spawn\"");
    EXPECT_TRUE(has(spawns, "\"object\":\"FenZuIr(Clone)\"")) << trace;
    EXPECT_TRUE(has(spawns, "\"object\":\"QuaVel(Clone)\"")) << trace;
    const auto arenas = linesWith(trace, "\"ev\":\"arena\"");
    ASSERT_EQ(arenas.size(), 1u) << trace;
    EXPECT_NE(arenas[0].find("\"background\":3"), std::string::npos) << arenas[0];
    EXPECT_NE(arenas[0].find("\"sprite\":\"Background3\""), std::string::npos) << arenas[0];

    engine::Store after(dataDir.string());
    EXPECT_EQ(after.getInt("FighterChoose"), 6);
    EXPECT_EQ(after.getInt("FighterOponent"), 11);
    EXPECT_EQ(after.getInt("Background"), 3);
    EXPECT_FLOAT_EQ(after.getFloat("bestscore"), 312.5f);
}

}  // namespace
