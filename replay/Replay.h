#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace replay {

/// The replay file's layout version this build writes and reads.
constexpr std::uint32_t kFormatVersion = 2;
/// The screen sizes a replay may name (pixels a side).
constexpr int kMaxScreenSide = 16384;
/// Files larger than this are refused before they are read.
constexpr std::size_t kMaxFileBytes = 8u << 20;
/// At most this many frames (over four hours at 60 a second) and input events in one replay.
constexpr std::uint32_t kMaxFrames = 1u << 20;
constexpr std::uint32_t kMaxEvents = 1u << 22;

/// A float's bits and back (what the file keeps, and how results are compared).
inline std::uint32_t floatBits(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}
inline float floatFromBits(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

/// One input that reached the game in a frame, as the engine's input tap saw it.
struct InputEvent {
    enum class Kind : std::uint8_t { PointerDown, PointerMove, PointerUp, Key, PadButton, PadAxis, Device };
    Kind kind = Kind::Key;
    /// Made by an object while the frame's objects ran (the autoplay bot), not at the frame's start: it is
    /// played back from the same place in the frame.
    bool inFrameWork = false;
    /// Pointers: the recording's own number for the finger (0, 1, ... in order of first use).
    std::uint32_t pointer = 0;
    /// Pointers: index in Replay::names of the control that got it, -1 for a press on nothing.
    /// Keys: index in Replay::names of the SDL key name.
    std::int32_t name = -1;
    /// Pointers: the point in half sizes of the control's rectangle (of the screen with no control).
    float x = 0.0f, y = 0.0f;
    /// Pointer releases: over the control that was pressed (a button clicks).
    bool over = false;
    /// Keys and pad buttons: went down (else up).
    bool down = false;
    /// Pad buttons: engine::PadButton as int; pad axes: 0 x, 1 y; device: engine::Device::Event as int
    /// (interrupted, covered, uncovered).
    std::uint32_t code = 0;
    /// Pad axes: SDL's raw stick value.
    std::int32_t value = 0;
};

/// One frame: its time step and its events (a range of Replay::events).
struct Frame {
    float dt = 0.0f;
    std::uint32_t firstEvent = 0;
    std::uint32_t eventCount = 0;
};

/// A stored value the fight's start-up reads (the choices, the tutorial, sound, the controls' layout...).
struct StoredValue {
    enum class Type : std::uint8_t { Int, Float, String };
    std::string key;
    Type type = Type::Int;
    std::int64_t i = 0;
    float f = 0.0f;
    std::string s;
};

/// One recorded fight: everything needed to play it again bit for bit.
struct Replay {
    std::uint32_t formatVersion = kFormatVersion;
    std::string gameVersion;
    /// The shared random generator's seed at the fight's start (the fight scene's build).
    std::uint64_t seed = 0;
    /// The game clock and the physics steps' phase at the fight's start: the match clock and the steps
    /// follow from them to the bit.
    double startTime = 0.0;
    float startAccumulator = 0.0f;
    std::string mode;          ///< "Arcade" or "Normal"
    int fighter = 0;           ///< the player's fighter index 0..14
    int opponent = 0;          ///< the computer's fighter index
    int background = 0;        ///< arena index
    std::string fightKey;      ///< "FightOne".."FightNine" in Arcade, "" otherwise
    int difficulty = 0;        ///< the computer's level as the match used it (0..2)
    /// The screen (pixels) the arena's side walls were placed for: the arena is as wide as the screen's
    /// shape, so playback places them for this size, not the window's.
    int screenWidth = 1280;
    int screenHeight = 720;
    /// The store as the fight's start-up read it: played back in a store of its own seeded with these.
    std::vector<StoredValue> stored;
    // the recorded result, as the original run ended:
    std::string winner;        ///< "player" or "ai"
    float time = 0.0f;         ///< the match time the game stored and showed (bit exact)
    /// Control and key names the events refer to.
    std::vector<std::string> names;
    std::vector<Frame> frames;
    std::vector<InputEvent> events;

    /// The recorded events of frame `index`.
    std::span<const InputEvent> eventsOf(std::size_t index) const {
        const Frame& f = frames[index];
        return {events.data() + f.firstEvent, f.eventCount};
    }
    /// The sum of the frames' time steps (the fight's length in game seconds).
    double duration() const;
};

/// Encodes a replay file (bytes): magic, version, header, stored values, names, then the frames as runs
/// (idle frames of an unchanged step take one or two bytes a run), and a checksum.
std::vector<std::uint8_t> encode(const Replay& replay);
/// Decodes and validates a replay file; nullopt with a one-line reason for damaged, truncated,
/// wrong-version or hostile input (never crashes, bounded memory).
std::optional<Replay> decode(std::span<const std::uint8_t> bytes, std::string* error);

/// Reads and decodes a replay file from disk: a regular file of at most kMaxFileBytes; nullopt with a
/// one-line reason (naming the file) otherwise.
std::optional<Replay> readFile(const std::string& path, std::string* error);
/// Writes the bytes to `path` whole (through a temporary file renamed over it); false with a reason.
bool writeFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string* error);

}  // namespace replay
