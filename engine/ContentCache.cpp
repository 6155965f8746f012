#include "engine/ContentCache.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/DurableStorage.h"
#include "engine/Log.h"
#include "engine/Pcm.h"
#include "engine/Pixmap.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[8] = {'Z', 'F', 'C', 'A', 'C', 'H', 'E', '2'};  // 2: the four-lane checksum
constexpr std::uint32_t kPicture = 1;
constexpr std::uint32_t kSound = 2;
// Larger entries are refused rather than read (no picture or sound of the game comes near).
constexpr std::uint64_t kMaxPayload = 256ull << 20;

struct Header {
    char magic[8];
    std::uint64_t version;   // hash of the content version
    std::uint64_t key;       // hash of the key (a file renamed or a name clash is caught)
    std::uint32_t kind;      // kPicture or kSound
    std::uint32_t reserved;
    std::uint64_t metaSize;  // bytes of the fixed fields after the header
    std::uint64_t dataSize;  // bytes of pixels or samples after them
    std::uint64_t checksum;  // of the fields and the data
};

struct PictureMeta {
    std::int32_t width;
    std::int32_t height;
    float pivotX;
    float pivotY;
};

struct SoundMeta {
    std::int32_t rate;
    std::int32_t channels;
};

std::uint64_t hashBytes(const void* data, std::size_t size, std::uint64_t h = 1469598103934665603ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

std::uint64_t mixWord(std::uint64_t h, std::uint64_t word) {
    h = (h ^ word) * 0x100000001b3ull;
    return h ^ (h >> 29);
}

// A checksum fast enough for a picture of many megabytes (it is on the way to a start's first frame): four
// lanes of eight bytes a step side by side, since one lane's multiply chain was the bound, folded into one;
// then the tail eight bytes and one byte at a time.
std::uint64_t checksum(const void* data, std::size_t size, std::uint64_t h) {
    const auto* p = static_cast<const unsigned char*>(data);
    std::uint64_t lanes[4] = {h, h ^ 0x9e3779b97f4a7c15ull, h ^ 0xc2b2ae3d27d4eb4full, h ^ 0x165667b19e3779f9ull};
    std::size_t i = 0;
    for (; i + 32 <= size; i += 32)
        for (int k = 0; k < 4; ++k) {
            std::uint64_t word;
            std::memcpy(&word, p + i + 8 * k, 8);
            lanes[k] = mixWord(lanes[k], word);
        }
    for (const std::uint64_t lane : lanes) h = mixWord(h, lane);
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        h = mixWord(h, word);
    }
    return hashBytes(p + i, size - i, h);
}

struct State {
    std::mutex mutex;
    std::string directory;  // "" while off
    std::uint64_t version = 0;
    unsigned long long tempCounter = 0;
};

// Never destroyed: workers still making content while the process exits may reach it.
State& state() {
    static State* s = new State;
    return *s;
}

std::atomic<long long> g_hits{0};
std::atomic<long long> g_writes{0};
std::atomic<long long> g_rejected{0};

bool current(std::string& directory, std::uint64_t& version) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    directory = s.directory;
    version = s.version;
    return !directory.empty();
}

std::string fileName(const std::string& key) {
    std::string readable;
    for (char c : key) {
        if (readable.size() >= 40) break;
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-' || c == '_';
        readable += plain ? c : '_';
    }
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(hashBytes(key.data(), key.size())));
    return readable + "-" + hash + ".bin";
}

struct File {
    std::FILE* f = nullptr;
    explicit File(std::FILE* file) : f(file) {}
    ~File() {
        if (f) std::fclose(f);
    }
};

