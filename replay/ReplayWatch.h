#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// Plays the given fights in order on the watch screen (the real fight drawn, pause, 2x, leave; the
/// on-screen controls show the recorded presses), then loads `returnScene` ("" ends the run). Never writes
/// progress: each fight plays against a store of its own, and nothing is recorded meanwhile. Files that are
/// no replays are skipped with one log line each; with none left nothing happens. Called while watching,
/// it starts over with the new fights. The fight scene loads at the end of the frame.
void watchReplays(std::vector<std::vector<std::uint8_t>> files, const std::string& returnScene);

namespace replay {

/// Whether the watch screen plays now.
bool watching();
/// Ends watching at once without loading a scene (the run's shutdown, before the engine ends); the input
/// tap, the fight scene's builder and the player's store are given back.
void stopWatching();

/// Names on the watch screen (scripts and tests press them).
inline constexpr const char* kWatchCanvas = "watchCanvas";
inline constexpr const char* kWatchPause = "watchPauseBtn";
inline constexpr const char* kWatchSpeed = "watchSpeedBtn";
inline constexpr const char* kWatchLeave = "watchLeaveBtn";

}  // namespace replay
