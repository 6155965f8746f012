/*
 * Turns a recorded fight into a compact byte stream and back, and moves that stream to and from
 * disk. encode pushes the header, stored values, names and frame runs through a Writer and ends
 * with a checksum; decode verifies that checksum first, then pulls the same fields in the same
 * order through a Reader whose first fault makes it refuse the file. The two sides share no field
 * list, so a change of layout must be made in both, together with kFormatVersion. readFile and
 * writeFile wrap the disk work around the bytes and leave judging the content to decode.
 */
#include "replay/Replay.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace replay {

namespace {

constexpr std::uint8_t kMagic[4] = {'Z', 'F', 'R', 'P'};
// The limits from here to kMaxStep are checked on reading; encode does not test them, so a
// recorder has to stay within them for its file to be readable. kMaxFighter and kMaxBackground are
// the highest index accepted, while the counts are sizes.
constexpr std::size_t kMaxShortString = 256;     // versions, modes, keys, control names
constexpr std::size_t kMaxStoredString = 65536;  // a stored value (the controls' layout is the longest)
constexpr std::uint32_t kMaxStored = 64;
constexpr std::uint32_t kMaxNames = 1024;
constexpr std::uint32_t kMaxPointers = 64;
constexpr int kMaxFighter = 14;
constexpr int kMaxBackground = 255;
constexpr int kPadButtons = 12;
constexpr float kMaxStep = 0.33f;

// Frame runs: the low two bits of a run's varint say what it is, the rest counts.
enum Run : std::uint64_t { kIdleFrames = 0, kStep = 1, kFrameWithEvents = 2 };

// Event kind in the low three bits of its first byte, then flags.
constexpr std::uint8_t kInFrameWork = 1u << 3;
// The flags share the byte with the kind: a key (3) going down (32) has the head 35. Bits 6 and 7
// must stay zero, since readEvent refuses a head that has either set.
constexpr std::uint8_t kOver = 1u << 4;
constexpr std::uint8_t kDown = 1u << 5;

// 32-bit FNV-1a: XOR the byte in first, then multiply, letting the product wrap modulo 2^32.
// Swapping the two steps gives a different hash and would make existing files fail their checksum.
std::uint32_t fnv1a(std::span<const std::uint8_t> bytes) {
    std::uint32_t h = 2166136261u;
    for (const std::uint8_t b : bytes) h = (h ^ b) * 16777619u;
    return h;
}

// Appends values to one growing byte vector. Its methods pair with the Reader's methods of the
// same name, and fixed-width numbers go out lowest byte first whatever the machine's own byte
// order.
class Writer {
public:
    void byte(std::uint8_t b) { m_out.push_back(b); }
    // Seven bits a byte, lowest group first, with the top bit set while more follow: 300 becomes
    // AC 02. Values under 128 take one byte and a full 64-bit value takes ten.
    void varint(std::uint64_t v) {
        while (v >= 0x80) {
            // The cast keeps the low eight bits, so the OR needs no mask: bit 7 is forced on and
            // the higher bits fall away.
            byte(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        byte(static_cast<std::uint8_t>(v));
    }
    // Folds the sign into the lowest bit so that small negatives stay short: 0, -1, 1, -2 become
    // 0, 1, 2, 3. Cast straight to unsigned, -1 would fill ten bytes.
    void zigzag(std::int64_t v) { varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63)); }
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) byte(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void u64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) byte(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // Writes the bit pattern rather than a rounded number, which is what lets playback repeat the
    // fight exactly.
    void f32(float v) { u32(floatBits(v)); }
    void string(const std::string& s) {
        varint(s.size());
        m_out.insert(m_out.end(), s.begin(), s.end());
    }
    // Not const, so that encode can hash the bytes written so far and finally move the vector out.
    std::vector<std::uint8_t>& bytes() { return m_out; }

private:
    std::vector<std::uint8_t> m_out;
};

/// Reads with bounds: the first fault sticks and every later read gives zeros.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : m_in(bytes) {}
    // The error text doubles as the fault flag, so fail must be given a non-empty reason.
    bool ok() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }
    // Keeps the first reason. A value read after a fault is zero or half filled and may fail a
    // range check of its own; that later message must not hide the real cause.
    void fail(const std::string& why) {
        if (m_error.empty()) m_error = why;
    }
    bool atEnd() const { return m_at == m_in.size(); }
    std::uint8_t byte() {
        if (!ok()) return 0;
        if (m_at >= m_in.size()) {
            fail("the file is truncated");
            return 0;
        }
        return m_in[m_at++];
    }
    std::uint64_t varint() {
        std::uint64_t v = 0;
        // The tenth byte lands at shift 63, where one bit of room is left. A value above 1 there
        // would overflow 64 bits or ask for an eleventh byte, so it leaves the loop and counts as
        // malformed.
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t b = byte();
            if (!ok()) return 0;
            if (shift == 63 && b > 1) break;
            v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        fail("a number in the file is malformed");
        return 0;
    }
    /// A varint at most `limit`; `what` names it in the error.
    std::uint64_t count(std::uint64_t limit, const char* what) {
        const std::uint64_t v = varint();
        if (ok() && v > limit) fail(std::string("the file claims too many ") + what + " (" + std::to_string(v) + ")");
        // Gives 0 after a fault, so a loop or an allocation sized by the result does nothing.
        return ok() ? v : 0;
    }
    /// A varint naming one of `limit + 1` things; `what` names it in the error.
    std::uint64_t index(std::uint64_t limit, const char* what) {
        // The limit itself is accepted: index(14, ...) takes 0 to 14. A caller with a count of
        // things passes count - 1.
        const std::uint64_t v = varint();
        if (ok() && v > limit) fail(std::string(what) + " " + std::to_string(v) + " is out of range");
        return ok() ? v : 0;
    }
    std::int64_t zigzag() {
        const std::uint64_t v = varint();
        // Undoes the Writer's fold: 65535 gives 32767 ^ -1 = -32768, and 4 gives 2 ^ 0 = 2.
        return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
    }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(byte()) << (8 * i);
        return v;
    }
    std::uint64_t u64() {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(byte()) << (8 * i);
        return v;
    }
    float f32() { return floatFromBits(u32()); }
    std::string string(std::size_t limit, const char* what) {
        const std::uint64_t n = count(limit, what);
        if (!ok()) return {};
        // Compares with what is left instead of adding n to m_at, so the sum cannot overflow. It
        // has to come before the copy, which reads n bytes straight from the input.
        if (n > m_in.size() - m_at) {
            fail("the file is truncated");
            return {};
        }
        std::string s(reinterpret_cast<const char*>(m_in.data() + m_at), n);
        m_at += n;
        return s;
    }

