/*
 * Decodes a movie's pictures in order through FFmpeg and, apart from that, its sound track into
 * one PCM block. open() takes a demuxer and decoder over from a StreamReader and fills two frames,
 * the current picture and the one after it. advanceTo() swaps the two as the clock passes them and
 * refills the later one through decodeInto(), which also turns stream stamps into seconds that do
 * not go back. convert() scales the current picture into the caller's pixels. decodeSound() opens
 * the file again with its own reader, so it shares no state with a decoder that is showing
 * pictures.
 */
#ifndef __EMSCRIPTEN__

#include "engine/MovieDecoder.h"

#include "engine/FfmpegLibrary.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <utility>

namespace engine {

namespace {

std::string avError(const FfmpegLibrary& av, int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av.av_strerror(code, text, sizeof text);
    return text;
}

/// A demuxer and decoder for one stream of a file; frees everything it opened.
struct StreamReader {
    // Held by reference, so the library object must outlive the reader.
    const FfmpegLibrary& av;
    // Owned here until a caller takes it: whoever keeps format or codec must set the field to
    // null, or the destructor frees it under them.
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    int stream = -1;

    ~StreamReader() {
        // Both calls accept a pointer to null, so a reader whose open() stopped halfway is cleaned
        // up the same way.
        av.avcodec_free_context(&codec);
        av.avformat_close_input(&format);
    }

    bool open(const std::string& path, AVMediaType type, std::string& error) {
        int rc = av.avformat_open_input(&format, path.c_str(), nullptr, nullptr);
        if (rc < 0) {
            error = "not a movie it can read (" + avError(av, rc) + ")";
            return false;
        }
        // Some containers say little in their header; this reads ahead to learn the sizes and
        // formats the decoder needs. The packets read are kept and still come out of
        // av_read_frame().
        rc = av.avformat_find_stream_info(format, nullptr);
        if (rc < 0) {
            error = "its streams cannot be read (" + avError(av, rc) + ")";
            return false;
        }
        const AVCodec* decoder = nullptr;
        // The two -1 values ask for no particular stream and no related one. Because a decoder is
        // asked for too, streams without one are passed over.
        stream = av.av_find_best_stream(format, type, -1, -1, &decoder, 0);
        if (stream < 0 || !decoder) {
            error = type == AVMEDIA_TYPE_VIDEO ? "it holds no picture stream it can decode"
                                               : "it holds no sound stream it can decode";
            return false;
        }
        codec = av.avcodec_alloc_context3(decoder);
        // The container's parameters go into the context before avcodec_open2(), since many
        // decoders need the size or the extra header data to start.
        if (!codec || av.avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) < 0 ||
            (rc = av.avcodec_open2(codec, decoder, nullptr)) < 0) {
            error = "its decoder cannot start";
            return false;
        }
        return true;
    }
};

}  // namespace

MovieDecoder::MovieDecoder() = default;

MovieDecoder::~MovieDecoder() { close(); }

void MovieDecoder::close() {
    // Without the libraries nothing was allocated. m_av itself stays set, so a later open() uses
    // it again.
    if (!m_av) return;
    m_av->sws_freeContext(m_scaler);
    // sws_freeContext() takes the pointer by value, so it is cleared by hand; the other calls null
    // the pointer they are given. That makes a second close() harmless.
    m_scaler = nullptr;
    m_av->av_frame_free(&m_current);
    m_av->av_frame_free(&m_next);
    m_av->av_packet_free(&m_packet);
    m_av->avcodec_free_context(&m_codec);
    m_av->avformat_close_input(&m_format);
    m_nextValid = false;
}

bool MovieDecoder::open(const std::string& path, std::string& error) {
    close();
    if (!m_av) m_av = FfmpegLibrary::get(error);
    if (!m_av) return false;
    StreamReader reader{*m_av};
    if (!reader.open(path, AVMEDIA_TYPE_VIDEO, error)) return false;
    // Ownership moves out of the reader here; from now on close() frees both.
    m_format = std::exchange(reader.format, nullptr);
    m_codec = std::exchange(reader.codec, nullptr);
    m_stream = reader.stream;
    AVStream* stream = m_format->streams[m_stream];
    m_timeBase = av_q2d(stream->time_base);
    const AVRational rate = m_av->av_guess_frame_rate(m_format, stream, nullptr);
    // A rate with a zero part is unknown and would divide by zero when inverted. 25/1 becomes 0.04
    // s; 1000/1 would be 0.001 s and is raised to 1/240 s.
    if (rate.num > 0 && rate.den > 0) m_frameDuration = std::clamp(av_q2d(av_inv_q(rate)), 1.0 / 240.0, 1.0);
    m_packet = m_av->av_packet_alloc();
    m_current = m_av->av_frame_alloc();
    m_next = m_av->av_frame_alloc();
    m_draining = false;
    m_haveStart = false;
    // Below zero means that no picture has been timed yet; decodeInto() tests for it.
    m_lastTime = -1.0;
    if (!m_packet || !m_current || !m_next || !decodeInto(m_current, m_currentTime)) {
        error = "no picture of it decodes";
        close();
        return false;
    }
    m_width = m_current->width;
    m_height = m_current->height;
    if (m_width <= 0 || m_height <= 0) {
        error = "its pictures have no size";
        close();
        return false;
    }
    // Failure here is not an error: a movie of one picture is simply shown until its duration has
    // passed.
    m_nextValid = decodeInto(m_next, m_nextTime);
    return true;
}

