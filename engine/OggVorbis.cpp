/*
 * Reads Ogg Vorbis files held in memory through stb_vorbis. probe() and decode() both go through
 * open(), which checks the bytes, starts the decoder and fills in the rate, channels and length.
 * decode() then pulls the samples in blocks until that length is reached. A Decoder on the stack
 * closes the library's handle on each way out.
 */
#include "engine/OggVorbis.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

// The single-file decoder (Debian's libstb-dev), compiled here; its own warnings are not ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpragmas"
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wunused-variable"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunknown-warning-option"
#define STB_VORBIS_NO_STDIO
#include <stb/stb_vorbis.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {

struct Decoder {
    stb_vorbis* v = nullptr;
    ~Decoder() {
        if (v) stb_vorbis_close(v);
    }
};

bool open(const std::vector<unsigned char>& bytes, Decoder& d, OggVorbis::Info& info, std::string& error) {
    // The library takes the length as an int, so a larger buffer is turned away before the cast.
    if (!OggVorbis::looksLike(bytes) || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        error = "not an Ogg file";
        return false;
    }
    int code = 0;
    // The decoder reads straight from this memory, so `bytes` must stay unchanged until `d` is
    // gone.
    d.v = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &code, nullptr);
    if (!d.v) {
        error = "damaged Ogg Vorbis headers (decoder error " + std::to_string(code) + ")";
        return false;
    }
    const stb_vorbis_info vi = stb_vorbis_get_info(d.v);
    info.sampleRate = static_cast<int>(vi.sample_rate);
    info.channels = vi.channels;
    if (info.sampleRate <= 0 || info.channels <= 0) {
        error = "unusable sample rate or channel count";
        return false;
    }
    // Counted per channel; 0 means that the length could not be found.
    const unsigned int frames = stb_vorbis_stream_length_in_samples(d.v);
    if (frames == 0) {
        error = "no audio pages";
        return false;
    }
    info.frames = frames;
    return true;
}

}  // namespace

bool OggVorbis::looksLike(const std::vector<unsigned char>& bytes) {
    return bytes.size() >= 4 && bytes[0] == 'O' && bytes[1] == 'g' && bytes[2] == 'g' && bytes[3] == 'S';
}

bool OggVorbis::probe(const std::vector<unsigned char>& bytes, Info& info, std::string& error) {
    Decoder d;
    info = {};
    return open(bytes, d, info, error);
}

bool OggVorbis::decode(const std::vector<unsigned char>& bytes, Info& info, std::vector<std::int16_t>& samples,
                       std::string& error) {
    Decoder d;
    info = {};
    if (!open(bytes, d, info, error)) return false;
    // Sized for the announced length up front, so the blocks below are written in place.
    samples.assign(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels), 0);
    std::size_t done = 0;  // frames
    while (done < static_cast<std::size_t>(info.frames)) {
        // At most 65536 frames are asked for at a time, which keeps the product with the channel
        // count within an int. 150000 frames are asked for as 65536, 65536 and 18928.
        const int want = static_cast<int>(
            std::min<std::size_t>(static_cast<std::size_t>(info.frames) - done, 1u << 16));
        const int got = stb_vorbis_get_samples_short_interleaved(
            d.v, info.channels, samples.data() + done * static_cast<std::size_t>(info.channels),
            want * info.channels);
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    // A file that stops early counts as a failure, yet the part that did decode stays with the
    // caller: `samples` is cut to it and `info.frames` gives its length.
    if (done != static_cast<std::size_t>(info.frames)) {
        error = "the audio ends after " + std::to_string(done) + " of " + std::to_string(info.frames) + " samples";
        samples.resize(done * static_cast<std::size_t>(info.channels));
        info.frames = static_cast<std::int64_t>(done);
        return false;
    }
    return true;
}

}  // namespace engine
