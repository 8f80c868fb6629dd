/*
 * Turns a document (its animation and TRecoveryInfo) into recovery file bytes and back.
 * RecoveryFileBytes writes a fixed header, the name, one record per frame and a CRC-32 of all of
 * it. ReadRecoveryBytes runs ReadHeader (sizes against the file), then the checksum, then
 * CheckHeader (values), and decodes every frame before it touches the animation, so any failure
 * leaves the caller's objects as they were. ReadRecoveryHeader runs the two header steps on the
 * first bytes alone, which is enough to list a file. TReader checks every read against the end of
 * its buffer.
 */
#include "recoveryFile.h"

#include "fileNames.h"
#include "localFiles.h"
#include "unitAnimation.h"

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace vistrel {

namespace {

// Layout, all numbers little-endian:
//   magic (16 bytes), version (u16), last change (i64, ms since 1970 UTC),
//   untitled number (u32), current frame (i32), repeat count (u8),
//   source kind (u8), frame count (u16), name length (u32), name bytes,
//   frames (duration u8, layer marks u8, 1536 pixels as bits, first pixel in
//   the high bit), CRC-32 of everything before it (u32).
constexpr char Magic[] = "VISTREL-RECOVERY";
// sizeof counts the literal's terminating zero, so 1 is taken off: the magic is written and
// compared without it.
constexpr qsizetype MagicSize = sizeof Magic - 1;
// The magic plus the eight fixed fields of the layout, which is 16 + 26 = 42 bytes before the
// name.
constexpr qsizetype HeaderSize = MagicSize + 2 + 8 + 4 + 4 + 1 + 1 + 2 + 4;
// One bit per pixel, packed eight to a byte.
constexpr qsizetype PixelBytes = FramePixelCount / 8;
// A duration byte and a marks byte come before each frame's pixel bits.
constexpr qsizetype FrameRecordSize = 2 + PixelBytes;
constexpr qsizetype ChecksumSize = 4;
constexpr std::uint8_t RedMark = 1;
constexpr std::uint8_t BlueMark = 2;

// Builds the reflected CRC-32 table at compile time: entry n is byte n after eight shift-and-xor
// steps with polynomial 0xEDB88320.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

// The CRC-32 of zlib and PNG, so a file can be checked with common tools.
std::uint32_t Crc32(const char* data, qsizetype size) {
    static constexpr std::array<std::uint32_t, 256> Table = MakeCrcTable();
    // The register starts as all ones and is inverted at the end, so the CRC of no bytes is
    // 0xFFFFFFFF ^ 0xFFFFFFFF = 0.
    std::uint32_t c = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < size; ++i)
        c = Table[(c ^ static_cast<std::uint8_t>(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Appends the low size bytes of value, least significant first, and drops the rest: Put(b, 0x0102,
// 2) appends 0x02, then 0x01.
void Put(QByteArray& bytes, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Reads little-endian numbers; every read is checked against the end first.
class TReader {
public:
    explicit TReader(const QByteArray& bytes) : m_bytes(bytes) {}

    // A short read returns nullopt and leaves the position where it was; only a read that succeeds
    // advances it.
    std::optional<std::uint64_t> Number(int size) {
        if (m_bytes.size() - m_position < size)
            return std::nullopt;
        std::uint64_t value = 0;
        for (int i = 0; i < size; ++i)
            value |= std::uint64_t{static_cast<std::uint8_t>(m_bytes[m_position + i])} << (8 * i);
        m_position += size;
        return value;
    }
    // The pointer points into the held array and stays valid only while that array is unchanged.
    const char* Take(qsizetype size) {
        if (m_bytes.size() - m_position < size)
            return nullptr;
        const char* data = m_bytes.constData() + m_position;
        m_position += size;
        return data;
    }
    qsizetype Position() const { return m_position; }

private:
    // Only a reference is held, so the reader must not outlive the array it reads.
    const QByteArray& m_bytes;
    qsizetype m_position = 0;
};

// Holds one decoded frame until every frame has passed its checks.
struct TFrameRecord {
    std::uint8_t Duration = 1;
    std::uint8_t Marks = 0;
    FramePixels Pixels{};
};

// Always returns false, so a caller can write return Fail(...); reason may be null.
bool Fail(QString* reason, const QString& why) {
    if (reason)
        *reason = why;
    return false;
}

QString Damaged(const QString& what) {
    return QStringLiteral("the recovery file is damaged (%1)").arg(what);
}

} // namespace

QString TRecoveryInfo::DisplayName() const {
    // Untitled documents are numbered from 1: a file that kept 0 opens as 1.
    return FileName.isEmpty() ? QStringLiteral("Untitled%1.lcd").arg(std::max(UntitledNumber, 1))
                              : FileName;
}

QString VisibleText(const QString& text) {
    // Upper-case hex padded with zeros: hex(0x1B, 2) gives "1B" and hex(0x200E, 4) gives "200E".
    const auto hex = [](int value, int width) {
        return QString::number(value, 16).toUpper().rightJustified(width, u'0');
    };
    QString visible;
    // Only a first guess: every escape makes the result longer than the text.
    visible.reserve(text.size());
    for (const QChar c : text) {
        const int u = c.unicode();
        if (u == u'\\')
            visible += QStringLiteral("\\\\");
        else if (u == u'\t')
            visible += QStringLiteral("\\t");
        else if (u == u'\n')
            visible += QStringLiteral("\\n");
        else if (u == u'\r')
            visible += QStringLiteral("\\r");
        else if (u < 0x20 || u == 0x7F)
            visible += QStringLiteral("\\x") + hex(u, 2);
        // A byte that is not UTF-8 reads as U+DC00 + the byte (FileNameFromBytes);
        // those of 0x80 to 0x9F are the 8-bit control characters of a terminal.
        else if (u >= 0xDC80 && u <= 0xDC9F)
            visible += QStringLiteral("\\x") + hex(u - 0xDC00, 2);
        else if ((u >= 0x80 && u <= 0x9F) || u == 0x061C || u == 0x200E || u == 0x200F ||
                 (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069))
            visible += QStringLiteral("\\u") + hex(u, 4);
        else
            visible += c;
    }
    return visible;
}

QString LocalTimeText(const QDateTime& time) {
    const QDateTime local = time.toLocalTime();
    // An invalid time, or one whose local year falls outside 1 to 9999 (say, from a huge stored
    // millisecond count), gives "unknown".
    if (!local.isValid() || local.date().year() < 1 || local.date().year() > 9999)
        return QStringLiteral("unknown");
    // Seconds east of UTC: an offset of -5400 gives 90 minutes, written as "-01:30".
    const int offset = local.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
           QStringLiteral("%1%2:%3")
               .arg(QChar(offset < 0 ? u'-' : u'+'))
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// ReadHeader refuses a name or frame count above these bounds, so no readable file is larger than
// this sum.
qint64 MaxRecoveryFileSize() {
    return HeaderSize + MaxRecoveryNameBytes + qint64{MaxDocumentFrames} * FrameRecordSize +
           ChecksumSize;
}

QByteArray RecoveryFileBytes(const TAnimation& animation, const TRecoveryInfo& info,
                             const FramePixels* currentPicture) {
    QByteArray name = FileNameToBytes(info.FileName);
    // A name this long cannot be opened anyway; the document is kept, untitled.
    if (name.size() > MaxRecoveryNameBytes)
        name.clear();
    QByteArray bytes;
    // Exactly the final size: header, name, frame records and checksum.
    bytes.reserve(HeaderSize + name.size() + animation.FrameCount() * FrameRecordSize +
                  ChecksumSize);
    bytes.append(Magic, MagicSize);
    Put(bytes, RecoveryFormatVersion, 2);
    // An invalid time is replaced by the time of writing, so a real time is always stored.
    const QDateTime when =
        info.LastChange.isValid() ? info.LastChange : QDateTime::currentDateTimeUtc();
    Put(bytes, static_cast<std::uint64_t>(when.toMSecsSinceEpoch()), 8);
    // A negative number is stored as 0, which DisplayName shows as Untitled1.
    Put(bytes, static_cast<std::uint32_t>(std::max(info.UntitledNumber, 0)), 4);
    // Always one of the frames, so the file reads back whatever the caller held.
    const int current = animation.FrameCount() == 0
                            ? -1
                            : std::clamp(info.CurrentFrame, 0, animation.FrameCount() - 1);
    // With no frames, -1 is stored as 0xFFFFFFFF; CheckHeader reads those 32 bits back as -1.
    Put(bytes, static_cast<std::uint32_t>(current), 4);
    Put(bytes, animation.RepeatCount, 1);
    Put(bytes, static_cast<std::uint8_t>(animation.SourceKind), 1);
    // ReadHeader refuses a count above MaxDocumentFrames.
    Put(bytes, static_cast<std::uint16_t>(animation.FrameCount()), 2);
    Put(bytes, static_cast<std::uint32_t>(name.size()), 4);
    bytes.append(name);
    for (int i = 0; i < animation.FrameCount(); ++i) {
        const TFrame& frame = animation.Frame(i);
        Put(bytes, frame.Duration(), 1);
        Put(bytes, (frame.RedLayer() ? RedMark : 0) | (frame.BlueLayer() ? BlueMark : 0), 1);
        // With no frames, current is -1 and the loop never runs, so currentPicture then goes
        // unused.
        const FramePixels& pixels = currentPicture && i == current ? *currentPicture : frame.Pixels;
        std::array<char, PixelBytes> bits{};
        // Only a pixel of exactly 1 sets a bit; any other value reads back as 0. Pixel 10 goes to
        // byte 1 under mask 0x80 >> 2 = 0x20.
        for (int p = 0; p < FramePixelCount; ++p)
            if (pixels[static_cast<std::size_t>(p)] == 1)
                bits[static_cast<std::size_t>(p / 8)] |= static_cast<char>(0x80 >> (p % 8));
        bytes.append(bits.data(), PixelBytes);
    }
    // Covers every byte before it, the magic included.
    Put(bytes, Crc32(bytes.constData(), bytes.size()), 4);
    return bytes;
}

namespace {

// What the header says, checked against the size of the file.
struct THeader {
    // Fields are kept as read, in full width; CheckHeader tests their ranges once the file is
    // known to be whole.
    std::uint64_t LastChange = 0;
    std::uint64_t Untitled = 0;
    std::uint64_t Current = 0;
    std::uint64_t Repeat = 0;
    std::uint64_t SourceKind = 0;
    int Frames = 0;
    // The exact file size the counts in the header call for.
    qint64 Size = 0;
    QByteArray Name;
};

// The fixed part of the header and the size it gives the file. head holds the
// file's first bytes, fileSize is the size of the whole file.
bool ReadHeader(TReader& reader, qint64 fileSize, THeader& header, QString* reason) {
    const char* magic = reader.Take(MagicSize);
    // A wrong magic is reported as a foreign file rather than a damaged one.
    if (!magic || std::memcmp(magic, Magic, MagicSize) != 0)
        return Fail(reason, QStringLiteral("not a Vistrel recovery file"));
    const auto version = reader.Number(2);
    if (!version)
        return Fail(reason, Damaged(QStringLiteral("it ends inside its header")));
    // Tested before any other field, so a file of another format is not called damaged.
    if (*version != RecoveryFormatVersion)
        return Fail(reason, QStringLiteral("a recovery file of format %1, which this version of "
                                           "Vistrel cannot read (it reads format %2)")
                                .arg(*version)
                                .arg(RecoveryFormatVersion));
    const auto lastChange = reader.Number(8);
    const auto untitled = reader.Number(4);
    const auto current = reader.Number(4);
    const auto repeat = reader.Number(1);
    const auto sourceKind = reader.Number(1);
    const auto frameCount = reader.Number(2);
    const auto nameSize = reader.Number(4);
    // Only this read is tested: once an earlier read falls short, fewer than four bytes remain
    // from then on (a short 8-byte read leaves under eight, and the next 4-byte read brings that
    // under four), so this one fails too.
    if (!nameSize)
        return Fail(reason, Damaged(QStringLiteral("it ends inside its header")));
    // Both counts are bounded before they go into the size sum.
    if (*frameCount > MaxDocumentFrames)
        return Fail(reason,
                    Damaged(QStringLiteral("it counts %1 frames, a document holds at most %2")
                                .arg(*frameCount)
                                .arg(MaxDocumentFrames)));
    if (*nameSize > MaxRecoveryNameBytes)
        return Fail(reason,
                    Damaged(QStringLiteral("its file name is %1 bytes long").arg(*nameSize)));
    // Both counts are bounded above, so this cannot overflow.
    const qint64 size = HeaderSize + static_cast<qint64>(*nameSize) +
                        static_cast<qint64>(*frameCount) * FrameRecordSize + ChecksumSize;
    // The size must match exactly; with only the head read, fileSize is the size of the whole
    // file, not of head.
    if (fileSize < size)
        return Fail(
            reason,
            Damaged(
                QStringLiteral("it ends early, %1 of %2 bytes are there").arg(fileSize).arg(size)));
    if (fileSize > size)
        return Fail(reason,
                    Damaged(QStringLiteral("it has %1 bytes after its end").arg(fileSize - size)));
    // Needs only the header and name bytes, which is why a head of RecoveryHeaderBytes() is
    // enough.
    const char* name = reader.Take(static_cast<qsizetype>(*nameSize));
    if (!name)
        return Fail(reason, Damaged(QStringLiteral("it ends inside its header")));
    header.LastChange = *lastChange;
    header.Untitled = *untitled;
    header.Current = *current;
    header.Repeat = *repeat;
    header.SourceKind = *sourceKind;
    header.Frames = static_cast<int>(*frameCount);
    header.Size = size;
    header.Name = QByteArray(name, static_cast<qsizetype>(*nameSize));
    return true;
}

// What the header says beyond sizes, once the file is known to be whole.
bool CheckHeader(const THeader& header, TRecoveryInfo& info, QString* reason) {
    // A zero byte cannot be part of a file name on the system, so such a name is refused.
    if (header.Name.contains('\0'))
        return Fail(reason, Damaged(QStringLiteral("its file name holds a zero byte")));
    const int frames = header.Frames;
    // Reads the stored 32 bits as signed: 0xFFFFFFFF becomes -1.
    const int currentFrame = static_cast<std::int32_t>(static_cast<std::uint32_t>(header.Current));
    // With 3 frames only 0 to 2 pass; -1 passes only when there are no frames.
    if (currentFrame < -1 || currentFrame >= frames || (currentFrame == -1 && frames > 0))
        return Fail(reason,
                    Damaged(QStringLiteral("its current frame %1 is not one of its %2 frames")
                                .arg(currentFrame)
                                .arg(frames)));
    // Keeps the int cast below from changing the value.
    if (header.Untitled > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
        return Fail(reason, Damaged(QStringLiteral("its untitled number is out of range")));
    info.FileName = FileNameFromBytes(header.Name);
    info.UntitledNumber = static_cast<int>(header.Untitled);
    info.CurrentFrame = currentFrame;
    info.LastChange =
        QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(header.LastChange), Qt::UTC);
    return true;
}

} // namespace

// The fixed header plus the longest name ReadHeader accepts: enough for it to reach the end of any
// name.
qsizetype RecoveryHeaderBytes() {
    return HeaderSize + MaxRecoveryNameBytes;
}

bool ReadRecoveryHeader(const QByteArray& head, qint64 fileSize, TRecoveryInfo& info,
                        int& frameCount, QString* reason) {
    TReader reader(head);
    THeader header;
    TRecoveryInfo read;
    // Info and frameCount are set only after both steps pass.
    if (!ReadHeader(reader, fileSize, header, reason) || !CheckHeader(header, read, reason))
        return false;
    info = read;
    frameCount = header.Frames;
    return true;
}

bool ReadRecoveryBytes(const QByteArray& bytes, TAnimation& animation, TRecoveryInfo& info,
                       QString* reason) {
    TReader reader(bytes);
    THeader header;
    if (!ReadHeader(reader, bytes.size(), header, reason))
        return false;
    const std::uint32_t checksum =
        static_cast<std::uint32_t>(TReader(bytes.right(ChecksumSize)).Number(4).value_or(0));
    // header.Size equals bytes.size() here, so every byte before the checksum is covered.
    if (checksum != Crc32(bytes.constData(), header.Size - ChecksumSize))
        return Fail(reason, Damaged(QStringLiteral("its checksum does not match")));
    TRecoveryInfo read;
    // Run after the checksum, so errors in field values are reported only for bytes known to be
    // intact.
    if (!CheckHeader(header, read, reason))
        return false;
    const int frames = header.Frames;
    // The frames are decoded into records first, so a bad frame fails before the animation is
    // cleared.
    std::vector<TFrameRecord> records(static_cast<std::size_t>(frames));
    int red = -1;
    int blue = -1;
    for (int i = 0; i < frames; ++i) {
        TFrameRecord& record = records[static_cast<std::size_t>(i)];
        // Not tested: the exact size match guarantees that every frame's bytes are present.
        record.Duration = static_cast<std::uint8_t>(*reader.Number(1));
        record.Marks = static_cast<std::uint8_t>(*reader.Number(1));
        const char* bits = reader.Take(PixelBytes);
        for (int p = 0; p < FramePixelCount; ++p)
            record.Pixels[static_cast<std::size_t>(p)] =
                (static_cast<std::uint8_t>(bits[p / 8]) >> (7 - p % 8)) & 1;
        // A frame holds at most one layer, and each layer is on at most one frame.
        const bool isRed = record.Marks & RedMark;
        const bool isBlue = record.Marks & BlueMark;
        // Marks of 3 (both layers) or 4 (an unknown bit) fail, as does a second frame marked with
        // the same layer.
        if ((record.Marks & ~(RedMark | BlueMark)) != 0 || (isRed && isBlue) ||
            (isRed && red >= 0) || (isBlue && blue >= 0))
            return Fail(reason, Damaged(QStringLiteral("the layer marks of frame %1").arg(i)));
        if (isRed)
            red = i;
        if (isBlue)
            blue = i;
    }

    // Reached only after every check, so from here on the call cannot fail.
    animation.Clear();
    animation.RepeatCount = static_cast<std::uint8_t>(header.Repeat);
    animation.SourceKind = static_cast<int>(header.SourceKind);
    for (int i = 0; i < frames; ++i) {
        const TFrameRecord& record = records[static_cast<std::size_t>(i)];
        animation.AddFrame();
        TFrame& frame = animation.Frame(i);
        frame.Pixels = record.Pixels;
        animation.PaintCell(i);
        frame.SetDuration(record.Duration);
    }
    // Set after all frames exist; each layer is on at most one frame, as checked above.
    if (red >= 0)
        animation.Frame(red).SetRedLayer(true);
    if (blue >= 0)
        animation.Frame(blue).SetBlueLayer(true);
    // Run once, after all frames and layers are in place.
    animation.BuildScript();
    // Assigned last, like the animation, so a failure leaves it as it was.
    info = read;
    return true;
}

bool SaveRecoveryFile(const QString& fileName, const QByteArray& bytes, QString* reason) {
    return SaveLocalFile(fileName, bytes, reason);
}

bool LoadRecoveryFile(const QString& fileName, TAnimation& animation, TRecoveryInfo& info,
                      QString* reason) {
    QByteArray bytes;
    // ReadLocalFile is given the size limit, so an oversized file is refused before it is parsed.
    return ReadLocalFile(fileName, MaxRecoveryFileSize(), bytes, reason) &&
           ReadRecoveryBytes(bytes, animation, info, reason);
}

} // namespace vistrel