// Asks the decoder for a picture first and feeds it a packet only when it wants more, because one
// packet may give no picture or several. `seconds` is written only on success.
bool MovieDecoder::decodeInto(AVFrame* frame, double& seconds) {
    if (!m_codec) return false;
    for (;;) {
        const int rc = m_av->avcodec_receive_frame(m_codec, frame);
        if (rc == 0) break;
        if (rc != AVERROR(EAGAIN)) return false;  // the end, or a picture that cannot be decoded
        // Once draining there is nothing left to feed, so asking for more input must end the loop.
        if (m_draining) return false;
        const int read = m_av->av_read_frame(m_format, m_packet);
        if (read < 0) {
            // End of the file (or a damaged tail): flush the pictures the decoder still holds.
            m_draining = true;
            // A null packet tells the decoder that no more input comes; it then hands out the
            // pictures it held back for reordering, and after them the end code.
            m_av->avcodec_send_packet(m_codec, nullptr);
            continue;
        }
        if (m_packet->stream_index == m_stream) {
            const int sent = m_av->avcodec_send_packet(m_codec, m_packet);
            // A damaged packet is skipped; the decoder resumes at the next one it can read.
            (void)sent;
        }
        // Packets of other streams are released as well, since the one packet is filled again on
        // the next read.
        m_av->av_packet_unref(m_packet);
    }
    const std::int64_t pts = frame->best_effort_timestamp;
    // A picture without a stamp follows the one before by one duration: after 0.40 s at 25
    // pictures a second it gets 0.44 s.
    if (pts == AV_NOPTS_VALUE) {
        seconds = m_lastTime < 0 ? 0.0 : m_lastTime + m_frameDuration;
    } else {
        if (!m_haveStart) {
            const std::int64_t start = m_format->streams[m_stream]->start_time;
            // Time zero is the earlier of the stream's start and the first picture, so the first
            // time is not negative. With start 0, a first stamp of 512 and a time base of 1/12800,
            // the first picture is due at 0.04 s.
            m_startPts = start == AV_NOPTS_VALUE ? pts : std::min(start, pts);
            m_haveStart = true;
        }
        seconds = static_cast<double>(pts - m_startPts) * m_timeBase;
    }
    // Pictures are shown in order; a stamp that goes back is shown right after the one before.
    if (seconds < m_lastTime) seconds = m_lastTime;
    m_lastTime = seconds;
    return true;
}

// Late pictures are decoded but passed over. With pictures every 0.04 s, a clock going from 0 to
// 0.1 passes those at 0.04 and 0.08, returns 2 and keeps the one at 0.12 as next.
int MovieDecoder::advanceTo(double clock) {
    constexpr double kSlack = 1e-6;  // sums of frame times land a hair before a picture's stamp
    int moved = 0;
    while (m_nextValid && m_nextTime <= clock + kSlack) {
        // The swap reuses both frames: the old picture lands in m_next, is released and decoded
        // over. If that decode fails, m_current still holds the last picture.
        std::swap(m_current, m_next);
        m_currentTime = m_nextTime;
        ++moved;
        m_av->av_frame_unref(m_next);
        m_nextValid = decodeInto(m_next, m_nextTime);
    }
    return moved;
}

bool MovieDecoder::finished(double clock) const {
    return !m_nextValid && clock + 1e-6 >= m_currentTime + m_frameDuration;
}

