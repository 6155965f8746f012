#pragma once

#include <cstdint>
#include <string>

#include "engine/Math.h"

namespace engine {

struct Pixmap;
struct Pcm;

/// Pictures and sounds the game makes the same way every run, kept between runs in a folder of the data
/// directory (on a web page that folder is copied to its durable storage like the settings). Each entry is
/// one file named after its key, holding the content version it was made by, its key, its length and a
/// checksum: an entry of another version, a damaged, cut short or foreign file is taken as missing (and
/// removed), so the caller makes the content again and keeps it anew. Entries are written whole to a temporary
/// file and renamed into place, so a run stopped mid-write leaves no partial entry. Off until open(); a
/// folder that cannot be written leaves it off for good, with one log line. The folder is kept under a size
/// limit: entries of sizes or versions no longer drawn would otherwise pile up for good. Thread-safe.
class ContentCache {
public:
    /// The folder's size limit unless open() is given another (a whole walk through the game keeps about
    /// 90 MB).
    static constexpr std::uint64_t kDefaultLimitBytes = 256ull << 20;

    /// Keeps entries under `directory` (created when missing) for content of `version` (anything that
    /// changes whenever what is kept would: the build's content version). When the folder holds more than
    /// `limitBytes`, the entries used longest ago go until it holds at most three quarters of it.
    static void open(const std::string& directory, const std::string& version,
                     std::uint64_t limitBytes = kDefaultLimitBytes);
    /// Turns the cache off (tests; the end of a run).
    static void close();
    static bool on();

    /// The picture kept under `key` and the pivot it was kept with; false when there is none usable.
    static bool loadPixmap(const std::string& key, Pixmap& pixels, Vec2& pivot);
    /// The same for a picture known to be `width` x `height`, read straight into `pixels` (width * height * 4
    /// bytes, rows one after the other: a locked texture's memory), which holds nothing usable after a false.
    static bool readPixmapInto(const std::string& key, int width, int height, std::uint8_t* pixels);
    static void savePixmap(const std::string& key, const Pixmap& pixels, Vec2 pivot);
    /// The sound kept under `key`; false when there is none usable.
    static bool loadPcm(const std::string& key, Pcm& pcm);
    static void savePcm(const std::string& key, const Pcm& pcm);

    /// The file that holds `key`'s entry (tests damage it); "" while off.
    static std::string pathOf(const std::string& key);
    /// Entries read and written (and found unusable) since the process started (tests, benchmarks).
    static long long hits();
    static long long writes();
    static long long rejected();
};

}  // namespace engine