// Reads the entry's header and fields and checks what can be checked before the data; then `readData`
// fills the caller's buffer of header.dataSize bytes. A file that fails any check is removed.
template <class Meta, class ReadData>
bool readEntry(const std::string& key, std::uint32_t kind, Meta& meta, ReadData readData) {
    std::string directory;
    std::uint64_t version = 0;
    if (!current(directory, version)) return false;
    const std::string path = directory + "/" + fileName(key);
    bool ok = false;
    {
        File file(std::fopen(path.c_str(), "rb"));
        if (!file.f) return false;  // not made yet
        Header h{};
        if (std::fread(&h, sizeof h, 1, file.f) == 1 && std::memcmp(h.magic, kMagic, sizeof kMagic) == 0 &&
            h.version == version && h.key == hashBytes(key.data(), key.size()) && h.kind == kind &&
            h.metaSize == sizeof(Meta) && h.dataSize <= kMaxPayload && std::fread(&meta, sizeof meta, 1, file.f) == 1) {
            std::uint8_t* data = readData(meta, h.dataSize);
            if (data && (h.dataSize == 0 || std::fread(data, h.dataSize, 1, file.f) == 1) &&
                std::fgetc(file.f) == EOF) {
                const std::uint64_t sum = checksum(data, h.dataSize, checksum(&meta, sizeof meta, version));
                ok = sum == h.checksum;
            }
        }
    }
    if (ok) {
        ++g_hits;
#ifndef __EMSCRIPTEN__
        // Marks it used for the size limit. Not on a web page: the copy to durable storage would take a
        // touched entry for a changed one and write it all again.
        std::error_code touched;
        fs::last_write_time(path, fs::file_time_type::clock::now(), touched);
#endif
        return true;
    }
    ++g_rejected;
    std::error_code ec;
    fs::remove(path, ec);  // made again and kept anew by the caller
    return false;
}

template <class Meta>
void writeEntry(const std::string& key, std::uint32_t kind, const Meta& meta, const void* data, std::size_t size) {
    std::string directory;
    std::uint64_t version = 0;
    if (!current(directory, version) || size > kMaxPayload) return;
    const std::string path = directory + "/" + fileName(key);
    std::string temp;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        temp = path + ".part" + std::to_string(++s.tempCounter);
    }
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.version = version;
    h.key = hashBytes(key.data(), key.size());
    h.kind = kind;
    h.metaSize = sizeof(Meta);
    h.dataSize = size;
    h.checksum = checksum(data, size, checksum(&meta, sizeof meta, version));
    bool written = false;
    {
        File file(std::fopen(temp.c_str(), "wb"));
        if (file.f)
            written = std::fwrite(&h, sizeof h, 1, file.f) == 1 && std::fwrite(&meta, sizeof meta, 1, file.f) == 1 &&
                      (size == 0 || std::fwrite(data, size, 1, file.f) == 1);
        if (file.f && std::fclose(std::exchange(file.f, nullptr)) != 0) written = false;
    }
    std::error_code ec;
    if (written) fs::rename(temp, path, ec);
    if (!written || ec) {
        fs::remove(temp, ec);
        debugLogOnce("content-cache-write", "cannot keep made content in '" + directory +
                                                "'; it is made again at the next start");
        return;
    }
    ++g_writes;
    DurableStorage::cacheWritten();
}

}  // namespace

void ContentCache::open(const std::string& directory, const std::string& version, std::uint64_t limitBytes) {
    std::error_code ec;
    fs::create_directories(directory, ec);
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (directory.empty() || !fs::is_directory(directory, ec)) {
        debugLog("cannot keep made content in '" + logValue(directory) + "'; it is made at every start");
        s.directory.clear();
        return;
    }
    s.directory = directory;
    s.version = hashBytes(version.data(), version.size());
    // Temporary files of a run that stopped mid-write are never read; they go.
    struct Kept {
        fs::path path;
        fs::file_time_type used;
        std::uint64_t size;
    };
    std::vector<Kept> kept;
    std::uint64_t total = 0;
    for (const auto& entry : fs::directory_iterator(directory, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".bin.part") != std::string::npos) {
            fs::remove(entry.path(), ec);
            continue;
        }
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".bin") != 0) continue;
        std::error_code statError;
        const std::uint64_t size = entry.file_size(statError);
        const fs::file_time_type used = entry.last_write_time(statError);
        if (statError) continue;
        kept.push_back({entry.path(), used, size});
        total += size;
    }
    if (total <= limitBytes) return;
    // Oldest use first (a read marks an entry used, where that is cheap); down to three quarters, so the
    // next starts do not each trim again.
    std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.used < b.used; });
    const std::uint64_t before = total;
    std::size_t removed = 0;
    for (const Kept& k : kept) {
        if (total <= limitBytes / 4 * 3) break;
        if (fs::remove(k.path, ec)) {
            total -= k.size;
            ++removed;
        }
    }
    debugLog("the content cache held " + std::to_string(before >> 20) + " MB, over its " +
             std::to_string(limitBytes >> 20) + " MB; " + std::to_string(removed) +
             " entries used longest ago were removed");
    DurableStorage::cacheWritten();
}