void MovieDecoder::convert(Area part, std::uint8_t* pixels, int pitch, int w, int h, bool bgra) {
    if (!m_current || w <= 0 || h <= 0) return;
    const AVPixelFormat format = static_cast<AVPixelFormat>(m_current->format);
    const AVPixFmtDescriptor* desc = m_av->av_pix_fmt_desc_get(format);
    // Copies of the frame's plane pointers, so that cropping does not move the frame's own.
    const std::uint8_t* planes[4] = {};
    int strides[4] = {};
    for (int p = 0; p < 4; ++p) {
        planes[p] = m_current->data[p];
        strides[p] = m_current->linesize[p];
    }
    // Cropping moves each plane's start to the part's corner; formats whose pixels are not whole bytes per
    // plane (bit-packed, paletted) are converted whole.
    const bool croppable = desc && !(desc->flags & (AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_PAL));
    if (!croppable) part = {0, 0, m_current->width, m_current->height};
    // With colour planes at half size the step is 2: a corner at x = 101 moves to 100, which is
    // column 50 of the colour planes.
    const int alignX = croppable ? 1 << desc->log2_chroma_w : 1;
    const int alignY = croppable ? 1 << desc->log2_chroma_h : 1;
    part.x = std::clamp(part.x - part.x % alignX, 0, m_current->width - 1);
    part.y = std::clamp(part.y - part.y % alignY, 0, m_current->height - 1);
    // The size is limited after the corner is settled, so the part cannot reach past the picture.
    part.w = std::clamp(part.w, 1, m_current->width - part.x);
    part.h = std::clamp(part.h, 1, m_current->height - part.y);
    if (croppable && (part.x > 0 || part.y > 0)) {
        for (int c = 0; c < desc->nb_components; ++c) {
            const AVComponentDescriptor& comp = desc->comp[c];
            const bool chroma = (c == 1 || c == 2) && !(desc->flags & AV_PIX_FMT_FLAG_RGB);
            const int x = chroma ? part.x >> desc->log2_chroma_w : part.x;
            const int y = chroma ? part.y >> desc->log2_chroma_h : part.y;
            // Each plane moves once, by the first component it holds.
            bool first = true;
            for (int earlier = 0; earlier < c; ++earlier)
                first = first && desc->comp[earlier].plane != comp.plane;
            // `step` is the bytes between two samples of a component. Where two colour components
            // share a plane it is 2, so column 50 starts 100 bytes in.
            if (first)
                planes[comp.plane] = m_current->data[comp.plane] +
                                     static_cast<std::ptrdiff_t>(y) * strides[comp.plane] +
                                     static_cast<std::ptrdiff_t>(x) * comp.step;
        }
    }
    // Plain bilinear: the fast variant places a cropped part's pixels off their true spot when it enlarges.
    m_scaler = m_av->sws_getCachedContext(m_scaler, part.w, part.h, format, w, h,
                                          bgra ? AV_PIX_FMT_BGRA : AV_PIX_FMT_RGBA,
                                    SWS_BILINEAR, nullptr, nullptr, nullptr);
    // The context is reused while sizes and formats stay the same. Without one, the caller's
    // pixels are left as they were.
    if (!m_scaler) return;
    std::uint8_t* out[4] = {pixels, nullptr, nullptr, nullptr};
    int outPitches[4] = {pitch, 0, 0, 0};
    m_av->sws_scale(m_scaler, planes, strides, 0, part.h, out, outPitches);
}

Pcm MovieDecoder::decodeSound(const std::string& path) {
    Pcm pcm;
    std::string error;
    const FfmpegLibrary* av = FfmpegLibrary::get(error);
    if (!av) return pcm;
    StreamReader reader{*av};
    if (!reader.open(path, AVMEDIA_TYPE_AUDIO, error)) return pcm;

    // The resampler turns the decoder's own layout, sample format and rate into the fixed format
    // of Pcm.
    SwrContext* resampler = nullptr;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (av->swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, Pcm::kSampleRate,
                            &reader.codec->ch_layout, reader.codec->sample_fmt, reader.codec->sample_rate, 0,
                            nullptr) < 0 ||
        av->swr_init(resampler) < 0) {
        av->swr_free(&resampler);
        return pcm;
    }
    AVPacket* packet = av->av_packet_alloc();
    AVFrame* frame = av->av_frame_alloc();
    // Converts one decoded block and appends it; null asks for what the resampler still holds.
    const auto take = [&](const AVFrame* in) {
        const int room = av->swr_get_out_samples(resampler, in ? in->nb_samples : 0);
        if (room <= 0) return;
        const std::size_t at = pcm.samples.size();
        // Grown to the upper bound first, then cut to what was made: 1024 samples at 48000 Hz give
        // about 941. The output pointer is taken after the resize, which may move the buffer.
        pcm.samples.resize(at + static_cast<std::size_t>(room) * Pcm::kChannels);
        std::uint8_t* out = reinterpret_cast<std::uint8_t*>(pcm.samples.data() + at);
        const int made = av->swr_convert(resampler, &out, room,
                                     in ? const_cast<const std::uint8_t**>(in->extended_data) : nullptr,
                                     in ? in->nb_samples : 0);
        pcm.samples.resize(at + static_cast<std::size_t>(std::max(made, 0)) * Pcm::kChannels);
    };
    const auto drain = [&] {
        while (av->avcodec_receive_frame(reader.codec, frame) == 0) {
            take(frame);
            av->av_frame_unref(frame);
        }
    };
    while (packet && frame && av->av_read_frame(reader.format, packet) >= 0) {
        if (packet->stream_index == reader.stream && av->avcodec_send_packet(reader.codec, packet) >= 0) drain();
        av->av_packet_unref(packet);
    }
    if (packet && frame) {
        // The flush order matters: the decoder's last blocks must reach the resampler before its
        // own remainder is taken.
        av->avcodec_send_packet(reader.codec, nullptr);
        drain();
        take(nullptr);
    }
    av->av_frame_free(&frame);
    av->av_packet_free(&packet);
    av->swr_free(&resampler);
    return pcm;
}

}  // namespace engine

#endif  // __EMSCRIPTEN__
