// The command line's replays: a scripted fight written with --replay-out plays again with --replay to
// the same end event, and a replay file that is not one is refused with one line and exit code 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Store.h"
#include "replay/Replay.h"
#include "tests/support/BinaryRun.h"
#include "tests/support/TraceLines.h"

namespace {

using binaryrun::readFile;
using tracelines::lines;
using tracelines::linesWith;

/// What an end event says, without its clock fields (the replay starts at the fight, the original
/// after its own frames).
std::string endOf(const std::string& trace) {
    // The cut starts at the phase field, so whatever stands before it on the line is dropped and
    // two runs compare by how the fight ended. A trace without an end event gives an empty string,
    // and two empty results would compare equal, so callers must first check that the text holds a
    // real end.
    for (const std::string& line : linesWith(trace, "\"ev\":\"match\"")) {
        const auto at = line.find("\"phase\":\"end\"");
        if (at != std::string::npos) return line.substr(at);
    }
    return {};
}

class ReplayE2ETest : public binaryrun::GameRunTest {
protected:
    // Runs the binary a second time with its output under names of its own in root and returns the
    // exit code. The tests then read out2.txt, err2.txt and the trace, so they have to do that
    // before the next call, which uses the same names.
    int replay(const std::filesystem::path& file, const std::string& trace = "replayed.jsonl") {
        return binaryrun::run({ZANFRAY_BINARY, "--headless", "--replay", file.string(), "--trace",
                               (root / trace).string()},
                              root / "out2.txt", root / "err2.txt");
    }
};

TEST_F(ReplayE2ETest, AScriptedFightWrittenOutPlaysAgainToTheSameEnd) {
    {
        // The inner block ends the Store's life before play() starts the game, so the settings are
        // not held by a live object here while the other process runs.
        engine::Store seed(dataDir.string());
        seed.setString("ArcadeOrNormal", "Normal");
        seed.setInt("FighterChoose", 6);
        seed.setInt("FighterOponent", 0);
        seed.setInt("Background", 3);
        seed.setString("SoundOFFON", "ON");
    }
    std::string script = "until match 5\nkey D down\nwait 3\nkey D up\n";
    // 700 rounds of 0.25 s allow for 175 s of waiting, enough for the fight to end before quit.
    // Rounds 4, 13, 22 and so on add a block tap. The std::string around the choice is needed
    // because a literal cannot be added to a plain char pointer.
    for (int i = 0; i < 700; ++i) script += "tap FistAttackBtn\nwait 0.25\n" + std::string(i % 9 == 4 ? "tap BlockOn\n" : "");
    script += "quit\n";
    const std::filesystem::path file = root / "fight.zrp";
    ASSERT_EQ(play(script, {"--scene", "GameScene", "--seed", "7", "--replay-out", file.string()}), 0) << err();
    const std::string original = traceText();
    const std::string end = endOf(original);
    // Without this check two traces with no end event would both give an empty string and pass the
    // comparison below.
    ASSERT_NE(end.find("\"winner\""), std::string::npos) << "the scripted fight did not end";
    ASSERT_TRUE(std::filesystem::exists(file));
    // A minute or more of fight in a few kilobytes.
    EXPECT_LT(std::filesystem::file_size(file), 16u * 1024u);

    ASSERT_EQ(replay(file), 0) << readFile(root / "err2.txt");
    const std::string replayed = readFile(root / "replayed.jsonl");
    EXPECT_EQ(endOf(replayed), end);
    // The end text could agree by chance after a different fight, so the number of hits on the way
    // there is compared as well.
    EXPECT_EQ(linesWith(replayed, "\"ev\":\"hit\"").size(), linesWith(original, "\"ev\":\"hit\"").size());
    EXPECT_NE(readFile(root / "out2.txt").find("ended as recorded"), std::string::npos);
}

TEST_F(ReplayE2ETest, ARunWithoutAFinishedFightWritesNoReplay) {
    const std::filesystem::path file = root / "none.zrp";
    // The run still exits with 0: having nothing to record is reported on the error output and is
    // not a failure.
    ASSERT_EQ(play("frames 10\nquit\n", {"--scene", "FirstScene", "--replay-out", file.string()}), 0) << err();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_NE(err().find("no fight finished"), std::string::npos) << err();
}

TEST_F(ReplayE2ETest, WhatIsNoReplayIsRefusedWithOneLine) {
    namespace fs = std::filesystem;
    replay::Replay r;
    r.gameVersion = "1.0.0";
    r.mode = "Normal";
    r.winner = "player";
    r.frames = {{1.0f / 60.0f, 0, 0}};
    const std::vector<std::uint8_t> good = replay::encode(r);
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the game opens it. Binary mode keeps the bytes as they are.
    const auto write = [&](const std::string& name, std::vector<std::uint8_t> bytes) {
        std::ofstream(root / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                          static_cast<std::streamsize>(bytes.size()));
    };
    // The first half keeps the start of a good file, so the refusal has to come from the missing
    // rest and not from an unknown beginning.
    write("truncated.zrp", {good.begin(), good.begin() + static_cast<long>(good.size() / 2)});
    write("garbage.zrp", {'h', 'e', 'l', 'l', 'o', '\n'});
    std::vector<std::uint8_t> newer = good;
    // Byte 4 carries the format version, which is why the expected message speaks of version 9.
    newer[4] = 9;
    write("newer.zrp", newer);
    fs::create_directories(root / "folder.zrp");
    {
        std::ofstream big(root / "big.zrp", std::ios::binary);
        // Seeking past the end and writing one byte gives a file of kMaxFileBytes + 11 bytes
        // without writing out the stretch before it.
        big.seekp(static_cast<std::streamoff>(replay::kMaxFileBytes) + 10);
        big.put('x');
    }
    const std::vector<std::pair<std::string, const char*>> cases = {
        {"truncated.zrp", "damaged or truncated"}, {"garbage.zrp", "not a replay file"},
        {"newer.zrp", "version 9 is not supported"}, {"folder.zrp", "not a regular file"},
        {"big.zrp", "larger than"},            {"missing.zrp", "does not exist"},
    };
    for (const auto& [name, part] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(replay(root / name), 2);
        const std::string text = readFile(root / "err2.txt");
        EXPECT_NE(text.find(part), std::string::npos) << text;
        // Counting the lines catches a second message, which the search for a part of the text
        // would let through.
        EXPECT_EQ(lines(text).size(), 1u) << text;
    }
}

}  // namespace
