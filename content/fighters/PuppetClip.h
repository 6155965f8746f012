#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "content/fighters/Pose.h"
#include "engine/Animator.h"

namespace content {

enum class ClipEase { Linear, Step, EaseIn, EaseOut, EaseInOut };

/// A key of one channel; `ease` shapes the way to the next key.
struct ClipKey {
    float t = 0.0f;
    float value = 0.0f;
    ClipEase ease = ClipEase::Linear;
};

struct ClipChannel {
    std::string channel;
    std::vector<ClipKey> keys;  ///< sorted by t
    /// Value at time t (held before the first and after the last key).
    float sample(float t) const;
};

/// An operation called by name when playback passes `t`; `argument` empty means none.
struct ClipEvent {
    float t = 0.0f;
    std::string operation;
    std::string argument;
};

/// A keyframed puppet animation with its events.
struct PuppetClip {
    std::string name;
    float length = 1.0f;
    bool loop = false;
    std::vector<ClipChannel> channels;
    std::vector<ClipEvent> events;  ///< sorted by t

    /// The pose at time t (wrapped when looping, held at the end otherwise).
    Pose sample(float t) const;
    /// Time of the first event calling `operation`; negative when there is none.
    float eventTime(std::string_view operation) const;
};

/// Clip names of the shared fighter animation set.
namespace clipname {
inline constexpr std::string_view kIdle = "Idle";
inline constexpr std::string_view kWalk = "Walk";
inline constexpr std::string_view kJump = "Jump";
inline constexpr std::string_view kFistAttack = "FistAttack";
inline constexpr std::string_view kLegKick = "LegKick";
inline constexpr std::string_view kThrow = "Throw";
inline constexpr std::string_view kBlock = "Block";
inline constexpr std::string_view kHit = "Hit";
inline constexpr std::string_view kLowKick = "LowKick";
inline constexpr std::string_view kDie = "Die";
}  // namespace clipname

/// The shared animation set every fighter plays (built once).
const std::vector<PuppetClip>& fighterClips();
/// A clip of the set by name; null when there is none.
const PuppetClip* findFighterClip(std::string_view name);

/// The same clip in the engine animator's form (channels, keys, eases and events carried over).
engine::AnimClip toEngineClip(const PuppetClip& clip);

}  // namespace content
