// The replay file: what it keeps comes back bit for bit, and every damaged, truncated, wrong-version or
// hostile file is refused with a reason instead of being read.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "replay/Replay.h"

namespace {

using replay::InputEvent;
using replay::Replay;
using replay::StoredValue;

// Checks the replay format from both sides: what encode writes must come back from decode
// unchanged, and bad input must be refused with a reason. sample() feeds the round trip and the
// damage tests, while Bytes, header() and withCounts() build files by hand, field by field, with a
// valid checksum, so that decode gets past it to the spoiled field. The last test goes through
// writeFile and readFile on disk. Floats are compared by their bits, which tells apart values that
// == treats as equal.
std::uint32_t bitsOf(float f) { return std::bit_cast<std::uint32_t>(f); }

// The name argument is an index into Replay::names, so 0 is JoyStick in sample(); -1 matches no
// entry.
InputEvent pointerEvent(InputEvent::Kind kind, std::uint32_t finger, std::int32_t name, float x, float y,
                        bool over = false, bool inFrameWork = false) {
    InputEvent e;
    e.kind = kind;
    e.pointer = finger;
    e.name = name;
    e.x = x;
    e.y = y;
    e.over = over;
    e.inFrameWork = inFrameWork;
    return e;
}

/// A fight with every kind of input, idle stretches, a window's uneven steps and every stored type.
Replay sample() {
    Replay r;
    r.gameVersion = "1.0.0";
    // Uses the top bit of all 64, so a seed cut to 32 bits or passed through a signed or floating
    // type would show.
    r.seed = 0xFEDCBA9876543210ull;
    r.startTime = 1234.5678901234;
    r.startAccumulator = 0.0133333f;
    r.mode = "Arcade";
    r.fighter = 14;
    r.opponent = 3;
    r.background = 22;
    r.fightKey = "FightSeven";
    r.difficulty = 2;
    r.screenWidth = 2400;
    r.screenHeight = 1080;
    r.winner = "ai";
    r.time = 41.283333f;
    // A negative int and a text of 300 bytes are here on purpose: the first needs its sign kept,
    // the second a length that no longer fits one varint byte.
    r.stored = {{"ArcadeOrNormal", StoredValue::Type::String, 0, 0.0f, "Arcade"},
                {"tutorial", StoredValue::Type::Int, -7, 0.0f, ""},
                {"FightOne", StoredValue::Type::Float, 0, 12.5f, ""},
                {"ControlsLayout", StoredValue::Type::String, 0, 0.0f, std::string(300, 'k')}};
    r.names = {"JoyStick", "J", "FistAttackBtn"};
    // The frame is pushed before its events are added, because r.events.size() at that moment is
    // the index of its first event. The first frame with input gets start 0 and count 3, the next
    // start 3 and count 4, the one after start 7 and count 2; idle frames get count 0.
    const auto frame = [&](float dt, std::vector<InputEvent> events) {
        r.frames.push_back({dt, static_cast<std::uint32_t>(r.events.size()), static_cast<std::uint32_t>(events.size())});
        r.events.insert(r.events.end(), events.begin(), events.end());
    };
    for (int i = 0; i < 500; ++i) frame(1.0f / 60.0f, {});
    frame(1.0f / 60.0f, {pointerEvent(InputEvent::Kind::PointerDown, 0, 0, 0.0f, 0.0f),
                         pointerEvent(InputEvent::Kind::PointerMove, 0, 0, 0.6f, -0.000001f),
                         pointerEvent(InputEvent::Kind::PointerDown, 1, -1, -0.99f, 0.5f, false, true)});
    InputEvent key;
    key.kind = InputEvent::Kind::Key;
    key.name = 1;
    key.down = true;
    InputEvent button;
    button.kind = InputEvent::Kind::PadButton;
    button.code = 11;
    button.down = true;
    button.inFrameWork = true;
    InputEvent axis;
    axis.kind = InputEvent::Kind::PadAxis;
    axis.code = 1;
    // The lowest value a signed 16-bit axis can have, which has no positive counterpart.
    axis.value = -32768;
    InputEvent covered;
    covered.kind = InputEvent::Kind::Device;
    covered.code = 1;
    frame(0.0171234f, {key, button, axis, covered});
    frame(0.0162f, {pointerEvent(InputEvent::Kind::PointerUp, 0, 0, 0.25f, 3.5f, true),
                    pointerEvent(InputEvent::Kind::PointerUp, 1, 2, 0.0f, 0.0f, false, true)});
    // Long steps and the zero step below are legal and must survive; a step of 0.5 s is refused in
    // the hand-made cases.
    frame(0.33f, {});
    frame(0.0f, {});
    for (int i = 0; i < 3000; ++i) frame(1.0f / 60.0f, {});
    return r;
}

void expectSame(const InputEvent& a, const InputEvent& b) {
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.inFrameWork, b.inFrameWork);
    EXPECT_EQ(a.pointer, b.pointer);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(bitsOf(a.x), bitsOf(b.x));
    EXPECT_EQ(bitsOf(a.y), bitsOf(b.y));
    EXPECT_EQ(a.over, b.over);
    EXPECT_EQ(a.down, b.down);
    EXPECT_EQ(a.code, b.code);
    EXPECT_EQ(a.value, b.value);
}

