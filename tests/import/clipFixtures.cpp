/*
 * Writes small test clips through FFmpeg's encoders and muxers. WriteClip opens a muxer for the
 * recipe's container and an encoder for its codec. It fills each frame's planes through Fill with
 * the caller's grey levels and passes every packet the encoder returns to the muxer. It then
 * flushes the encoder and finishes the file. The deleter structs let unique_ptr free each FFmpeg
 * object on any early return, so each failure simply returns a message built by Words.
 */
#include "clipFixtures.h"

#include <QByteArray>
#include <cstring>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace vistrel::testing {

namespace {

QString Words(const char* what, int error) {
    char words[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, words, sizeof words);
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromUtf8(words));
}

struct TOutputCloser {
    void operator()(AVFormatContext* format) const {
        if (format && format->pb)
            avio_closep(&format->pb);
        avformat_free_context(format);
    }
};
struct TCodecCloser {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct TFrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct TPacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

// Every plane gets the grey: luma and RGB planes the level, chroma planes the
// middle, so the picture has no colour whatever the layout.
void Fill(AVFrame& frame, const TClipPicture& picture, int k) {
    const auto format = static_cast<AVPixelFormat>(frame.format);
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    const bool rgb = descriptor->flags & AV_PIX_FMT_FLAG_RGB;
    const int depth = descriptor->comp[0].depth;
    // Deeper formats get the level scaled up: at 10 bits shift is 2, so 255 becomes 1020 and the
    // chroma middle 128 becomes 512.
    const int shift = depth > 8 ? depth - 8 : 0;
    for (int c = 0; c < descriptor->nb_components; ++c) {
        const AVComponentDescriptor& component = descriptor->comp[c];
        // A component counts as chroma only in a YUV layout of three or more components; its plane
        // is smaller by the subsampling, rounded up, e.g. 24 x 16 for a 48 x 32 yuv420p frame.
        const bool chroma = !rgb && (c == 1 || c == 2) && descriptor->nb_components >= 3;
        const int sx = chroma ? descriptor->log2_chroma_w : 0;
        const int sy = chroma ? descriptor->log2_chroma_h : 0;
        const int width = AV_CEIL_RSHIFT(frame.width, sx);
        const int height = AV_CEIL_RSHIFT(frame.height, sy);
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = frame.data[component.plane] + y * frame.linesize[component.plane] +
                                component.offset;
            for (int x = 0; x < width; ++x) {
                const int value = chroma ? 128 : picture(x, y, k);
                // Two-byte components are stored as one 16-bit value in the machine's byte order.
                if (component.step == 2 || depth > 8) {
                    const auto wide = static_cast<std::uint16_t>(value << shift);
                    std::memcpy(row + x * component.step, &wide, 2);
                } else {
                    row[x * component.step] = static_cast<std::uint8_t>(value);
                }
            }
        }
    }
}

} // namespace

// At width 48 each band is 6 pixels, so x 20 falls in band 3: black for k 8 (bit 3 set), white for
// k 5.
int NumberedClipGrey(int x, int y, int k, int width) {
    (void)y;
    const int band = x * 8 / width;
    return (k >> band) & 1 ? 0 : 255;
}