private:
    std::span<const std::uint8_t> m_in;
    std::size_t m_at = 0;
    std::string m_error;
};

// Writes the head byte and then just the fields its kind uses; the others come back as
// InputEvent's defaults. readEvent must take the same fields in the same order, as no length is
// stored that would let it skip an event.
void writeEvent(Writer& w, const InputEvent& e) {
    std::uint8_t head = static_cast<std::uint8_t>(e.kind);
    if (e.inFrameWork) head |= kInFrameWork;
    if (e.over) head |= kOver;
    if (e.down) head |= kDown;
    w.byte(head);
    switch (e.kind) {
        case InputEvent::Kind::PointerDown:
        case InputEvent::Kind::PointerMove:
        case InputEvent::Kind::PointerUp:
            w.varint(e.pointer);
            // Shifted by one so that -1, a press on nothing, becomes 0 and fits an unsigned
            // varint; readEvent subtracts the one again.
            w.varint(static_cast<std::uint64_t>(e.name + 1));
            w.f32(e.x);
            w.f32(e.y);
            break;
        case InputEvent::Kind::Key:
            // Unshifted, unlike a pointer's name: a key has no "nothing" case, so its name must be
            // a real index into Replay::names.
            w.varint(static_cast<std::uint64_t>(e.name));
            break;
        case InputEvent::Kind::PadButton:
        case InputEvent::Kind::Device:
            w.varint(e.code);
            break;
        case InputEvent::Kind::PadAxis:
            w.varint(e.code);
            w.zigzag(e.value);
            break;
    }
}

bool finite(float v) { return std::isfinite(v); }

// Copies the bits with memcpy, since reading a double through an integer pointer would be
// undefined behaviour.
std::uint64_t doubleBits(double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
}

