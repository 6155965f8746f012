#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Ogg Vorbis sound files (the voice lines): their length from the headers, and their samples.
class OggVorbis {
public:
    struct Info {
        int sampleRate = 0;
        int channels = 0;
        std::int64_t frames = 0;  // samples per channel
    };

    /// Whether the bytes begin like an Ogg file.
    static bool looksLike(const std::vector<unsigned char>& bytes);
    /// Reads the rate and channels from the identification header and the length from the last page's
    /// granule position, without decoding the audio; false with `error` set for a damaged file.
    static bool probe(const std::vector<unsigned char>& bytes, Info& info, std::string& error);
    /// Decodes the whole file to interleaved 16-bit samples; false with `error` set when it cannot.
    static bool decode(const std::vector<unsigned char>& bytes, Info& info, std::vector<std::int16_t>& samples,
                       std::string& error);
};

}  // namespace engine