void ContentCache::close() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.directory.clear();
}

bool ContentCache::on() {
    std::string directory;
    std::uint64_t version = 0;
    return current(directory, version);
}

bool ContentCache::loadPixmap(const std::string& key, Pixmap& pixels, Vec2& pivot) {
    PictureMeta meta{};
    Pixmap read;
    const bool ok = readEntry(key, kPicture, meta, [&](const PictureMeta& m, std::uint64_t size) -> std::uint8_t* {
        if (m.width < 0 || m.height < 0 || static_cast<std::uint64_t>(m.width) * static_cast<std::uint64_t>(m.height) * 4 != size)
            return nullptr;
        read = Pixmap(m.width, m.height);
        return read.rgba.data();
    });
    if (!ok) return false;
    pixels = std::move(read);
    pivot = {meta.pivotX, meta.pivotY};
    return true;
}

bool ContentCache::readPixmapInto(const std::string& key, int width, int height, std::uint8_t* pixels) {
    PictureMeta meta{};
    return readEntry(key, kPicture, meta, [&](const PictureMeta& m, std::uint64_t size) -> std::uint8_t* {
        const bool fits = m.width == width && m.height == height && width >= 0 && height >= 0 &&
                          static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4 == size;
        return fits ? pixels : nullptr;
    });
}

void ContentCache::savePixmap(const std::string& key, const Pixmap& pixels, Vec2 pivot) {
    if (pixels.rgba.size() != static_cast<std::size_t>(std::max(pixels.width, 0)) * std::max(pixels.height, 0) * 4)
        return;
    const PictureMeta meta{pixels.width, pixels.height, pivot.x, pivot.y};
    writeEntry(key, kPicture, meta, pixels.rgba.data(), pixels.rgba.size());
}

bool ContentCache::loadPcm(const std::string& key, Pcm& pcm) {
    SoundMeta meta{};
    Pcm read;
    const bool ok = readEntry(key, kSound, meta, [&](const SoundMeta& m, std::uint64_t size) -> std::uint8_t* {
        if (m.rate != Pcm::kSampleRate || m.channels != Pcm::kChannels || size % (sizeof(std::int16_t) * Pcm::kChannels))
            return nullptr;
        read.samples.resize(size / sizeof(std::int16_t));
        return reinterpret_cast<std::uint8_t*>(read.samples.data());
    });
    if (!ok) return false;
    pcm = std::move(read);
    return true;
}

void ContentCache::savePcm(const std::string& key, const Pcm& pcm) {
    const SoundMeta meta{Pcm::kSampleRate, Pcm::kChannels};
    writeEntry(key, kSound, meta, pcm.samples.data(), pcm.samples.size() * sizeof(std::int16_t));
}

std::string ContentCache::pathOf(const std::string& key) {
    std::string directory;
    std::uint64_t version = 0;
    if (!current(directory, version)) return {};
    return directory + "/" + fileName(key);
}

long long ContentCache::hits() { return g_hits; }
long long ContentCache::writes() { return g_writes; }
long long ContentCache::rejected() { return g_rejected; }

}  // namespace engine