double doubleFromBits(std::uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// Reads one event and checks it against the ranges playback relies on. `names` is the size of the
// name table, which therefore has to be read before the first event. After a fault the returned
// event is meaningless and the caller must look at r.ok().
InputEvent readEvent(Reader& r, std::size_t names) {
    InputEvent e;
    const std::uint8_t head = r.byte();
    const std::uint8_t kind = head & 7;
    // Three bits can hold 0 to 7 but the kinds end at Device, 6. The test comes before the cast,
    // so the switch below meets known kinds.
    if (kind > static_cast<std::uint8_t>(InputEvent::Kind::Device) || (head & 0xC0)) {
        r.fail("an input event has an unknown kind");
        return e;
    }
    e.kind = static_cast<InputEvent::Kind>(kind);
    e.inFrameWork = head & kInFrameWork;
    e.over = head & kOver;
    e.down = head & kDown;
    switch (e.kind) {
        case InputEvent::Kind::PointerDown:
        case InputEvent::Kind::PointerMove:
        case InputEvent::Kind::PointerUp: {
            e.pointer = static_cast<std::uint32_t>(r.index(kMaxPointers - 1, "finger"));
            // The limit is `names`, not names - 1, because of the shift by one: with 5 names, 0 to
            // 5 are accepted and become -1 to 4.
            const std::uint64_t name = r.index(names, "a pointer event's control");
            e.name = static_cast<std::int32_t>(name) - 1;
            e.x = r.f32();
            e.y = r.f32();
            if (r.ok() && (!finite(e.x) || !finite(e.y) || std::fabs(e.x) > 1e6f || std::fabs(e.y) > 1e6f))
                r.fail("a pointer event has a point out of range");
            // A press may land on nothing, but a move or a release has to name the control it
            // belongs to.
            if (r.ok() && e.name < 0 && e.kind != InputEvent::Kind::PointerDown)
                r.fail("a pointer event names no control");
            break;
        }
        case InputEvent::Kind::Key: {
            const std::uint64_t name = r.varint();
            // The comparison is >= here because key names are stored unshifted; with an empty name
            // table no key event is accepted.
            if (r.ok() && name >= names) r.fail("a key event's name " + std::to_string(name) + " is out of range");
            e.name = static_cast<std::int32_t>(name);
            break;
        }
        case InputEvent::Kind::PadButton:
            e.code = static_cast<std::uint32_t>(r.index(kPadButtons - 1, "controller button"));
            break;
        case InputEvent::Kind::Device:
            e.code = static_cast<std::uint32_t>(r.index(2, "device event"));
            break;
        case InputEvent::Kind::PadAxis: {
            e.code = static_cast<std::uint32_t>(r.index(1, "controller axis"));
            const std::int64_t v = r.zigzag();
            // The range of a signed 16-bit number. The check is made on the 64-bit value, before
            // the cast could cut it down to something that looks valid.
            if (r.ok() && (v < -32768 || v > 32767)) r.fail("a controller axis value is out of range");
            e.value = static_cast<std::int32_t>(v);
            break;
        }
    }
    return e;
}

}  // namespace

double Replay::duration() const {
    // Adds up in double, so that rounding does not build up over many thousands of float steps. No
    // frames give 0.
    double sum = 0.0;
    for (const Frame& f : frames) sum += f.dt;
    return sum;
}