QString WriteClip(const QString& path, const TClipRecipe& recipe, const TClipPicture& picture) {
    // Silences FFmpeg's logging for the whole process.
    av_log_set_level(AV_LOG_QUIET);
    const QByteArray name = path.toLocal8Bit();
    AVFormatContext* raw = nullptr;
    int result = avformat_alloc_output_context2(&raw, nullptr, recipe.Container, name.constData());
    if (result < 0)
        return Words("no muxer", result);
    std::unique_ptr<AVFormatContext, TOutputCloser> format(raw);

    const AVCodec* codec = avcodec_find_encoder_by_name(recipe.Codec);
    if (!codec)
        return QStringLiteral("no encoder %1").arg(QString::fromLatin1(recipe.Codec));
    std::unique_ptr<AVCodecContext, TCodecCloser> encoder(avcodec_alloc_context3(codec));
    encoder->width = recipe.Width;
    encoder->height = recipe.Height;
    encoder->pix_fmt = av_get_pix_fmt(recipe.PixelFormat);
    // The time base is the inverse of the rate, one tick per frame: at 30000/1001 a tick is
    // 1001/30000 s, so frame k gets pts k.
    encoder->time_base = AVRational{recipe.RateDen, recipe.RateNum};
    encoder->framerate = AVRational{recipe.RateNum, recipe.RateDen};
    encoder->gop_size = 12;
    encoder->bit_rate = 4'000'000;
    encoder->thread_count = 1;
    // Old encoders take only the standard's levels and sizes.
    encoder->strict_std_compliance = FF_COMPLIANCE_UNOFFICIAL;
    // Containers that keep codec headers once, outside the packets, need them in the encoder's
    // extradata.
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (QByteArray(recipe.Codec) == "libx264")
        av_opt_set(encoder->priv_data, "crf", "12", 0);
    if (QByteArray(recipe.Codec).startsWith("libvpx")) {
        av_opt_set(encoder->priv_data, "deadline", "realtime", 0);
        av_opt_set(encoder->priv_data, "cpu-used", "8", 0);
    }
    if (QByteArray(recipe.Codec) == "mjpeg" || QByteArray(recipe.Codec) == "mpeg2video") {
        encoder->flags |= AV_CODEC_FLAG_QSCALE;
        encoder->global_quality = FF_QP2LAMBDA * 2;
    }
    result = avcodec_open2(encoder.get(), codec, nullptr);
    if (result < 0)
        return Words("encoder refused the clip", result);

    AVStream* stream = avformat_new_stream(format.get(), nullptr);
    if (!stream)
        return QStringLiteral("no stream");
    stream->time_base = encoder->time_base;
    // The parameters are copied only after avcodec_open2, so extradata made on opening reaches the
    // muxer.
    avcodec_parameters_from_context(stream->codecpar, encoder.get());
    // Muxers flagged AVFMT_NOFILE handle their own output; the rest need the file open before the
    // header is written.
    if (!(format->oformat->flags & AVFMT_NOFILE)) {
        result = avio_open(&format->pb, name.constData(), AVIO_FLAG_WRITE);
        if (result < 0)
            return Words("cannot write", result);
    }
    result = avformat_write_header(format.get(), nullptr);
    if (result < 0)
        return Words("muxer refused the clip", result);

    std::unique_ptr<AVPacket, TPacketFreer> packet(av_packet_alloc());
    // EAGAIN means the encoder wants another frame and EOF that flushing is done; both end the
    // loop as success, and any other code counts as a failure.
    const auto drain = [&]() -> QString {
        while ((result = avcodec_receive_packet(encoder.get(), packet.get())) == 0) {
            // Each frame lasts one frame time, as a converter's muxer is told;
            // without it an MP4's last frame would get no time at all.
            if (packet->duration <= 0)
                packet->duration = 1;
            // Writing the header may change the stream's time base, so packet times are moved from
            // the encoder's ticks to the stream's.
            av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if ((result = av_interleaved_write_frame(format.get(), packet.get())) < 0)
                return Words("cannot write a packet", result);
        }
        return result == AVERROR(EAGAIN) || result == AVERROR_EOF ? QString()
                                                                  : Words("encoder failed", result);
    };
    for (int k = 0; k < recipe.Frames; ++k) {
        std::unique_ptr<AVFrame, TFrameFreer> frame(av_frame_alloc());
        frame->format = encoder->pix_fmt;
        frame->width = recipe.Width;
        frame->height = recipe.Height;
        // av_frame_get_buffer sizes the planes from the format, width and height, so these are set
        // first.
        if ((result = av_frame_get_buffer(frame.get(), 0)) < 0)
            return Words("no frame", result);
        Fill(*frame, picture, k);
        frame->pts = k;
        if ((result = avcodec_send_frame(encoder.get(), frame.get())) < 0)
            return Words("encoder refused a frame", result);
        if (const QString why = drain(); !why.isEmpty())
            return why;
    }
    // A null frame starts the flush; the drain after it collects the delayed packets until EOF.
    avcodec_send_frame(encoder.get(), nullptr);
    if (const QString why = drain(); !why.isEmpty())
        return why;
    result = av_write_trailer(format.get());
    return result < 0 ? Words("cannot finish the clip", result) : QString();
}

} // namespace vistrel::testing
