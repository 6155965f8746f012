// The script language: every command as it parses, and every kind of bad line with its message.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Script.h"

namespace {

using Op = ScriptCommand::Op;

// Rows fill these fields by position, and the defaults stand for whatever a row leaves out. A row
// that sets a late field must spell out those before it, as the "try" rows do to reach tolerant,
// so a field added in the middle would shift the rows.
struct GoodLine {
    const char* line;
    Op op;
    std::string name;
    double seconds = 0;
    long long frames = 0;
    float x = 0, y = 0;
    bool down = false;
    bool tolerant = false;
};

TEST(ScriptParse, EveryCommandParsesToItsFields) {
    // Names may hold spaces, so arguments are taken from the end of the line: "drag Two Words 0 1"
    // gives the name "Two Words" and the numbers 0 and 1. Key names are matched without regard to
    // case and come back in one spelling, "j" as "J" and "space" as "Space". A wait without its
    // own seconds gets Script::defaultTimeout.
    const std::vector<GoodLine> cases = {
        {"wait 1.5", Op::Wait, "", 1.5},
        {"wait 0", Op::Wait, "", 0},
        {"frames 12", Op::Frames, "", 0, 12},
        {"until-scene FirstScene", Op::UntilScene, "FirstScene", Script::defaultTimeout},
        {"until-scene GameScene 5", Op::UntilScene, "GameScene", 5},
        {"until match", Op::Until, "match", Script::defaultTimeout},
        {"until play 2.5", Op::Until, "play", 2.5},
        {"tap nextBtn", Op::Tap, "nextBtn"},
        {"tap Main Button", Op::Tap, "Main Button"},
        {"tap-at 0.25 1", Op::TapAt, "", 0, 0, 0.25f, 1.0f},
        {"press BlockOn", Op::Press, "BlockOn"},
        {"release BlockOn", Op::Release, "BlockOn"},
        {"drag JoyStick 1 -0.5", Op::Drag, "JoyStick", 0, 0, 1.0f, -0.5f},
        {"drag Two Words 0 1", Op::Drag, "Two Words", 0, 0, 0.0f, 1.0f},
        {"lift JoyStick", Op::Lift, "JoyStick"},
        {"key Space down", Op::Key, "Space", 0, 0, 0, 0, true},
        {"key space up", Op::Key, "Space", 0, 0, 0, 0, false},
        {"key j down", Op::Key, "J", 0, 0, 0, 0, true},
        {"key Left Shift down", Op::Key, "Left Shift", 0, 0, 0, 0, true},
        {"screenshot out/menu.png", Op::Screenshot, "out/menu.png"},
        {"expect-scene ArcadeScene", Op::ExpectScene, "ArcadeScene"},
        {"try tap customAd", Op::Tap, "customAd", 0, 0, 0, 0, false, true},
        {"try drag JoyStick 0 0", Op::Drag, "JoyStick", 0, 0, 0, 0, false, true},
        {"quit", Op::Quit, ""},
        {"  wait 2   # a comment after the command", Op::Wait, "", 2},
        {"\ttap\tpauseplaybtn ", Op::Tap, "pauseplaybtn"},
    };
    for (const GoodLine& c : cases) {
        SCOPED_TRACE(c.line);
        std::string error;
        // The 7 is an arbitrary line number: parseLine sees a single line and can't count, so it
        // has to hand back the number it was given.
        const auto cmd = Script::parseLine(c.line, 7, error);
        // An ASSERT leaves the whole test, so the fields of an empty result are never read, and
        // the rows after a failing one do not run.
        ASSERT_TRUE(cmd.has_value()) << error;
        EXPECT_EQ(cmd->op, c.op);
        EXPECT_EQ(cmd->line, 7);
        EXPECT_EQ(cmd->name, c.name);
        EXPECT_DOUBLE_EQ(cmd->seconds, c.seconds);
        EXPECT_EQ(cmd->frames, c.frames);
        EXPECT_FLOAT_EQ(cmd->x, c.x);
        EXPECT_FLOAT_EQ(cmd->y, c.y);
        EXPECT_EQ(cmd->down, c.down);
        EXPECT_EQ(cmd->tolerant, c.tolerant);
    }
}

// The message part is searched for as a substring, so a row pins down the words that matter and
// leaves the rest of the sentence free to change.
struct BadLine {
    const char* line;
    const char* messagePart;
};

TEST(ScriptParse, EveryBadLineNamesItsLineAndFault) {
    // Some rows sit right beside accepted ones. "wait 0" is good while "until-scene A 0" is
    // refused, because a timeout must be more than 0; "tap-at" takes 0..1 while "drag" takes
    // -1..1. Command words are case-sensitive, unlike key names. After "try" the inner command's
    // own message comes through, as with "try wait".
    const std::vector<BadLine> cases = {
        {"jump", "unknown command 'jump'"},
        {"Wait 1", "unknown command 'Wait'"},
        {"wait", "'wait' needs seconds"},
        {"wait 1 2", "too many arguments to 'wait'"},
        {"wait soon", "'soon' is not a number of seconds"},
        {"wait -1", "0 or more"},
        {"wait nan", "is not a number"},
        {"frames", "needs a number of frames"},
        {"frames 1.5", "not a whole number"},
        {"frames -3", "not a whole number"},
        {"until-scene", "needs a scene name"},
        {"until-scene A 0", "more than 0"},
        {"until-scene A B C", "too many arguments"},
        {"until", "needs an event type"},
        {"until hit x", "'x' is not a number of seconds"},
        {"tap", "needs an object name"},
        {"press", "needs an object name"},
        {"release", "needs an object name"},
        {"lift", "needs an object name"},
        {"expect-scene", "needs a scene name"},
        {"screenshot", "needs a file"},
        {"tap-at 0.5", "'tap-at' needs X Y"},
        {"tap-at 0.5 0.5 0.5", "too many arguments"},
        {"tap-at 1.5 0", "outside 0..1"},
        {"tap-at 0 -0.1", "outside 0..1"},
        {"tap-at a 0", "'a' is not a number"},
        {"drag JoyStick 1", "'drag' needs"},
        {"drag JoyStick 2 0", "outside -1..1"},
        {"drag JoyStick 0 y", "'y' is not a number"},
        {"key Space", "'key' needs"},
        {"key Space pressed", "ends with down or up"},
        {"key NoSuchKey down", "no key named 'NoSuchKey'"},
        {"quit now", "too many arguments to 'quit'"},
        {"try", "'try' needs a command"},
        {"try try tap x", "'try try'"},
        {"try jump", "unknown command 'jump'"},
        {"try wait", "'wait' needs seconds"},
    };
    for (const BadLine& c : cases) {
        SCOPED_TRACE(c.line);
        // The bad line sits after a comment, a blank line and a good command, so the count is tested too.
        const std::string text = std::string("# intro\n\nwait 1\n") + c.line + "\nquit\n";
        std::string error;
        // One bad line fails the whole script, although good commands stand before and after it.
        EXPECT_FALSE(Script::parse(text, error).has_value());
        EXPECT_EQ(error.rfind("script:4: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.messagePart), std::string::npos) << error;
    }
}

TEST(ScriptParse, CommentsBlanksAndLineEndingsAreSkipped) {
    std::string error;
    const auto cmds = Script::parse("# only a comment\r\n\r\n   \n\twait 1\r\n# tap x\nquit", error);
    ASSERT_TRUE(cmds.has_value()) << error;
    // The size is asserted first because the checks below index both entries.
    ASSERT_EQ(cmds->size(), 2u);
    EXPECT_EQ((*cmds)[0].op, Op::Wait);
    EXPECT_EQ((*cmds)[0].line, 4);
    EXPECT_EQ((*cmds)[1].op, Op::Quit);
    EXPECT_EQ((*cmds)[1].line, 6);
}

TEST(ScriptParse, UnreadableFileIsAnError) {
    std::string error;
    // The directory does not exist either, so the load fails on opening and never gets as far as
    // parsing.
    EXPECT_FALSE(Script::load("/nonexistent/dir/script.txt", error).has_value());
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

// --- the command line ---

TEST(CommandLineParse, EveryOptionIsRead) {
    std::string error;
    // Both ways of giving a value are mixed here, "--scene GameScene" and "--window=800x600". The
    // seed is 2^64 - 1, the largest unsigned 64-bit value, which a signed or floating-point
    // conversion on the way would spoil. The environment's directory is passed too and must lose
    // to --data-dir.
    const auto cl = CommandLine::parse({"--data-dir", "/tmp/d", "--headless", "--scene", "GameScene", "--seed",
                                        "18446744073709551615", "--script", "s.txt", "--trace", "t.jsonl",
                                        "--quit-after", "2.5", "--screenshot", "a.png", "--window=800x600",
                                        "--fullscreen", "--autoplay", "--replay", "in.zrp", "--replay-out=out.zrp",
                                        "--fixed-frames", "--services", "https://zanfray.example:8443/"},
                                       "/env/dir", error);
    ASSERT_TRUE(cl.has_value()) << error;
    EXPECT_EQ(cl->dataDir, "/tmp/d");
    EXPECT_TRUE(cl->headless);
    EXPECT_EQ(cl->scene, "GameScene");
    EXPECT_TRUE(cl->seeded);
    EXPECT_EQ(cl->seed, 18446744073709551615ull);
    EXPECT_EQ(cl->scriptPath, "s.txt");
    EXPECT_EQ(cl->tracePath, "t.jsonl");
    EXPECT_TRUE(cl->quitAfterGiven);
    EXPECT_DOUBLE_EQ(cl->quitAfter, 2.5);
    EXPECT_EQ(cl->screenshotPath, "a.png");
    EXPECT_EQ(cl->width, 800);
    EXPECT_EQ(cl->height, 600);
    EXPECT_TRUE(cl->fullscreen);
    EXPECT_TRUE(cl->autoplay);
    EXPECT_EQ(cl->replayPath, "in.zrp");
    EXPECT_EQ(cl->replayOutPath, "out.zrp");
    EXPECT_TRUE(cl->fixedFrames);
    EXPECT_EQ(cl->services, "https://zanfray.example:8443") << "the trailing slash goes";
    EXPECT_FALSE(cl->help);
}

TEST(CommandLineParse, DataDirComesFromTheEnvironmentOnlyWhenNotGiven) {
    std::string error;
    EXPECT_EQ(CommandLine::parse({}, "/env/dir", error)->dataDir, "/env/dir");
    // A null pointer stands for a variable that is not set. It gives the same empty dataDir as a
    // variable that is set but empty.
    EXPECT_EQ(CommandLine::parse({}, nullptr, error)->dataDir, "");
    EXPECT_EQ(CommandLine::parse({}, "", error)->dataDir, "");
    EXPECT_EQ(CommandLine::parse({"--data-dir", "/x"}, "/env/dir", error)->dataDir, "/x");
}

TEST(CommandLineParse, BadArgumentsAreRefusedWithAReason) {
    // The number rows cover different ways to fail: "12abc" starts as a number,
    // "99999999999999999999" is above 2^64 - 1, and "inf" reads as a floating-point value but is
    // not finite. For --window both sides must be present, above 0 and within a limit, so "0x600"
    // and "99999x600" fail alike. A service address needs its scheme and a host, and may not carry
    // a user name or a query.
    const std::vector<std::pair<std::vector<std::string>, const char*>> cases = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"stray"}, "unexpected argument 'stray'"},
        {{"--scene"}, "--scene needs a value"},
        {{"--data-dir"}, "--data-dir needs a value"},
        {{"--data-dir="}, "non-empty"},
        {{"--seed", "-1"}, "--seed needs a whole number"},
        {{"--seed", "12abc"}, "--seed needs a whole number"},
        {{"--seed", "99999999999999999999"}, "--seed needs a whole number"},
        {{"--quit-after", "soon"}, "--quit-after needs a number"},
        {{"--quit-after", "-2"}, "--quit-after needs a number"},
        {{"--quit-after", "inf"}, "--quit-after needs a number"},
        {{"--window", "800"}, "--window needs WIDTHxHEIGHT"},
        {{"--window", "0x600"}, "--window needs WIDTHxHEIGHT"},
        {{"--window", "800x"}, "--window needs WIDTHxHEIGHT"},
        {{"--window", "99999x600"}, "--window needs WIDTHxHEIGHT"},
        {{"--services", "127.0.0.1:8080"}, "http:// or https://"},
        {{"--services", "ftp://host"}, "http:// or https://"},
        {{"--services", "http://"}, "names a host"},
        {{"--services", "http://user:pw@host"}, "names a host"},
        {{"--services", "http://host/a b"}, "no spaces"},
        {{"--services", "http://host/?x=1"}, "no spaces, controls, query"},
        {{"--headless=yes"}, "takes no value"},
        {{"--replay"}, "--replay needs a value"},
        {{"--replay-out="}, "non-empty"},
    };
    for (const auto& [args, part] : cases) {
        // The label joins the option and its value, if the row has one. Each row has at least one
        // argument, so front() is valid.
        SCOPED_TRACE(args.front() + (args.size() > 1 ? " " + args[1] : ""));
        std::string error;
        // No environment directory is passed, so a refusal can come from the arguments alone.
        EXPECT_FALSE(CommandLine::parse(args, nullptr, error).has_value());
        EXPECT_NE(error.find(part), std::string::npos) << error;
    }
}

TEST(CommandLineParse, UsageNamesEveryOption) {
    const std::string usage = CommandLine::usage();
    // The list is kept by hand: a new option is checked here once its name is added.
    for (const char* opt : {"--data-dir", "--headless", "--scene", "--seed", "--script", "--trace", "--quit-after",
                            "--screenshot", "--window", "--fullscreen", "--autoplay", "--replay", "--replay-out",
                            "--fixed-frames", "--help"})
        EXPECT_NE(usage.find(opt), std::string::npos) << opt;
}

}  // namespace