// The frames' event ranges must follow each other without gaps and cover `events` exactly.
// firstEvent is not written: decode rebuilds it from the number of events read so far, and refuses
// a file whose total differs.
std::vector<std::uint8_t> encode(const Replay& replay) {
    Writer w;
    for (const std::uint8_t b : kMagic) w.byte(b);
    // The version comes straight after the magic, so decode can name an unsupported version before
    // it relies on anything else in the layout.
    w.varint(kFormatVersion);
    w.string(replay.gameVersion);
    w.u64(replay.seed);
    w.u64(doubleBits(replay.startTime));
    w.f32(replay.startAccumulator);
    w.string(replay.mode);
    w.varint(static_cast<std::uint64_t>(replay.fighter));
    w.varint(static_cast<std::uint64_t>(replay.opponent));
    w.varint(static_cast<std::uint64_t>(replay.background));
    w.string(replay.fightKey);
    w.varint(static_cast<std::uint64_t>(replay.difficulty));
    w.varint(static_cast<std::uint64_t>(replay.screenWidth));
    w.varint(static_cast<std::uint64_t>(replay.screenHeight));
    w.string(replay.winner);
    w.f32(replay.time);
    w.varint(replay.stored.size());
    for (const StoredValue& v : replay.stored) {
        w.string(v.key);
        // The type goes before the value because it tells the reader which of the three forms
        // follows.
        w.byte(static_cast<std::uint8_t>(v.type));
        if (v.type == StoredValue::Type::Int) w.zigzag(v.i);
        else if (v.type == StoredValue::Type::Float) w.f32(v.f);
        else w.string(v.s);
    }
    w.varint(replay.names.size());
    for (const std::string& name : replay.names) w.string(name);
    w.varint(replay.frames.size());
    w.varint(replay.events.size());
    // The step is written as its bits XOR the previous step's: a window's steps differ in low bits only.
    std::uint32_t step = 0;
    std::uint64_t idle = 0;
    // Writes the pending idle frames as one run: 3 frames give 3 << 2 | 0 = 12, a single byte.
    // With nothing pending it writes nothing, as decode refuses a run of length 0.
    const auto flushIdle = [&] {
        if (idle) w.varint(idle << 2 | kIdleFrames);
        idle = 0;
    };
    for (const Frame& f : replay.frames) {
        const std::uint32_t bits = floatBits(f.dt);
        // Compares bits, not floats, so that a step differing in its last bit is kept. Going from
        // 3C888889 to 3C88888A writes the XOR, 3, in one byte where the whole pattern would take
        // five.
        if (bits != step) {
            // The waiting idle frames were counted under the old step and must be written before
            // the new one takes effect.
            flushIdle();
            w.varint(kStep);
            w.varint(bits ^ step);
            step = bits;
        }
        if (f.eventCount == 0) {
            ++idle;
            continue;
        }
        flushIdle();
        // A frame with events gets its own run, whose count is the number of events: 2 events give
        // 2 << 2 | 2 = 10. The events follow directly.
        w.varint(static_cast<std::uint64_t>(f.eventCount) << 2 | kFrameWithEvents);
        for (std::uint32_t i = 0; i < f.eventCount; ++i) writeEvent(w, replay.events[f.firstEvent + i]);
    }
    // The last idle frames have no later frame to push them out.
    flushIdle();
    // The hash is taken before its own four bytes are appended, so it covers everything from the
    // magic to the last frame.
    w.u32(fnv1a(w.bytes()));
    return std::move(w.bytes());
}

