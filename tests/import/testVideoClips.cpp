// Clips made at test time by the FFmpeg libraries' own encoders, in the sizes,
// codecs and containers users bring, through the video reader.

#include "clipFixtures.h"
#include "sourceReading.h"
#include "videoSource.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

using namespace vistrel;
using sourceReading::Grey;
using sourceReading::ReadAll;
using sourceReading::WriteFile;

// Widths that are not a multiple of the scaler's vector width (8 mod 16, and
// others) in every common kind of picture layout: each frame comes whole and
// right to its last column and row, and nothing is written past the picture
// (which showed as a crash of the heap in a normal build).
TEST(VideoSource, ReadsClipsOfAnyWidthAndPictureLayout) {
    struct TFormat {
        const char* Container;
        const char* Codec;
        const char* PixelFormat;
    };
    const TFormat formats[] = {
        {"mp4", "libx264", "yuv420p"},       {"mp4", "libx264", "yuv444p"},
        {"webm", "libvpx-vp9", "yuv420p"},   {"webm", "libvpx", "yuv420p"},
        {"mpegts", "mpeg2video", "yuv420p"}, {"avi", "mjpeg", "yuvj420p"},
        {"avi", "mjpeg", "yuvj422p"},        {"matroska", "ffv1", "gray"},
        {"matroska", "ffv1", "yuv420p10le"}, {"mp4", "libx264", "yuv422p"},
        {"avi", "rawvideo", "bgr24"},
    };
    QTemporaryDir folder;
    for (const TFormat& format : formats)
        for (const int width : {40, 56, 104, 108, 122, 124, 360, 1080}) {
            SCOPED_TRACE(::testing::Message()
                         << format.Codec << " " << format.PixelFormat << " " << width);
            constexpr int height = 34;
            const QString path = folder.filePath(
                QStringLiteral("clip%1.%2").arg(width).arg(QString::fromLatin1(format.Container)));
            // Dark on the left half, light on the right, to the last column.
            const QString written = vistrel::testing::WriteClip(
                path, {format.Container, format.Codec, format.PixelFormat, width, height, 6},
                [&](int x, int, int) { return x < width / 2 ? 30 : 220; });
            ASSERT_TRUE(written.isEmpty()) << written.toStdString();

            QString reason;
            const auto source = OpenVideoSource(path, &reason);
            ASSERT_TRUE(source) << reason.toStdString();
            ASSERT_EQ(source->Size(), QSize(width, height));
            const std::vector<TSourceFrame> frames = ReadAll(*source);
            EXPECT_TRUE(source->Error().isEmpty()) << source->Error().toStdString();
            ASSERT_EQ(frames.size(), 6u);
            for (const TSourceFrame& frame : frames) {
                ASSERT_EQ(frame.Picture.size(), QSize(width, height));
                for (const int y : {0, height / 2, height - 1})
                    for (const int x : {0, width / 2 - 3, width / 2 + 2, width - 1}) {
                        const int grey = Grey(frame.Picture, x, y);
                        EXPECT_EQ(x < width / 2, grey < 80) << x << "," << y << ": " << grey;
                    }
            }
        }
}

// Containers without an index end cleanly wherever they are cut: a transport
// stream whose last packet is cut, or a WebM file shorter than its segment,
// says it was cut short after the frames it could give.
TEST(VideoSource, ACutTransportStreamOrWebmClipSaysItWasCutShort) {
    struct TFormat {
        const char* Container;
        const char* Codec;
    };
    const TFormat formats[] = {{"mpegts", "mpeg2video"},
                               {"mpegts", "libx264"},
                               {"webm", "libvpx"},
                               {"webm", "libvpx-vp9"},
                               {"matroska", "libx264"}};
    QTemporaryDir folder;
    for (const TFormat& format : formats) {
        SCOPED_TRACE(::testing::Message() << format.Container << " " << format.Codec);
        const QString path = folder.filePath(QStringLiteral("whole"));
        const QString written = vistrel::testing::WriteClip(
            path, {format.Container, format.Codec, "yuv420p", 64, 48, 30, 30, 1},
            [](int x, int y, int k) { return (x + y + 4 * k) % 256; });
        ASSERT_TRUE(written.isEmpty()) << written.toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray whole = file.readAll();

        const auto wholeSource = OpenVideoSource(path, nullptr);
        ASSERT_TRUE(wholeSource);
        EXPECT_EQ(ReadAll(*wholeSource).size(), 30u);
        EXPECT_TRUE(wholeSource->Error().isEmpty()) << wholeSource->Error().toStdString();

        for (const int percent : {50, 90}) {
            SCOPED_TRACE(percent);
            const QString cut = WriteFile(folder, QStringLiteral("cut%1").arg(percent),
                                          whole.left(whole.size() * percent / 100));
            QString reason;
            const auto source = OpenVideoSource(cut, &reason);
            ASSERT_TRUE(source) << reason.toStdString();
            EXPECT_LT(ReadAll(*source).size(), 30u);
            EXPECT_TRUE(
                source->Error().startsWith(QStringLiteral("the clip is damaged or cut short: ")))
                << source->Error().toStdString();
        }
    }
}
