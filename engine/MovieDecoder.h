#pragma once

#include <cstdint>
#include <string>

#include "engine/Pcm.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace engine {

class FfmpegLibrary;

/// The desktop's movie decoder over FFmpeg: demuxes and decodes one movie file's pictures in order, one
/// picture ahead of the one shown, so pictures are decoded only as a clock passes them. Not for the web
/// build (the browser plays movies itself).
class MovieDecoder {
public:
    MovieDecoder();
    ~MovieDecoder();
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    /// Opens the file and decodes its first picture (FFmpeg's libraries are loaded by the first open).
    /// Returns false with a short reason in `error` (for a log line) when the libraries are missing, the
    /// file cannot be read, holds no video, or no picture of it decodes.
    bool open(const std::string& path, std::string& error);

    int width() const { return m_width; }
    int height() const { return m_height; }
    /// How long one picture lasts (1 / frame rate; 1/30 s when the file does not say).
    double frameDuration() const { return m_frameDuration; }
    /// When the current picture is due, seconds from the movie's start.
    double currentTime() const { return m_currentTime; }

    /// Makes the last picture due at `clock` (seconds) current, decoding only the pictures the clock passed;
    /// returns how many pictures it moved on. A decode error mid-file ends the pictures there.
    int advanceTo(double clock);
    /// Whether the last picture has been made current and the clock has passed its end.
    bool finished(double clock) const;

    /// A part of the picture, in its pixels.
    struct Area {
        int x, y, w, h;
    };
    /// Converts the `part` of the current picture to RGBA (bytes R, G, B, A; B, G, R, A when `bgra`, the
    /// order most windows keep) scaled to `w` x `h`, rows `pitch` bytes apart; only that part is read, so a
    /// cropped picture costs only what shows. The part's corner is moved back to the colour planes' grid
    /// where the format needs it.
    void convert(Area part, std::uint8_t* pixels, int pitch, int w, int h, bool bgra = false);

    /// The whole sound track of the file as 44100 Hz stereo S16 PCM; empty when the file has none, it
    /// cannot be decoded or FFmpeg's libraries are missing (the movie then plays silently).
    static Pcm decodeSound(const std::string& path);

private:
    bool decodeInto(AVFrame* frame, double& seconds);
    void close();

    const FfmpegLibrary* m_av = nullptr;  // loaded by the first open()
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_current = nullptr;
    AVFrame* m_next = nullptr;
    SwsContext* m_scaler = nullptr;
    int m_stream = -1;
    int m_width = 0;
    int m_height = 0;
    double m_frameDuration = 1.0 / 30.0;
    double m_timeBase = 0.0;
    std::int64_t m_startPts = 0;
    bool m_haveStart = false;
    double m_lastTime = -1.0;
    double m_currentTime = 0.0;
    double m_nextTime = 0.0;
    bool m_nextValid = false;
    bool m_draining = false;
};

}  // namespace engine