std::optional<Replay> decode(std::span<const std::uint8_t> bytes, std::string* error) {
    const auto refuse = [&](const std::string& why) -> std::optional<Replay> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (bytes.size() > kMaxFileBytes) return refuse("the file is larger than " + std::to_string(kMaxFileBytes) + " bytes");
    // The size is tested first because the comparison reads four bytes from the start of the
    // input.
    if (bytes.size() < sizeof kMagic || !std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin()))
        return refuse("not a replay file (no replay header)");
    Reader r(bytes.subspan(sizeof kMagic));
    Replay replay;
    replay.formatVersion = static_cast<std::uint32_t>(r.varint());
    if (r.ok() && replay.formatVersion != kFormatVersion)
        return refuse("replay format version " + std::to_string(replay.formatVersion) +
                      " is not supported (this build reads version " + std::to_string(kFormatVersion) + ")");
    // Guarantees room for the magic and the checksum; without it the subtraction below could wrap
    // round for a very short input.
    if (bytes.size() < sizeof kMagic + 4) return refuse("the file is truncated");
    const std::span<const std::uint8_t> body = bytes.first(bytes.size() - 4);
    const std::span<const std::uint8_t> sum = bytes.last(4);
    const std::uint32_t stored = static_cast<std::uint32_t>(sum[0]) | static_cast<std::uint32_t>(sum[1]) << 8 |
                                 static_cast<std::uint32_t>(sum[2]) << 16 | static_cast<std::uint32_t>(sum[3]) << 24;
    if (fnv1a(body) != stored) return refuse("the file is damaged or truncated (its checksum does not match)");
    // Starts again on the body alone, so that a field cannot run into the checksum and atEnd means
    // the end of the frames. The next read steps over the version, which was checked above.
    r = Reader(body.subspan(sizeof kMagic));
    r.varint();

    replay.gameVersion = r.string(kMaxShortString, "bytes in the game version");
    replay.seed = r.u64();
    replay.startTime = doubleFromBits(r.u64());
    replay.startAccumulator = r.f32();
    // Written as the negation of what is allowed, so NaN is refused as well. r.ok() guards the
    // test because a failed read leaves zeros behind.
    if (r.ok() && !(std::isfinite(replay.startTime) && replay.startTime >= 0.0 && replay.startTime < 1e9))
        r.fail("the replay's start time is out of range");
    if (r.ok() && !(finite(replay.startAccumulator) && replay.startAccumulator >= 0.0f && replay.startAccumulator < 1.0f))
        r.fail("the replay's physics phase is out of range");
    replay.mode = r.string(kMaxShortString, "bytes in the mode");
    replay.fighter = static_cast<int>(r.index(kMaxFighter, "fighter"));
    replay.opponent = static_cast<int>(r.index(kMaxFighter, "opponent"));
    replay.background = static_cast<int>(r.index(kMaxBackground, "arena"));
    replay.fightKey = r.string(kMaxShortString, "bytes in the fight key");
    replay.difficulty = static_cast<int>(r.index(2, "difficulty"));
    replay.screenWidth = static_cast<int>(r.index(kMaxScreenSide, "screen width"));
    replay.screenHeight = static_cast<int>(r.index(kMaxScreenSide, "screen height"));
    if (r.ok() && (replay.screenWidth < 1 || replay.screenHeight < 1)) r.fail("the replay's screen has no size");
    replay.winner = r.string(kMaxShortString, "bytes in the winner");
    replay.time = r.f32();
    if (r.ok() && replay.mode != "Arcade" && replay.mode != "Normal") r.fail("the replay's mode is unknown");
    if (r.ok() && replay.winner != "player" && replay.winner != "ai") r.fail("the replay has no winner");
    if (r.ok() && !(finite(replay.time) && replay.time >= 0.0f)) r.fail("the replay's match time is out of range");

    const std::uint64_t storedCount = r.count(kMaxStored, "stored values");
    for (std::uint64_t i = 0; i < storedCount && r.ok(); ++i) {
        StoredValue v;
        v.key = r.string(kMaxShortString, "bytes in a stored key");
        const std::uint8_t type = r.byte();
        // The loop goes on after this fault, but the string read below returns empty at once and
        // the loop condition then ends it.
        if (type > 2) r.fail("a stored value has an unknown type");
        v.type = static_cast<StoredValue::Type>(type);
        if (v.type == StoredValue::Type::Int) {
            v.i = r.zigzag();
            // Kept as 64 bits in memory, yet held to the range of a 32-bit integer.
            if (v.i < INT32_MIN || v.i > INT32_MAX) r.fail("a stored number is out of range");
        } else if (v.type == StoredValue::Type::Float) {
            v.f = r.f32();
            if (!finite(v.f)) r.fail("a stored number is out of range");
        } else {
            v.s = r.string(kMaxStoredString, "bytes in a stored value");
        }
        replay.stored.push_back(std::move(v));
    }
    const std::uint64_t nameCount = r.count(kMaxNames, "names");
    for (std::uint64_t i = 0; i < nameCount && r.ok(); ++i)
        replay.names.push_back(r.string(kMaxShortString, "bytes in a name"));
    const std::uint64_t frameCount = r.count(kMaxFrames, "frames");
    const std::uint64_t eventCount = r.count(kMaxEvents, "input events");
    // What the rest of the file could hold at most: a frame takes a bit, an event at least two bytes.
    if (r.ok() && eventCount > body.size()) r.fail("the file claims more input events than it holds");
    // Faults so far end here, before memory is reserved from the counts the file claims. Events
    // are bounded by the body's size and frames by kMaxFrames, since one short idle run can stand
    // for thousands of frames.
    if (!r.ok()) return refuse(r.error());
    replay.frames.reserve(static_cast<std::size_t>(frameCount));
    replay.events.reserve(static_cast<std::size_t>(eventCount));

    std::uint32_t step = 0;
    bool stepSet = false;
    // Rebuilds the frames run by run. A step run adds no frame but uses up bytes, so the loop ends
    // either at frameCount or with a truncation fault.
    while (r.ok() && replay.frames.size() < frameCount) {
        const std::uint64_t run = r.varint();
        const std::uint64_t n = run >> 2;
        switch (run & 3) {
            case kIdleFrames:
                // Measured against the frames still missing, so a run cannot push the list past
                // the count in the header. Inside the switch, break leads back to the loop
                // condition, which sees the fault.
                if (n == 0 || n > frameCount - replay.frames.size()) {
                    r.fail("a run of frames is out of range");
                    break;
                }
                if (!stepSet) r.fail("a frame comes before its time step");
                for (std::uint64_t i = 0; i < n && r.ok(); ++i)
                    replay.frames.push_back({floatFromBits(step), static_cast<std::uint32_t>(replay.events.size()), 0});
                break;
            case kStep: {
                if (n != 0) {
                    r.fail("a time step is malformed");
                    break;
                }
                const std::uint64_t x = r.varint();
                if (x > UINT32_MAX) r.fail("a time step is malformed");
                // The same running XOR as in encode, starting from 0: the first step run carries
                // the whole bit pattern and later ones carry the bits that changed.
                step ^= static_cast<std::uint32_t>(x);
                const float dt = floatFromBits(step);
                if (r.ok() && !(finite(dt) && dt >= 0.0f && dt <= kMaxStep)) r.fail("a time step is out of range");
                stepSet = true;
                break;
            }
            case kFrameWithEvents: {
                if (!stepSet) r.fail("a frame comes before its time step");
                if (n == 0 || n > eventCount - replay.events.size()) {
                    r.fail("a frame claims more input events than the file");
                    break;
                }
                // firstEvent has to be taken before the events are appended. The cast of n loses
                // nothing, as n was just checked against a total of at most kMaxEvents.
                Frame f{floatFromBits(step), static_cast<std::uint32_t>(replay.events.size()),
                        static_cast<std::uint32_t>(n)};
                for (std::uint64_t i = 0; i < n && r.ok(); ++i) replay.events.push_back(readEvent(r, replay.names.size()));
                replay.frames.push_back(f);
                break;
            }
            default:
                r.fail("the frames are malformed");
        }
    }
    // Too many events are already stopped run by run, so a shortfall is what remains to be caught.
    if (r.ok() && replay.events.size() != eventCount) r.fail("the file holds fewer input events than it claims");
    if (r.ok() && !r.atEnd()) r.fail("the file has bytes after its frames");
    if (!r.ok()) return refuse(r.error());
    return replay;
}

