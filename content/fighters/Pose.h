#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

namespace content {

/// A puppet pose: named float channels (see PoseChannels.h); a missing channel reads as its rest value.
struct Pose {
    std::map<std::string, float, std::less<>> values;

    /// The channel's value, or `fallback` when the pose does not set it.
    float get(std::string_view channel, float fallback = 0.0f) const {
        auto it = values.find(channel);
        return it == values.end() ? fallback : it->second;
    }
    Pose& set(std::string_view channel, float v) {
        values[std::string(channel)] = v;
        return *this;
    }
    /// A pose from an animator's blended channels.
    static Pose fromMap(const std::unordered_map<std::string, float>& m) {
        Pose p;
        for (const auto& [k, v] : m) p.values[k] = v;
        return p;
    }
};

/// Rest value of a channel: only "ground" rests at 1, everything else at 0.
inline float restValue(std::string_view channel) { return channel == "ground" ? 1.0f : 0.0f; }

}  // namespace content
