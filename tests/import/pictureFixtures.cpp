/*
 * Builds test pictures as raw bytes. JPEGs go through libjpeg in Compress, and the With functions
 * patch a size or an EXIF block into an existing JPEG or PNG. GIFs and the run-length BMP are
 * written byte by byte, and other formats go through Qt's writers. Near compares colours loosely,
 * for lossy formats.
 */
#include "pictureFixtures.h"

#include <QBuffer>
#include <QImageWriter>
#include <QRect>
#include <QtEndian>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <vector>

namespace vistrel::testing {

namespace {

// samples must hold height rows of width × components bytes, back to back; libjpeg's standard
// error handler ends the program on failure instead of returning.
QByteArray Compress(int width, int height, int components, J_COLOR_SPACE space,
                    const std::vector<std::uint8_t>& samples, int quality, bool progressive) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    // jpeg_set_defaults picks the file's colour space and markers from the input one, so that is
    // set first.
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        auto* row =
            const_cast<JSAMPLE*>(samples.data() + std::size_t{info.next_scanline} *
                                                      static_cast<std::size_t>(width * components));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The buffer libjpeg allocated is copied out, then released with free.
    QByteArray bytes(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    std::free(buffer);
    return bytes;
}

} // namespace

QImage Filled(int width, int height, QRgb colour) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

QImage Grey(int width, int height, int level) {
    return Filled(width, height, qRgb(level, level, level));
}

QByteArray JpegBytes(const QImage& picture, int quality, bool progressive) {
    // RGB888 gives three bytes a pixel; only width × 3 bytes of each line are copied, dropping
    // Qt's padding (a 5-pixel line holds 15 bytes of pixels and one of padding).
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    std::vector<std::uint8_t> samples;
    for (int y = 0; y < rgb.height(); ++y)
        samples.insert(samples.end(), rgb.constScanLine(y), rgb.constScanLine(y) + rgb.width() * 3);
    return Compress(rgb.width(), rgb.height(), 3, JCS_RGB, samples, quality, progressive);
}

QByteArray CmykJpegBytes(int width, int height, std::array<std::uint8_t, 4> invertedCmyk) {
    std::vector<std::uint8_t> samples;
    for (int i = 0; i < width * height; ++i)
        samples.insert(samples.end(), invertedCmyk.begin(), invertedCmyk.end());
    return Compress(width, height, 4, JCS_CMYK, samples, 100, false);
}

QByteArray WithExifOrientation(const QByteArray& jpeg, int orientation) {
    // APP1: "Exif\0\0", a big-endian TIFF header, one directory with one entry.
    QByteArray tiff("MM\0\x2a\0\0\0\x08", 8);
    tiff += QByteArray("\0\x01", 2);                   // one entry
    tiff += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8); // orientation, SHORT, count 1
    // The SHORT sits big-endian in the first two of the entry's four value bytes, so orientation
    // must fit one byte.
    tiff +=
        QByteArray(1, '\0') + QByteArray(1, static_cast<char>(orientation)) + QByteArray(2, '\0');
    tiff += QByteArray(4, '\0'); // no next directory
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    // The length counts itself but not the marker: 6 bytes of Exif header and 26 of TIFF give 34.
    // The segment is inserted right after the 2-byte start-of-image.
    const auto length = static_cast<quint16>(payload.size() + 2);
    segment += static_cast<char>(length >> 8);
    segment += static_cast<char>(length & 0xFF);
    segment += payload;
    return jpeg.left(2) + segment + jpeg.mid(2);
}

QByteArray WithJpegSize(const QByteArray& jpeg, int width, int height) {
    QByteArray bytes = jpeg;
    // Stops at the first baseline or progressive frame header. After its marker come a 2-byte
    // length and a precision byte, so height is at i+5 and width at i+7, both big-endian. Without
    // such a header the bytes are returned unchanged.
    for (qsizetype i = 2; i + 9 < bytes.size(); ++i) {
        const auto marker = static_cast<std::uint8_t>(bytes[i + 1]);
        if (static_cast<std::uint8_t>(bytes[i]) == 0xFF && (marker == 0xC0 || marker == 0xC2)) {
            qToBigEndian(static_cast<quint16>(height), bytes.data() + i + 5);
            qToBigEndian(static_cast<quint16>(width), bytes.data() + i + 7);
            break;
        }
    }
    return bytes;
}