// Checks type and size before opening, so a directory, a device or an oversized file is turned
// away before a buffer is allocated. A symbolic link is followed and judged by its target.
std::optional<Replay> readFile(const std::string& path, std::string* error) {
    namespace fs = std::filesystem;
    const auto refuse = [&](const std::string& why) -> std::optional<Replay> {
        // Each reason is worded to continue this sentence, so it starts with a verb; decode's full
        // sentence is therefore attached after "is refused: ".
        if (error) *error = "the replay file '" + path + "' " + why;
        return std::nullopt;
    };
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) return refuse("does not exist");
    if (!fs::is_regular_file(status)) return refuse("is not a regular file");
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return refuse("cannot be read");
    if (size > kMaxFileBytes) return refuse("is larger than " + std::to_string(kMaxFileBytes) + " bytes");
    std::ifstream in(path, std::ios::binary);
    if (!in) return refuse("cannot be read");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank after its size was taken gives fewer bytes than asked for, and is
    // reported here rather than as a checksum error.
    if (static_cast<std::size_t>(in.gcount()) != bytes.size()) return refuse("cannot be read whole");
    std::string why;
    std::optional<Replay> replay = decode(bytes, &why);
    if (!replay) return refuse("is refused: " + why);
    return replay;
}

bool writeFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string* error) {
    // Placed beside the target so that the rename stays within one directory. Until it succeeds,
    // an earlier file at `path` keeps its content.
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Pushes buffered bytes out so that a full disk shows in the stream's state now. The same
        // test catches a failed open, since writing to an unopened stream sets its error state.
        out.flush();
        if (!out) {
            std::remove(temporary.c_str());
            if (error) *error = "cannot write the replay file '" + path + "'";
            return false;
        }
    }
    // The block above has ended, so the stream is closed by now; Windows may refuse to rename a
    // file that is still open.
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::remove(temporary.c_str());
        if (error) *error = "cannot write the replay file '" + path + "': " + ec.message();
        return false;
    }
    return true;
}

}  // namespace replay