// 32-bit FNV-1a: xor the byte in first, then multiply, with unsigned overflow wrapping as the hash
// intends. An empty input gives the starting value.
std::uint32_t fnv1a(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t h = 2166136261u;
    for (const std::uint8_t b : bytes) h = (h ^ b) * 16777619u;
    return h;
}

/// Hand-made files: the fields in the file's order, sealed with the checksum a writer would add, so what
/// is refused is the content and not the damage.
struct Bytes {
    std::vector<std::uint8_t> b;
    Bytes& raw(std::initializer_list<std::uint8_t> bytes) {
        b.insert(b.end(), bytes);
        return *this;
    }
    // Seven bits a byte, lowest first, with the high bit set on each byte but the last. 300
    // becomes 0xAC 0x02, and a value below 0x80 takes one byte.
    Bytes& varint(std::uint64_t v) {
        for (; v >= 0x80; v >>= 7) b.push_back(static_cast<std::uint8_t>(v | 0x80));
        b.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    Bytes& str(const std::string& s) {
        varint(s.size());
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    // Lowest byte first whatever the machine's own order: 0x01020304 is written as 04 03 02 01.
    Bytes& u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
    // Goes through the bit pattern, so a NaN can be put into a file too.
    Bytes& f32(float v) { return u32(bitsOf(v)); }
    Bytes& u64(std::uint64_t v) { return u32(static_cast<std::uint32_t>(v)).u32(static_cast<std::uint32_t>(v >> 32)); }
    // Hashes all bytes so far and appends the result, lowest byte first, to a copy; b itself stays
    // unsealed.
    std::vector<std::uint8_t> sealed() const {
        std::vector<std::uint8_t> out = b;
        const std::uint32_t h = fnv1a(out);
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(h >> (8 * i)));
        return out;
    }
};

/// The fixed header up to the stored values, with the fields a case may spoil.
Bytes header(std::uint64_t version = replay::kFormatVersion, const std::string& mode = "Normal",
             std::uint64_t fighter = 0, const std::string& winner = "player", std::uint64_t screenWidth = 1280) {
    Bytes f;
    // The order must match what decode reads: after the version come game version, seed, start
    // time (eight zero bytes, which is 0.0), accumulator, mode, fighter, opponent and background.
    f.raw({'Z', 'F', 'R', 'P'}).varint(version).str("1.0.0").u64(7).u64(0).f32(0.0f).str(mode).varint(fighter).varint(1).varint(0);
    // Then fight key, difficulty, screen width and height, winner and match time. Cases that spoil
    // one of these fields pass version 2 as a literal, so they have to change along with
    // kFormatVersion.
    f.str("").varint(2).varint(screenWidth).varint(720).str(winner).f32(30.0f);
    return f;
}

/// No stored values, the names given, then the frame and event counts.
Bytes withCounts(Bytes f, std::uint64_t frames, std::uint64_t events, std::vector<std::string> names = {}) {
    f.varint(0).varint(names.size());
    for (const std::string& n : names) f.str(n);
    return f.varint(frames).varint(events);
}

TEST(ReplayFile, WhatIsKeptComesBackBitForBit) {
    const Replay r = sample();
    const std::vector<std::uint8_t> file = replay::encode(r);
    std::string error;
    const std::optional<Replay> back = replay::decode(file, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->formatVersion, replay::kFormatVersion);
    EXPECT_EQ(back->gameVersion, r.gameVersion);
    EXPECT_EQ(back->seed, r.seed);
    EXPECT_EQ(back->startTime, r.startTime);
    EXPECT_EQ(bitsOf(back->startAccumulator), bitsOf(r.startAccumulator));
    EXPECT_EQ(back->mode, r.mode);
    EXPECT_EQ(back->fighter, r.fighter);
    EXPECT_EQ(back->opponent, r.opponent);
    EXPECT_EQ(back->background, r.background);
    EXPECT_EQ(back->fightKey, r.fightKey);
    EXPECT_EQ(back->difficulty, r.difficulty);
    EXPECT_EQ(back->screenWidth, r.screenWidth);
    EXPECT_EQ(back->screenHeight, r.screenHeight);
    EXPECT_EQ(back->winner, r.winner);
    EXPECT_EQ(bitsOf(back->time), bitsOf(r.time));
    // Asserted, since the loop indexes both lists by the same i.
    ASSERT_EQ(back->stored.size(), r.stored.size());
    for (std::size_t i = 0; i < r.stored.size(); ++i) {
        EXPECT_EQ(back->stored[i].key, r.stored[i].key);
        EXPECT_EQ(back->stored[i].type, r.stored[i].type);
        EXPECT_EQ(back->stored[i].i, r.stored[i].i);
        EXPECT_EQ(bitsOf(back->stored[i].f), bitsOf(r.stored[i].f));
        EXPECT_EQ(back->stored[i].s, r.stored[i].s);
    }
    EXPECT_EQ(back->names, r.names);
    ASSERT_EQ(back->frames.size(), r.frames.size());
    for (std::size_t i = 0; i < r.frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        // Asserting stops at the first frame that differs instead of reporting thousands that
        // follow from it.
        ASSERT_EQ(bitsOf(back->frames[i].dt), bitsOf(r.frames[i].dt));
        ASSERT_EQ(back->frames[i].eventCount, r.frames[i].eventCount);
        // Reads events through each replay's own frame table, so a wrong start index shows up as a
        // wrong event.
        for (std::size_t k = 0; k < r.frames[i].eventCount; ++k) expectSame(back->eventsOf(i)[k], r.eventsOf(i)[k]);
    }
    // 3500 idle frames cost a few bytes: the layout's 300 bytes, the header and the events make the file.
    EXPECT_LT(file.size(), 700u);
}

TEST(ReplayFile, EveryTruncationAndEveryFlippedByteIsRefused) {
    const std::vector<std::uint8_t> file = replay::encode(sample());
    // Stops one byte short of the full length, as the whole file would decode. At n = 0 the empty
    // input must give a reason as well.
    for (std::size_t n = 0; n < file.size(); ++n) {
        std::string error;
        EXPECT_FALSE(replay::decode(std::span(file).first(n), &error)) << n;
        EXPECT_FALSE(error.empty()) << n;
    }
    for (std::size_t at = 0; at < file.size(); at += 7) {
        std::vector<std::uint8_t> damaged = file;
        // Flips a single bit. Each FNV-1a step maps different states to different states, so one
        // changed byte before the checksum can't leave the hash the same.
        damaged[at] ^= 0x20;
        std::string error;
        EXPECT_FALSE(replay::decode(damaged, &error)) << at;
    }
}

TEST(ReplayFile, HostileOrWrongFilesAreRefusedWithAReason) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Pairs a file with a part of the expected reason, roughly in the order of the fields. The
    // frame part is a row of varints whose low two bits say what follows: 5 << 2 is a run of five
    // frames, and 1 sets the time step from the float bits after it. So 9 << 2 overruns a file
    // that declares five frames, and a run with no step before it is refused. The eleven-byte
    // varint is malformed because 64 bits need ten at most.
    const std::vector<std::pair<std::vector<std::uint8_t>, const char*>> cases = {
        {{}, "not a replay file"},
        {{'P', 'K', 3, 4, 0, 0, 0, 0, 0}, "not a replay file"},
        {header(1).sealed(), "format version 1 is not supported"},
        {header(1u << 20).sealed(), "format version 1048576 is not supported"},
        {[] { auto f = withCounts(header(), 0, 0).sealed(); f.back() ^= 1; return f; }(), "checksum"},
        {header(2, "Ranked").varint(0).sealed(), "mode is unknown"},
        {header(2, "Normal", 99).sealed(), "fighter 99 is out of range"},
        {header(2, "Normal", 0, "").sealed(), "no winner"},
        {header(2, "Normal", 0, "player", 0).sealed(), "screen has no size"},
        {header(2, "Normal", 0, "player", 1u << 20).sealed(), "screen width"},
        {header().varint(1000000000).sealed(), "too many stored values"},
        {header().varint(1).str("tutorial").raw({9}).sealed(), "unknown type"},
        {header().varint(0).raw({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}).sealed(), "malformed"},
        {header().varint(0).varint(1).varint(1u << 30).sealed(), "too many bytes in a name"},
        {withCounts(header(), 1ull << 40, 0).sealed(), "too many frames"},
        {withCounts(header(), 10, 1000000).sealed(), "more input events than it holds"},
        {withCounts(header(), 5, 0).varint(5 << 2).sealed(), "before its time step"},
        {withCounts(header(), 5, 0).varint(1).varint(bitsOf(nan)).varint(5 << 2).sealed(), "time step is out of range"},
        {withCounts(header(), 5, 0).varint(1).varint(bitsOf(0.5f)).varint(5 << 2).sealed(), "time step is out of range"},
        {withCounts(header(), 5, 0).varint(1).varint(bitsOf(0.02f)).varint(9 << 2).sealed(), "run of frames is out of range"},
        {withCounts(header(), 1, 1, {"J"}).varint(1).varint(bitsOf(0.02f)).varint(1 << 2 | 2).raw({3}).varint(4).sealed(),
         "name 4 is out of range"},
        {withCounts(header(), 1, 1, {"JoyStick"}).varint(1).varint(bitsOf(0.02f)).varint(1 << 2 | 2).raw({0}).varint(0)
             .varint(1).f32(nan).f32(0).sealed(),
         "point out of range"},
        {withCounts(header(), 1, 1).varint(1).varint(bitsOf(0.02f)).varint(1 << 2 | 2).raw({7}).sealed(), "unknown kind"},
        {withCounts(header(), 1, 1).varint(1).varint(bitsOf(0.02f)).varint(1 << 2 | 2).raw({6}).varint(3).sealed(),
         "device event 3 is out of range"},
        {withCounts(header(), 1, 0).varint(1).varint(bitsOf(0.02f)).varint(1 << 2).raw({0}).sealed(), "bytes after its frames"},
    };
    for (const auto& [bytes, part] : cases) {
        SCOPED_TRACE(part);
        std::string error;
        EXPECT_FALSE(replay::decode(bytes, &error).has_value());
        EXPECT_NE(error.find(part), std::string::npos) << error;
        // A reason has to stay on one line.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(ReplayFile, OnlyARegularFileOfBoundedSizeIsRead) {
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("zanfray-replayfile-" + std::to_string(::getpid()));
    // Makes the parent as well as a directory that bears a replay file's name.
    fs::create_directories(dir / "folder.zrp");
    {
        std::ofstream big(dir / "big.zrp", std::ios::binary);
        // Seeking to the limit and writing one byte gives a size of kMaxFileBytes + 1, the
        // smallest that is too large, without writing the rest. The enclosing block closes the
        // stream before the file is read.
        big.seekp(static_cast<std::streamoff>(replay::kMaxFileBytes));
        big.put('x');
    }
    std::string error;
    ASSERT_TRUE(replay::writeFile((dir / "good.zrp").string(), replay::encode(sample()), &error)) << error;
    EXPECT_TRUE(replay::readFile((dir / "good.zrp").string(), &error)) << error;
    // No partial file may be left beside the finished one.
    EXPECT_FALSE(fs::exists(dir / "good.zrp.part"));
    const std::vector<std::pair<std::string, const char*>> cases = {
        {"folder.zrp", "is not a regular file"},
        {"missing.zrp", "does not exist"},
        {"big.zrp", "is larger than"},
    };
    for (const auto& [name, part] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(replay::readFile((dir / name).string(), &error));
        EXPECT_NE(error.find(part), std::string::npos) << error;
        // The same error string serves all three cases, so looking for the file's name also
        // catches a message left over from the case before.
        EXPECT_NE(error.find(name), std::string::npos) << error;
    }
    fs::remove_all(dir);
}

}  // namespace