QByteArray WithPngSize(const QByteArray& png, int width, int height) {
    // IHDR follows the 8-byte signature: length, "IHDR", width, height, ..., CRC.
    QByteArray bytes = png;
    qToBigEndian(static_cast<quint32>(width), bytes.data() + 16);
    qToBigEndian(static_cast<quint32>(height), bytes.data() + 20);
    // The chunk's CRC covers its type and 13 data bytes, offsets 12 to 28, so it is recomputed
    // after the size change and stored at 29.
    quint32 crc = 0xFFFFFFFF;
    for (int i = 12; i < 12 + 4 + 13; ++i) {
        crc ^= static_cast<std::uint8_t>(bytes[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    qToBigEndian(crc ^ 0xFFFFFFFF, bytes.data() + 29);
    return bytes;
}

namespace {

// GIF numbers are little-endian: 300 is written 0x2C, then 0x01.
void Put16(QByteArray& bytes, int value) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>(value >> 8);
}

// The GIF's signature and screen, with the screen's flags and background index.
QByteArray GifScreen(int width, int height, char flags, char background) {
    QByteArray bytes("GIF89a");
    Put16(bytes, width);
    Put16(bytes, height);
    bytes += flags;
    bytes += background;
    bytes += '\0';
    return bytes;
}

// A picture's place and size, without a palette of its own.
void PutGifPicture(QByteArray& bytes, QRect area) {
    bytes += ',';
    for (const int value : {area.x(), area.y(), area.width(), area.height()})
        Put16(bytes, value);
    bytes += '\0';
}

} // namespace

QByteArray DotsGifBytes(int width, int height, int frames) {
    // A global palette of 2 entries, black and white; on white.
    QByteArray bytes = GifScreen(width, height, '\xF0', 1);
    bytes += QByteArray("\0\0\0\xFF\xFF\xFF", 6);
    for (int frame = 0; frame < frames; ++frame) {
        bytes += QByteArray("\x21\xF9\x04\x04\x0A\0\0\0", 8); // kept, 10 cs
        // Moves the dot evenly from the first pixel to the last: width 10 and 4 frames put it at
        // 0, 3, 6, 9; with one frame the divisor stays 1.
        const auto along = [&](int extent) {
            return static_cast<int>(qint64{frame} * (extent - 1) / std::max(frames - 1, 1));
        };
        PutGifPicture(bytes, QRect(along(width), along(height), 1, 1));
        // Codes of 3 bits: clear (4), index 0, end (5).
        bytes += QByteArray("\x02\x02\x44\x01\0", 5);
    }
    return bytes + ';';
}

QByteArray GifBytes(int width, int height, const std::vector<std::uint8_t>& indexes,
                    const std::array<QRgb, 4>& palette, int transparent) {
    QByteArray bytes = GifScreen(width, height, '\x81', 0); // global palette of 4 entries
    for (const QRgb colour : palette) {
        bytes += static_cast<char>(qRed(colour));
        bytes += static_cast<char>(qGreen(colour));
        bytes += static_cast<char>(qBlue(colour));
    }
    // A negative transparent writes no graphic control extension.
    if (transparent >= 0) {
        bytes += QByteArray("\x21\xF9\x04\x01\0\0", 6);
        bytes += static_cast<char>(transparent);
        bytes += '\0';
    }
    PutGifPicture(bytes, QRect(0, 0, width, height));
    // LZW with 3-bit codes kept from growing: a clear code before every two
    // pixels, so each pixel is its own code.
    constexpr int Clear = 4;
    constexpr int End = 5;
    std::vector<int> codes;
    // Indexes must be 0 to 3, since 4 and 5 are the clear and end codes: pixels 1, 2, 3 become
    // codes 4, 1, 2, 4, 3, 5.
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        if (i % 2 == 0)
            codes.push_back(Clear);
        codes.push_back(indexes[i]);
    }
    codes.push_back(End);
    QByteArray packed;
    unsigned buffer = 0;
    int bits = 0;
    // Codes are packed from the lowest bit up: 4, 1, 2 fill 9 bits worth 140, so byte 0x8C goes
    // out and one bit waits; a last partial byte is written at the end.
    for (const int code : codes) {
        buffer |= static_cast<unsigned>(code) << bits;
        bits += 3;
        while (bits >= 8) {
            packed += static_cast<char>(buffer & 0xFF);
            buffer >>= 8;
            bits -= 8;
        }
    }
    if (bits > 0)
        packed += static_cast<char>(buffer & 0xFF);
    bytes += '\x02'; // minimum code size
    // The data goes out in sub-blocks of at most 255 bytes, each after its size (600 bytes become
    // 255, 255 and 90), and an empty block ends it.
    for (qsizetype at = 0; at < packed.size(); at += 255) {
        const QByteArray block = packed.mid(at, 255);
        bytes += static_cast<char>(block.size());
        bytes += block;
    }
    bytes += '\0';
    bytes += ';';
    return bytes;
}

QByteArray RunLengthBmpBytes() {
    // Rows bottom up: four white; then two black, two white; then the end mark.
    const QByteArray data("\x04\x01\x00\x00\x02\x00\x02\x01\x00\x01", 10);
    // The data follow the 14-byte file header, the 40-byte information header and two 4-byte
    // palette entries, at 62; the file is 72 bytes, with all numbers little-endian.
    constexpr int DataStart = 14 + 40 + 2 * 4;
    QByteArray bytes;
    const auto put = [&bytes](quint32 value, int size) {
        for (int i = 0; i < size; ++i)
            bytes += static_cast<char>(value >> (8 * i) & 0xFF);
    };
    bytes += "BM";
    put(DataStart + data.size(), 4);
    put(0, 4);
    put(DataStart, 4);
    put(40, 4); // the information header
    put(4, 4);  // width
    put(2, 4);  // height, bottom up
    put(1, 2);  // planes
    put(8, 2);  // bits per pixel
    put(1, 4);  // runs of 8-bit indexes
    put(static_cast<quint32>(data.size()), 4);
    put(0, 4);
    put(0, 4);
    put(2, 4); // palette entries
    put(0, 4);
    // Palette entries are blue, green, red and a zero byte, so 0xFFFFFF written low byte first is
    // white.
    put(0x000000, 4); // black
    put(0xFFFFFF, 4); // white
    return bytes + data;
}

// A write failure is reported on stderr, and whatever the buffer holds, possibly nothing, is
// returned.
QByteArray PictureBytes(const QImage& picture, const char* format) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(picture))
        std::fprintf(stderr, "cannot write %s: %s\n", format, qPrintable(writer.errorString()));
    return buffer.data();
}

// Alpha is ignored; each of red, green and blue must be within tolerance: 200 against 190 passes
// at 12, while 200 against 185 fails.
bool Near(QRgb actual, QRgb expected, int tolerance) {
    return std::abs(qRed(actual) - qRed(expected)) <= tolerance &&
           std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
           std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

} // namespace vistrel::testing
