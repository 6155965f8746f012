#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// A campaign the game's bot won: nine real replay files recorded by tools/record_campaign.sh with this
/// build's game, kept beside the build for the other test processes of the same build.
struct RecordedCampaign {
    int fighter = 0;
    std::int64_t score = 0;
    std::vector<std::vector<std::uint8_t>> replays;

    /// The campaign (recorded on first use); nullopt with `why` when it cannot be recorded.
    static const RecordedCampaign* get(std::string& why);
};
