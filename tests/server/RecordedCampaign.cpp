/*
 * Provides a campaign played by the real game, recording it only when no copy for this build is on
 * disk. get() tries load() on the kept folder, otherwise runs the recording script into a folder
 * of its own, renames that into place and loads again. The rename lets several test processes
 * share the kept folder without reading a half-written one. The outcome is held in statics, so one
 * process records at most once.
 */
#include "RecordedCampaign.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty vector, which load() takes as a failure.
std::vector<std::uint8_t> readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Needs the fighter, the score and nine non-empty replays. On false `c` may be partly filled; the
// list is cleared first because get() can load into the same object twice.
bool load(const fs::path& dir, RecordedCampaign& c) {
    std::ifstream fighter(dir / "fighter"), score(dir / "score");
    if (!(fighter >> c.fighter) || !(score >> c.score)) return false;
    c.replays.clear();
    for (int k = 1; k <= 9; ++k) {
        c.replays.push_back(readBytes(dir / ("fight" + std::to_string(k) + ".replay")));
        if (c.replays.back().empty()) return false;
    }
    return true;
}

}  // namespace

const RecordedCampaign* RecordedCampaign::get(std::string& why) {
    static std::unique_ptr<RecordedCampaign> campaign;
    static std::string failure;
    static bool tried = false;
    if (!tried) {
        tried = true;
        // One recording per build of the game: the folder is named after the game binary's time stamp.
        const fs::path game = ZANFRAY_BINARY, server = ZANFRAY_SERVER_BINARY;
        // A rebuilt game gets a new time stamp and so a new folder, which keeps replays of an
        // older binary from being used.
        const auto stamp = fs::last_write_time(game).time_since_epoch().count();
        const fs::path kept = game.parent_path() / "tests" / ("recorded-campaign-" + std::to_string(stamp));
        auto c = std::make_unique<RecordedCampaign>();
        if (!load(kept, *c)) {
            const fs::path fresh = kept.string() + ".part" + std::to_string(getpid());
            const std::string command = std::string("'") + ZANFRAY_SOURCE_DIR + "/tools/record_campaign.sh' '" +
                                        game.parent_path().string() + "' 3 '" + fresh.string() + "' >'" +
                                        fresh.string() + ".log' 2>&1";
            fs::create_directories(fresh);
            if (std::system(command.c_str()) != 0) {
                failure = "tools/record_campaign.sh failed (" + fresh.string() + ".log)";
                return nullptr;
            }
            std::error_code ec;
            fs::rename(fresh, kept, ec);  // another test process may have kept its own first
            // Renaming onto a filled folder fails, so this process drops its own copy and reads
            // the one already there.
            if (ec) fs::remove_all(fresh, ec);
            fs::remove(fresh.string() + ".log", ec);
        }
        // Reads from the kept folder in either case, so all processes of one build work on the
        // same recording.
        if (load(kept, *c))
            campaign = std::move(c);
        else
            failure = "the recorded campaign in " + kept.string() + " cannot be read";
    }
    why = failure;
    return campaign.get();
}
