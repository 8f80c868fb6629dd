/*
 * Reads animated GIF, WebP and PNG pictures for the import, one composed frame at a time, after a
 * first pass that walks the container's blocks or chunks without decoding pixels. That pass
 * (PlanGif, PlanWebp or PlanPng, chosen by AnimatedPictureFormat) yields a TLayout with the
 * picture's size, its play count and each frame's delay, plus, for PNG, the frame's area,
 * disposal, blending and offset; a file that is cut short still yields the frames before the cut,
 * with a reason in Broken. The constructor runs Plan, which either refuses the file or keeps the
 * plan and calls Rewind. Next then hands out frames in order, with their start and shown duration:
 * Qt's reader decodes GIF and WebP frames, while each PNG frame is rebuilt as a standalone picture
 * and composited here on a canvas that is kept across calls. A failure is stored by Fail and stops
 * Next until Rewind clears it; a failed plan is never cleared.
 */
#include "pictureAnimationSource.h"

#include "gifPictureData.h"
#include "localFiles.h"
#include "pictureLoader.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>
#include <array>
#include <cmath>

namespace vistrel {

namespace {

// Stands in for any delay under 20 ms (see ShownDelayMs), including that of a frame that gives
// none.
constexpr qint64 DefaultDelayMs = 100;

// Both messages take a 1-based frame number.
const QString EndsEarly = QStringLiteral("the file ends inside frame %1");
const QString Damaged = QStringLiteral("the picture data of frame %1 are damaged");

// Reads bytes one at a time from a device, remembering whether it ran out.
class TByteReader {
public:
    // Keeps a reference, so the device must outlive the reader; reads move the device itself, so
    // the planners and the GIF helpers share one position.
    explicit TByteReader(QIODevice& device) : m_device(device) {}
    // Returns 0 to 255, or -1 at the end, so an end can be told from a zero byte.
    int Byte() {
        char c = 0;
        if (!m_device.getChar(&c)) {
            m_ended = true;
            return -1;
        }
        return static_cast<std::uint8_t>(c);
    }
    // A short read marks the reader ended, but the partial bytes are still returned.
    QByteArray Read(qint64 count) {
        QByteArray bytes = m_device.read(count);
        if (bytes.size() != count)
            m_ended = true;
        return bytes;
    }
    // Refuses a sequential device or a skip past the file's end and marks the reader ended; a
    // negative count steps back, which PlanGif and PlanPng use to reread a byte or a chunk header.
    bool Skip(qint64 count) {
        if (m_device.isSequential() || m_device.pos() + count > m_device.size()) {
            m_ended = true;
            return false;
        }
        return m_device.seek(m_device.pos() + count);
    }
    bool Ended() const { return m_ended; }
    qint64 Pos() const { return m_device.pos(); }
    QIODevice& Device() { return m_device; }

private:
    QIODevice& m_device;
    bool m_ended = false;
};

// The caller must make sure that the two bytes at at exist.
int Little16(const QByteArray& bytes, int at) {
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

// Three bytes, the width WebP gives its canvas sizes and frame durations.
qint64 Little24(const QByteArray& bytes, int at) {
    return static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint8_t>(bytes[at + 2]) << 16;
}

using TFramePlan = TPictureAnimationSource::TFramePlan;

// What a planner learns before any frame is decoded. Refused ends the import. Broken only records
// that frames after the last planned one are lost; Next reports it once the planned frames have
// been handed out.
struct TLayout {
    QSize Size;
    // -1 unless the file gives a count; GIF's 0 means forever.
    int Plays = -1;
    std::vector<TFramePlan> Frames;
    QString Broken;
    QString Refused;     // the file cannot be read at all
    qint64 WholeEnd = 0; // WebP: where the last whole chunk ends
    // PngHeader holds the 13 data bytes of the first IHDR. PngShared holds whole chunks (length,
    // kind, data and CRC) from before the first data or frame control, replayed in front of every
    // frame.
    QByteArray PngHeader, PngShared;
};

// Walks the blocks after the logical screen. Extensions give the next frame's delay and the repeat
// count, and each image's data are read through, so a frame counts only once its data are whole.
TLayout PlanGif(QIODevice& device) {
    TLayout layout;
    TByteReader in(device);
    // 13 bytes of header and screen descriptor: the width at byte 6, the height at 8 and the flags
    // at 10.
    const QByteArray screen = in.Read(13);
    if (screen.size() < 13) {
        layout.Refused = QStringLiteral("the file ends inside the picture's header");
        return layout;
    }
    layout.Size = QSize(Little16(screen, 6), Little16(screen, 8));
    const auto flags = static_cast<std::uint8_t>(screen[10]);
    // A colour table has 2^(n+1) entries of 3 bytes, where n is the low three flag bits; n = 7
    // gives 3 << 8 = 768 bytes.
    if ((flags & 0x80) && !in.Skip(3 << ((flags & 7) + 1))) {
        layout.Refused = QStringLiteral("the file ends inside the picture's colour table");
        return layout;
    }
    qint64 delay = 0;
    // The 1-based number of the frame being read, for messages.
    const auto frame = [&layout] { return static_cast<int>(layout.Frames.size()) + 1; };
    while (true) {
        // 0x3B is the end mark, 0x21 an extension and 0x2C an image; anything else is damage.
        const int introducer = in.Byte();
        if (introducer == 0x3B)
            break;
        if (introducer < 0) {
            // Frames may have followed: only the end mark says there are no more.
            layout.Broken =
                layout.Frames.empty()
                    ? EndsEarly.arg(1)
                    : QStringLiteral("the file ends after frame %1, without its end mark")
                          .arg(layout.Frames.size());
            break;
        }
        if (introducer == 0x21) {
            const int label = in.Byte();
            const int size = in.Byte();
            if (label == 0xF9 && size == 4) { // the next frame's delay
                // The delay is in hundredths of a second at byte 1, so 7 becomes 70 ms; it applies
                // to the next image only.
                const QByteArray control = in.Read(4);
                if (control.size() == 4)
                    delay = Little16(control, 1) * qint64{10};
            } else if (label == 0xFF && size == 11) { // how often the animation repeats
                const QByteArray name = in.Read(11);
                const int blockSize = in.Byte();
                const QByteArray block = in.Read(std::max(blockSize, 0));
                // A repeat count is taken only from a 3-byte first sub-block whose first byte is
                // 1, in a block of one of these two names.
                if ((name == "NETSCAPE2.0" || name == "ANIMEXTS1.0") && block.size() == 3 &&
                    block[0] == 1) {
                    // The count is of repeats after the first pass; none means forever.
                    const int repeats = Little16(block, 1);
                    // 2 repeats give 3 plays; 0 stays 0, which means forever.
                    layout.Plays = repeats == 0 ? 0 : repeats + 1;
                }
                if (blockSize == 0) {
                    // Steps back onto the empty block just read, so the sub-block skip below stops
                    // at it rather than in whatever follows.
                    in.Skip(-1); // that was the end of the blocks
                }
            } else if (size > 0) {
                in.Skip(size);
            }
            // An extension whose first block is not empty goes on in sub-blocks up to an empty
            // one; a size of 0 means it has already ended.
            if (in.Ended() || (size != 0 && !SkipGifSubBlocks(in.Device()))) {
                layout.Broken = EndsEarly.arg(frame());
                break;
            }
            continue;
        }
        if (introducer != 0x2C) {
            layout.Broken = Damaged.arg(frame());
            break;
        }
        // Image descriptor: position at bytes 0 and 2, size at 4 and 6, flags at 8; a local colour
        // table is sized like the global one.
        const QByteArray descriptor = in.Read(9);
        const auto local = descriptor.size() == 9 ? static_cast<std::uint8_t>(descriptor[8]) : 0;
        if (descriptor.size() < 9 || ((local & 0x80) && !in.Skip(3 << ((local & 7) + 1)))) {
            layout.Broken = EndsEarly.arg(frame());
            break;
        }
        // A screen of no width or height takes the first frame's extent, as
        // Qt's reader lays the frames out.
        if (layout.Frames.empty() && layout.Size.width() == 0)
            layout.Size.setWidth(Little16(descriptor, 0) + Little16(descriptor, 4));
        if (layout.Frames.empty() && layout.Size.height() == 0)
            layout.Size.setHeight(Little16(descriptor, 2) + Little16(descriptor, 6));
        // Computed in 64 bits, since 65535 x 65535 overflows an int.
        const qint64 pixels = qint64{Little16(descriptor, 4)} * Little16(descriptor, 6);
        if (const TGifPictureData data = ReadGifPictureData(in.Device(), pixels);
            data != TGifPictureData::Complete) {
            layout.Broken = (data == TGifPictureData::FileEnds ? EndsEarly : Damaged).arg(frame());
            break;
        }
        // The rest of the frame's blocks, up to the empty one that ends them.
        if (!SkipGifSubBlocks(in.Device())) {
            layout.Broken = EndsEarly.arg(frame());
            break;
        }
        layout.Frames.push_back({delay, {}, 0, 0, 0});
        // Reset, so a following image without its own control block gets 0, which ShownDelayMs
        // turns into 100 ms.
        delay = 0;
    }
    return layout;
}

// Walks the RIFF chunks up to the container's stated end or the file's end, whichever comes first.
// VP8X gives the canvas and whether it animates, ANIM the play count, each ANMF one frame with its
// duration, and a still picture's VP8 or VP8L chunk its single frame. WholeEnd follows the last
// chunk that fits, so Rewind can cut a broken file there.
TLayout PlanWebp(QIODevice& device) {
    TLayout layout;
    TByteReader in(device);
    const QByteArray riff = in.Read(12);
    if (riff.size() < 12) {
        layout.Refused = QStringLiteral("the file ends inside the picture's header");
        return layout;
    }
    // A RIFF size of 992 in a 1,000-byte file ends at 1,000; when the file is cut, its own size
    // caps the end instead.
    const qint64 end =
        std::min<qint64>(device.size(), 8 + qFromLittleEndian<quint32>(riff.constData() + 4));
    bool animated = false;
    while (in.Pos() + 8 <= end) {
        const QByteArray head = in.Read(8);
        const QByteArray kind = head.left(4);
        const qint64 size = qFromLittleEndian<quint32>(head.constData() + 4);
        // Chunks are padded to an even length, so a 5-byte body is followed by one pad byte and
        // next is the data start + 6.
        const qint64 next = in.Pos() + size + (size & 1);
        // Only the body has to fit; the pad byte may be missing at the end, which is why Plan
        // holds WholeEnd to the file's size.
        if (in.Pos() + size > end) {
            layout.Broken = EndsEarly.arg(layout.Frames.size() + 1);
            break;
        }
        layout.WholeEnd = next;
        // Reads at most 16 bytes, which cover the fields used; the seek below passes over the
        // rest.
        const QByteArray data = in.Read(std::min<qint64>(size, 16));
        if (kind == "VP8X" && data.size() >= 10) {
            // Bit 0x02 marks an animation. The canvas sizes follow as 24-bit values stored one
            // less, so a stored 99 means 100.
            animated = data[0] & 0x02;
            layout.Size = QSize(static_cast<int>(Little24(data, 4) + 1),
                                static_cast<int>(Little24(data, 7) + 1));
        } else if (kind == "ANIM" && data.size() >= 6) {
            layout.Plays = Little16(data, 4);
        } else if (kind == "ANMF" && data.size() >= 16) {
            // The frame's duration is the 24-bit field at byte 12 of ANMF.
            layout.Frames.push_back({Little24(data, 12), {}, 0, 0, 0});
        } else if (!animated && (kind == "VP8 " || kind == "VP8L")) {
            // A still picture is one frame with no delay, which is shown for 100 ms.
            layout.Frames.push_back({0, {}, 0, 0, 0});
        }
        if (!device.seek(next))
            break;
    }
    // Cut inside a chunk's header: the container promised more.
    if (layout.Broken.isEmpty() &&
        8 + qint64{qFromLittleEndian<quint32>(riff.constData() + 4)} > device.size())
        layout.Broken = EndsEarly.arg(layout.Frames.size() + 1);
    // A still WebP keeps -1 even if an ANIM chunk appeared. Without VP8X, the size comes from Qt's
    // reader, which needs the device back at its start.
    if (!animated) {
        layout.Plays = -1;
        if (!layout.Size.isValid()) {
            device.seek(0);
            layout.Size = QImageReader(&device, "webp").size();
        }
    }
    return layout;
}

quint32 Big32(const QByteArray& bytes, int at) {
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

// Walks the PNG chunks and keeps the first IHDR, the acTL play count, one frame per valid fcTL (or
// the single frame of a still picture) and the chunks shared by all frames. A frame's Offset
// points at its fcTL, or at a still picture's first IDAT, so NextPng can read its data from there.
TLayout PlanPng(QIODevice& device) {
    TLayout layout;
    TByteReader in(device);
    // Skips the 8-byte signature, which AnimatedPictureFormat has already checked.
    in.Skip(8);
    bool dataSeen = false, animated = false, framed = false, frameHasData = false;
    bool cut = false, dataCut = false;
    // Unlike PlanGif's, this is the count so far, which is the 1-based number of the last frame
    // recorded.
    const auto frame = [&layout] { return static_cast<int>(layout.Frames.size()); };
    while (true) {
        const qint64 offset = in.Pos();
        const QByteArray head = in.Read(8);
        if (head.size() < 8) {
            cut = true;
            break;
        }
        const qint64 length = Big32(head, 0);
        const QByteArray kind = head.mid(4);
        // A chunk is a 4-byte length, a 4-byte kind, the data and a 4-byte CRC, hence 12 + length.
        // If the cut chunk holds picture data, dataCut records it.
        if (length > 0x7FFFFFFF || offset + 12 + length > device.size()) {
            cut = true;
            dataCut = kind == "IDAT" || kind == "fdAT";
            break;
        }
        if (kind == "IHDR" || kind == "acTL" || kind == "fcTL") {
            const QByteArray data = in.Read(std::min<qint64>(length, 32));
            // Skips the data beyond the 32 bytes read, then the CRC.
            in.Skip(length - data.size() + 4);
            // Only the first chunk is the header: a later one would give the
            // picture another size than the frames were placed in.
            if (kind == "IHDR" && data.size() == 13 && offset == 8) {
                layout.PngHeader = data;
                // Sizes above INT_MAX are held at INT_MAX so that they fit QSize.
                layout.Size = QSize(static_cast<int>(std::min<quint32>(Big32(data, 0), INT_MAX)),
                                    static_cast<int>(std::min<quint32>(Big32(data, 4), INT_MAX)));
            } else if (kind == "acTL" && data.size() == 8 && !dataSeen) {
                // An acTL after the first data chunk is ignored, and the picture stays still; the
                // play count is at byte 4.
                animated = true;
                layout.Plays = static_cast<int>(std::min<quint32>(Big32(data, 4), INT_MAX));
            } else if (kind == "fcTL" && data.size() == 26 && animated) {
                // A second frame control arrived before any data for the previous one, so the last
                // frame recorded is damaged.
                if (framed && !frameHasData) {
                    layout.Broken = Damaged.arg(frame());
                    break;
                }
                // Checked in 64 bits: the sum of a place and a size may not fit an int.
                const qint64 width = Big32(data, 4), height = Big32(data, 8);
                const qint64 left = Big32(data, 12), top = Big32(data, 16);
                const int dispose = static_cast<std::uint8_t>(data[24]);
                const int blend = static_cast<std::uint8_t>(data[25]);
                // The frame must lie inside the canvas, with disposal 0 to 2 and blending 0 or 1.
                // On a 100 x 100 canvas, a frame 60 wide at left 50 is refused.
                if (width == 0 || height == 0 || left + width > layout.Size.width() ||
                    top + height > layout.Size.height() || dispose > 2 || blend > 1) {
                    layout.Broken = Damaged.arg(frame() + 1);
                    break;
                }
                const QRect area(static_cast<int>(left), static_cast<int>(top),
                                 static_cast<int>(width), static_cast<int>(height));
                const int numerator = qFromBigEndian<quint16>(data.constData() + 20);
                const int denominator = qFromBigEndian<quint16>(data.constData() + 22);
                // The delay is a fraction of a second, and a denominator of 0 counts as 100: 3/0
                // gives 30 ms, 1/10 gives 100 ms.
                const qint64 delay =
                    std::llround(numerator * 1000.0 / (denominator == 0 ? 100 : denominator));
                layout.Frames.push_back({delay, area, dispose, blend, offset});
                framed = true;
                frameHasData = false;
            }
        } else if (kind == "IDAT" || kind == "fdAT") {
            // Only a picture without acTL makes its first IDAT a frame covering the whole canvas.
            // In an animated picture, an IDAT that has no frame control before it is not one of
            // the frames.
            if (kind == "IDAT" && !dataSeen && !framed) // a still picture, or one not shown
                if (!animated)
                    layout.Frames.push_back({0, QRect(QPoint(0, 0), layout.Size), 0, 0, offset});
            dataSeen = true;
            // Data after a frame control give that frame its pixels; in a still picture, any data
            // count.
            frameHasData = framed || !animated;
            in.Skip(length + 4);
        } else if (kind == "IEND") {
            if (framed && !frameHasData)
                layout.Broken = Damaged.arg(frame());
            break;
        } else {
            if (!dataSeen && !framed) {
                // Chunks ahead of the data (palette, transparency, gamma)
                // belong to every frame; a header that hoards them is refused.
                if (layout.PngShared.size() + length > 16 * 1024 * 1024) {
                    layout.Refused = QStringLiteral("the picture's header is too large");
                    return layout;
                }
                // Steps back over the header just read, so the whole chunk of 12 + length bytes is
                // kept.
                in.Skip(-8);
                layout.PngShared += in.Read(length + 12);
            } else {
                in.Skip(length + 4);
            }
        }
        // A short read leaves the last frame's data in doubt, so it counts as cut data.
        if (in.Ended()) {
            cut = dataCut = true;
            break;
        }
    }
    if (cut) {
        // A frame whose data chunk is cut, or that has none, cannot be shown;
        // one whose next chunk is cut may still be whole, which decoding it tells.
        if (!layout.Frames.empty() && (dataCut || !frameHasData))
            layout.Frames.pop_back();
        // Counted after any drop: with 3 frames planned and the third's fdAT cut, 2 remain and the
        // message names frame 3.
        layout.Broken = EndsEarly.arg(frame() + 1);
    }
    // Frames cannot be rebuilt without a header, so the file is refused even if frames were found.
    if (layout.PngHeader.isEmpty())
        layout.Refused = QStringLiteral("the picture has no header");
    return layout;
}

// The CRC-32 that PNG chunks carry, taken over a chunk's kind and data; its 256-entry table is
// built once, on first use. NextPng checks chunks against it, and PngChunk writes it.
std::uint32_t Crc32(const QByteArray& bytes) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> values{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            values[n] = c;
        }
        return values;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes)
        crc = table[(crc ^ static_cast<std::uint8_t>(c)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Builds a whole chunk: the big-endian data length, the kind, the data, and the CRC of kind plus
// data.
QByteArray PngChunk(const QByteArray& kind, const QByteArray& data) {
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(data.size()), chunk.data());
    chunk += kind + data;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(Crc32(kind + data), crc.data());
    return chunk + crc;
}

// Lays a frame's pixels over the picture so far, both not premultiplied.
void LayOver(QImage& canvas, const QImage& frame, QPoint at) {
    // Source-over in straight alpha. An opaque pixel, or any pixel over a transparent one,
    // replaces the canvas; a transparent one leaves it as it is. Example: a = 128 over an opaque
    // pixel gives under = 255 x 127 and alpha = 65025, so the result alpha is (65025 + 127) / 255
    // = 255, and a red of 255 over 0 mixes to 128.
    for (int y = 0; y < frame.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(canvas.scanLine(at.y() + y)) + at.x();
        for (int x = 0; x < frame.width(); ++x) {
            const int a = qAlpha(from[x]);
            if (a == 255 || qAlpha(to[x]) == 0) {
                to[x] = from[x];
                continue;
            }
            if (a == 0)
                continue;
            const int under = qAlpha(to[x]) * (255 - a); // scaled by 255
            const int alpha = a * 255 + under;           // scaled by 255
            const auto mix = [&](int top, int bottom) {
                return (top * a * 255 + bottom * under + alpha / 2) / alpha;
            };
            to[x] = qRgba(mix(qRed(from[x]), qRed(to[x])), mix(qGreen(from[x]), qGreen(to[x])),
                          mix(qBlue(from[x]), qBlue(to[x])), (alpha + 127) / 255);
        }
    }
}

} // namespace

// Peeks, so the device stays at its start. Any other signature gives an empty name, which Plan
// refuses.
QByteArray AnimatedPictureFormat(QIODevice& device) {
    const QByteArray start = device.peek(12);
    if (start.startsWith("GIF87a") || start.startsWith("GIF89a"))
        return "gif";
    if (start.startsWith("\x89PNG\r\n\x1a\n"))
        return "png";
    if (start.size() == 12 && start.startsWith("RIFF") && start.mid(8) == "WEBP")
        return "webp";
    return {};
}

// Delays under 20 ms, including 0, are shown for 100 ms, and 20 ms or more stand. Plan's length
// and Next's durations both use this, so the two agree.
qint64 ShownDelayMs(qint64 delayMs) {
    return delayMs < 20 ? DefaultDelayMs : delayMs;
}

// Planning happens here; a failure is kept in m_failed and in the error text, which Open checks
// before handing the source out.
TPictureAnimationSource::TPictureAnimationSource(std::unique_ptr<QIODevice> device,
                                                 std::int64_t maxPixels)
    : m_device(std::move(device)), m_maxPixels(maxPixels) {
    m_failed = !Plan();
}

TPictureAnimationSource::~TPictureAnimationSource() = default;

// Returns nullptr if opening or planning fails, with the reason written to reason when one is
// given.
std::unique_ptr<TPictureAnimationSource>
TPictureAnimationSource::Open(const QString& fileName, QString* reason, std::int64_t maxPixels) {
    auto file = std::make_unique<QFile>();
    QString why;
    if (!OpenLocalFile(*file, fileName, &why)) {
        if (reason)
            *reason = why;
        return nullptr;
    }
    auto source = std::make_unique<TPictureAnimationSource>(std::move(file), maxPixels);
    if (source->Failed()) {
        if (reason)
            *reason = source->Error();
        return nullptr;
    }
    return source;
}

bool TPictureAnimationSource::Fail(const QString& reason) {
    m_error = reason;
    return false;
}

// The device must be open and seekable, because the layout pass, Rewind and each PNG frame seek
// back in it. Refusals come in order: the planner's own, no size, too many pixels in the picture,
// no frames (Broken is the reason if the cut came before the first), then the pixels of all frames
// together.
bool TPictureAnimationSource::Plan() {
    if (!m_device || !m_device->isOpen() || m_device->isSequential())
        return Fail(QStringLiteral("the picture cannot be read from the start again"));
    m_device->seek(0);
    m_format = AnimatedPictureFormat(*m_device);
    TLayout layout;
    if (m_format == "gif")
        layout = PlanGif(*m_device);
    else if (m_format == "webp")
        layout = PlanWebp(*m_device);
    else if (m_format == "png")
        layout = PlanPng(*m_device);
    else
        return Fail(QStringLiteral("it is not an animated GIF, WebP or PNG picture"));
    if (!layout.Refused.isEmpty())
        return Fail(layout.Refused);
    m_size = layout.Size;
    if (m_size.width() <= 0 || m_size.height() <= 0)
        return Fail(QStringLiteral("the picture has no size"));
    if (std::int64_t{m_size.width()} * m_size.height() > m_maxPixels)
        return Fail(PictureTooLarge(m_size.width(), m_size.height(), m_maxPixels));
    if (layout.Frames.empty())
        return Fail(layout.Broken.isEmpty() ? QStringLiteral("the picture has no frames")
                                            : layout.Broken);
    // Known from the layout alone: refused before any frame is decoded.
    const std::int64_t decoded =
        std::int64_t{m_size.width()} * m_size.height() * std::ssize(layout.Frames);
    // For example, 500 x 500 pixels in 100 frames is 25,000,000 pixels to decode.
    if (decoded > MaxAnimatedPicturePixels)
        return Fail(TooMuchToDecode(static_cast<int>(layout.Frames.size()), m_size,
                                    MaxAnimatedPicturePixels));
    m_plays = layout.Plays;
    m_frames = std::move(layout.Frames);
    m_broken = layout.Broken;
    m_pngHeader = layout.PngHeader;
    m_pngShared = layout.PngShared;
    m_wholeEnd = std::min(layout.WholeEnd, m_device->size());
    // The length is the sum of shown delays: delays of 0, 50 and 200 ms give 100 + 50 + 200 = 350
    // ms.
    for (const TFramePlan& frame : m_frames)
        m_lengthMs += ShownDelayMs(frame.DelayMs);
    // Runs while m_failed is still false, so a failure here becomes the plan's failure.
    return Rewind();
}

// Starts the frames over: Next's position, start time and error are reset, and decoding restarts
// from the start of the file.
bool TPictureAnimationSource::Rewind() {
    if (m_failed)
        return false;
    m_next = 0;
    m_startMs = 0;
    m_error.clear();
    if (!m_device->seek(0))
        return Fail(QStringLiteral("the picture cannot be read from the start again"));
    // PNG frames are composited here, so the canvas restarts fully transparent and Qt's reader is
    // not used.
    if (m_format == "png") {
        m_canvas = QImage(m_size, QImage::Format_ARGB32);
        if (m_canvas.isNull())
            return Fail(QStringLiteral("there is not enough memory for the picture"));
        m_canvas.fill(0);
        return true;
    }
    QIODevice* device = m_device.get();
    if (m_format == "webp" && !m_broken.isEmpty()) {
        // Qt's WebP reader reads nothing of a file cut short, so it is given
        // the whole chunks alone, their container's size set to match.
        QByteArray whole = m_device->read(m_wholeEnd);
        if (whole.size() != m_wholeEnd)
            return Fail(QStringLiteral("the picture cannot be read from the start again"));
        // Patches the RIFF size to match what is kept: a WholeEnd of 1,000 writes 992.
        qToLittleEndian<quint32>(static_cast<quint32>(m_wholeEnd - 8), whole.data() + 4);
        m_wholeChunks = std::make_unique<QBuffer>();
        m_wholeChunks->setData(whole);
        m_wholeChunks->open(QIODevice::ReadOnly);
        device = m_wholeChunks.get();
    }
    // The format is fixed rather than guessed; it was taken from the signature.
    m_reader = std::make_unique<QImageReader>(device, m_format);
    m_reader->setAutoDetectImageFormat(false);
    return true;
}

// Returns false at the end and on failure. Past the last planned frame, the error becomes Broken,
// which is empty for a whole file, so a cut is reported only after every readable frame.
bool TPictureAnimationSource::Next(TSourceFrame& frame) {
    if (m_failed || !m_error.isEmpty())
        return false;
    if (m_next >= FrameCount()) {
        m_error = m_broken;
        return false;
    }
    QImage picture;
    {
        // The raised limit lasts only for the decode.
        const TRaisedAllocationLimit raised(m_maxPixels);
        if (!(m_format == "png" ? NextPng(picture) : NextFromQt(picture)))
            return false;
    }
    // Every frame must match the planned size, whichever reader decoded it.
    if (picture.size() != m_size)
        return Fail(QStringLiteral("frame %1 is %2 x %3 pixels, not the picture's %4 x %5")
                        .arg(m_next + 1)
                        .arg(picture.width())
                        .arg(picture.height())
                        .arg(m_size.width())
                        .arg(m_size.height()));
    // A false result from LayOnWhite is reported as lack of memory.
    if (!LayOnWhite(picture))
        return Fail(QStringLiteral("there is not enough memory for the picture"));
    frame.Picture = std::move(picture);
    // Start times follow the shown durations: delays of 10 and 50 ms give a frame at 0 for 100 ms,
    // then one at 100 for 50 ms.
    frame.StartMs = m_startMs;
    frame.DurationMs = ShownDelayMs(m_frames[static_cast<std::size_t>(m_next)].DelayMs);
    m_startMs += frame.DurationMs;
    ++m_next;
    return true;
}

bool TPictureAnimationSource::NextFromQt(QImage& picture) {
    // Each read moves Qt's reader on to the next frame. The reader's own reason, if it gives one,
    // is added in brackets.
    if (!m_reader->read(&picture) || picture.isNull()) {
        const QString why = m_reader->errorString();
        return Fail(Damaged.arg(m_next + 1) +
                    (why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why)));
    }
    return true;
}

bool TPictureAnimationSource::NextPng(QImage& picture) {
    // Rebuilds the frame's data as a standalone PNG of the frame's size and decodes it. The result
    // is composited on the canvas by blending, the canvas is copied out, and the disposal is then
    // applied for the next frame.
    const TFramePlan& plan = m_frames[static_cast<std::size_t>(m_next)];
    if (!m_canvas.rect().contains(plan.Area))
        return Fail(Damaged.arg(m_next + 1));
    // The frame's data chunks, checked, joined into a picture of their own.
    QByteArray data;
    m_device->seek(plan.Offset);
    // Starting from Offset, an fcTL may come first, followed by IDAT and fdAT chunks that are
    // joined together; any other chunk ends the frame.
    for (bool first = true;; first = false) {
        const QByteArray head = m_device->read(8);
        if (head.size() < 8)
            break;
        const qint64 length = Big32(head, 0);
        const QByteArray kind = head.mid(4);
        if (!(kind == "IDAT" || kind == "fdAT" || (first && kind == "fcTL")))
            break;
        if (length > 0x7FFFFFFF || m_device->pos() + length + 4 > m_device->size())
            return Fail(EndsEarly.arg(m_next + 1));
        const QByteArray body = m_device->read(length);
        const QByteArray crc = m_device->read(4);
        // Each CRC is checked here, because the decoder sees only the rebuilt chunk with its new
        // CRC.
        if (body.size() != length || crc.size() != 4 || Big32(crc, 0) != Crc32(kind + body))
            return Fail(Damaged.arg(m_next + 1));
        // An fdAT's first 4 bytes are a sequence number rather than picture data, so they are
        // dropped; an fcTL adds nothing.
        if (kind == "IDAT")
            data += body;
        else if (kind == "fdAT")
            data += body.mid(4);
    }
    // The kept header with the frame's width and height written in, so its other fields still
    // describe the data.
    QByteArray header = m_pngHeader;
    qToBigEndian<quint32>(static_cast<quint32>(plan.Area.width()), header.data());
    qToBigEndian<quint32>(static_cast<quint32>(plan.Area.height()), header.data() + 4);
    QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + m_pngShared +
                     PngChunk("IDAT", data) + PngChunk("IEND", {});
    data.clear();
    QBuffer buffer(&png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    QImage part;
    // A frame that decodes to a size other than its area is damaged.
    if (!reader.read(&part) || part.size() != plan.Area.size())
        return Fail(Damaged.arg(m_next + 1));
    // Converted to non-premultiplied ARGB32, the form the canvas and LayOver use.
    part.convertTo(QImage::Format_ARGB32);
    if (part.isNull())
        return Fail(QStringLiteral("there is not enough memory for the picture"));

    // The first frame has nothing before it to go back to.
    const bool back = plan.Dispose == 2 && m_next > 0;
    // Disposal 2 restores the area to its state before this frame, so that state is saved first.
    // The first frame has none, so its area is cleared as with disposal 1.
    const QImage before = back ? m_canvas.copy(plan.Area) : QImage();
    // Blending 0 replaces the area's pixels, transparency included; 1 lays the frame over them.
    if (plan.Blend == 0) {
        for (int y = 0; y < part.height(); ++y)
            std::copy_n(reinterpret_cast<const QRgb*>(part.constScanLine(y)), part.width(),
                        reinterpret_cast<QRgb*>(m_canvas.scanLine(plan.Area.y() + y)) +
                            plan.Area.x());
    } else {
        LayOver(m_canvas, part, plan.Area.topLeft());
    }
    // Copied before disposal, which only prepares the canvas for the next frame.
    picture = m_canvas.copy();
    // Disposal 1 clears the area to transparent and 2 puts back the saved pixels; 0 leaves the
    // frame in place.
    if (plan.Dispose != 0) {
        for (int y = 0; y < plan.Area.height(); ++y) {
            auto* row =
                reinterpret_cast<QRgb*>(m_canvas.scanLine(plan.Area.y() + y)) + plan.Area.x();
            if (back)
                std::copy_n(reinterpret_cast<const QRgb*>(before.constScanLine(y)),
                            plan.Area.width(), row);
            else
                std::fill_n(row, plan.Area.width(), QRgb{0});
        }
    }
    return !picture.isNull() || Fail(QStringLiteral("there is not enough memory for the picture"));
}

} // namespace vistrel
