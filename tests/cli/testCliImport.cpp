/*
 * Tests the import and export commands: import turns a picture into one frame, printed as 32 lines
 * of '#' and '.', or appended to an LCD file with --append, and export writes one frame of an
 * animation as a picture. The fixture paints a 96 × 64 picture whose left half is black, so the
 * count of lit columns shows where the window and scale fell. Failures must give status 1, their
 * message and nothing on output. The last test checks that nothing else reaches the process's
 * standard error.
 */
#include "cliRun.h"
#include "frameBitmapFile.h"
#include "modelFixtures.h"
#include "pictureFixtures.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

using namespace vistrel;
using namespace vistrel::testing;

namespace {

using Result = CliResult;

// 32 lines whose first `lit` characters are '#'.
std::string LitColumns(int lit) {
    // For example LitColumns(18) gives 32 rows of 18 '#' then 30 '.'.
    std::string frame;
    for (int y = 0; y < FrameHeight; ++y)
        frame += std::string(static_cast<std::size_t>(lit), '#') +
                 std::string(static_cast<std::size_t>(FrameWidth - lit), '.') + "\n";
    return frame;
}

// folder is declared before picture and walk, so it exists when the constructor body and walk's
// initializer write into it.
class CliImport : public ::testing::Test {
protected:
    CliImport() {
        // 96 x 64: black left half, white right half.
        QImage halves = Filled(96, 64, qRgb(255, 255, 255));
        QPainter(&halves).fillRect(0, 0, 48, 64, Qt::black);
        picture = folder.Write("halves.png", PictureBytes(halves, "png"));
    }

    TempFolder folder;
    QString picture;
    QString walk = folder.Write("walk.lcd", LCDBytes({2, 0, 5}, 4));
};

} // namespace

TEST_F(CliImport, PrintsTheFrameForEachSetting) {
    struct Case {
        QStringList options;
        int litColumns;
    };
    // At 100% the window is 48 × 32 of the 96 × 64 picture; at x 30 it spans columns 30 to 77, of
    // which 30 to 47 are black: 18 lit. At 50% the whole picture shrinks to 48 × 32, its left 24
    // columns black.
    const Case cases[] = {
        {{}, 48},                       // 100%, window at 0,0: all black
        {{"--window", "30,0"}, 18},     // 18 columns left of the middle
        {{"--window", "1000,1000"}, 0}, // held inside: the white right edge
        {{"--scale", "50"}, 24},        // 48 x 32, half black
        {{"--scale", "50%", "--method", "bayer"}, 24},
        {{"--scale", "fit", "--method", "quant"}, 24},
        {{"--method", "quant", "--threshold", "0"}, 0}, // threshold 0: all white
    };
    for (const Case& c : cases) {
        const Result result = RunCli(QStringList{"import", picture} + c.options);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, LitColumns(c.litColumns)) << c.options.join(' ').toStdString();
    }
}

TEST_F(CliImport, AppendAddsTheLastFrameAndSavesAsConvertDoes) {
    // With no extension given, new becomes new.LCD, as convert names its output.
    const Result created = RunCli({"import", picture, "--append", folder.Path("new")});
    ASSERT_EQ(created.status, 0) << created.err;
    EXPECT_EQ(created.out, (folder.Path("new.LCD") + "\n").toStdString());
    const Result again =
        RunCli({"import", picture, "--scale", "50", "--append", folder.Path("new")});
    ASSERT_EQ(again.status, 0) << again.err;
    // Characters 10 to 29 of info skip "source: 2\n" and hold the repeat and frame lines: a new
    // file starts with repeat 1, and the second import makes two frames.
    EXPECT_EQ(RunCli({"info", folder.Path("new.LCD")}).out.substr(10, 20),
              "repeat: 1\nframes: 2\n");
    EXPECT_EQ(RunCli({"frame", folder.Path("new.LCD"), "1"}).out, LitColumns(24));

    // Appending to an existing animation adds frame 3 after its three and keeps its repeat of 4.
    ASSERT_EQ(RunCli({"import", picture, "--append", walk}).status, 0);
    EXPECT_EQ(RunCli({"frame", walk, "3"}).out, LitColumns(48));
    EXPECT_EQ(RunCli({"info", walk}).out.substr(10, 20), "repeat: 4\nframes: 4\n");
}

TEST_F(CliImport, ExportWritesTheFrameAsTheBmp) {
    const Result result = RunCli({"export", walk, "2", folder.Path("frame")});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, (folder.Path("frame.bmp") + "\n").toStdString());
    FramePixels expected{};
    expected[static_cast<std::size_t>(PixelIndex(2, 0))] = 1; // frame 2 of walk
    // Without an extension the frame is written as .bmp, byte for byte what FrameBitmapBytes makes
    // from the same pixels.
    EXPECT_EQ(ReadFile(folder.Path("frame.bmp")), FrameBitmapBytes(expected));

    // The extension names the format; a name that names none gets ".bmp".
    struct Case {
        const char* name;
        const char* written;
        const char* format;
    };
    for (const Case& c :
         {Case{"frame.png", "frame.png", "png"}, Case{"shot.PNG", "shot.PNG", "png"},
          Case{"frame.Bmp", "frame.Bmp", "bmp"}, Case{"frame.txt", "frame.txt.bmp", "bmp"}}) {
        const Result typed = RunCli({"export", walk, "2", folder.Path(c.name)});
        ASSERT_EQ(typed.status, 0) << c.name << ": " << typed.err;
        EXPECT_EQ(typed.out, (folder.Path(c.written) + "\n").toStdString()) << c.name;
        QImageReader reader(folder.Path(c.written));
        EXPECT_EQ(reader.format(), c.format) << c.name;
        const QImage picture = reader.read();
        ASSERT_EQ(picture.size(), QSize(48, 32)) << c.name;
        EXPECT_EQ(picture.pixel(2, 0), qRgb(0, 0, 0)) << c.name;
        EXPECT_EQ(picture.pixel(3, 0), qRgb(255, 255, 255)) << c.name;
    }
    // The frame.txt case wrote only frame.txt.bmp.
    EXPECT_FALSE(QFileInfo::exists(folder.Path("frame.txt")));
}

TEST_F(CliImport, BadInputGivesItsMessageAndStatusOne) {
    struct Case {
        QStringList arguments;
        std::string err; // the start of the message
    };
    // A JPEG cut off after 200 bytes, which cannot be read in full.
    const QString broken = folder.Write("broken.jpg", JpegBytes(Grey(64, 64, 9)).left(200));
    const Case cases[] = {
        {{"import", folder.Path("missing.png")}, "Unable to open missing.png"},
        {{"import", broken}, "Unable to open broken.jpg: "},
        {{"import", picture, "--scale", "0"},
         "Invalid scale factor - must be between 1% and 100%."},
        {{"import", picture, "--scale", "150"}, "Invalid scale factor - must be between 1% and"},
        {{"import", picture, "--threshold", "256"},
         "Invalid threshold value - must be between 0 and 255."},
        {{"import", picture, "--threshold", "x"}, "Invalid threshold value"},
        {{"import", picture, "--method", "median"}, "Unknown dither method: median"},
        {{"import", picture, "--window", "3"}, "Invalid window position: 3"},
        {{"import", picture, "--scale"}, "Missing value for --scale"},
        {{"import", picture, "--zoom", "2"}, "Unknown option for import: --zoom"},
        {{"import"}, "Wrong number of arguments for import"},
        {{"import", picture, "--append", broken}, "Unable to open broken.jpg"},
        {{"import", picture, "--append", folder.Path("")},
         "Unable to save " + QFileInfo(folder.Path("")).fileName().toStdString() +
             ": the name is a folder's, not a file's"},
        {{"export", walk, "3", folder.Path("x.bmp")}, "No frame 3: frames are numbered 0 to 2"},
        {{"export", folder.Path("missing.lcd"), "0", folder.Path("x.bmp")},
         "Unable to open missing.lcd"},
        {{"export", walk, "0", folder.Path("no/such/folder/x.bmp")}, "Unable to write x.bmp: "},
        {{"export", walk, "0"}, "Wrong number of arguments for export"},
    };
    for (const Case& c : cases) {
        const Result result = RunCli(c.arguments);
        const std::string label = c.arguments.join(' ').toStdString();
        EXPECT_EQ(result.status, 1) << label;
        EXPECT_EQ(result.out, "") << label;
        // Matched by start, so a message may go on with a reason.
        EXPECT_EQ(result.err.substr(0, c.err.size()), c.err) << label << ": " << result.err;
    }
    EXPECT_FALSE(QFileInfo::exists(folder.Path("x.bmp")));
}

namespace {

// Everything written to the process's standard error (file descriptor 2)
// while run runs.
template <class Run> std::string TerminalErrors(const QString& file, Run run) {
    // Flushing first keeps anything buffered before the call out of the capture file.
    std::fflush(stderr);
    // The original descriptor 2 is duplicated so it can be put back afterwards.
    const int saved = ::dup(STDERR_FILENO);
    const int capture = ::open(file.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(capture, STDERR_FILENO);
    ::close(capture);
    run();
    // Flushed again so run's buffered writes reach the file before descriptor 2 is restored.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    return ReadFile(file).toStdString();
}

} // namespace

// A file the picture libraries refuse gets the command's own message only: no
// library writes its own complaint on the terminal before it.
TEST_F(CliImport, AFileNoReaderTakesIsRefusedInTheCommandsOwnWordsOnly) {
    const QByteArray png = PictureBytes(Grey(16, 16, 100), "png");
    QByteArray badCrc = png;
    // Changing one byte keeps the signature and sizes, so the file still starts as a PNG but its
    // header chunk no longer checks.
    badCrc[29] = static_cast<char>(badCrc[29] ^ 0x55); // the header's checksum
    struct Case {
        const char* command;
        const char* name;
        QByteArray bytes;
        std::string err;
    };
    const std::string everything = "it is not an animated GIF, WebP or PNG, a video clip, or a "
                                   "JPEG, BMP, ICO, PNG or GIF picture";
    // An empty err checks only "Unable to open crc.png: ", leaving the reason open;
    // import-animation names more accepted kinds than import does.
    const Case cases[] = {
        {"import", "text.png", "hello", "it is not a JPEG, BMP, ICO, PNG or GIF picture"},
        {"import", "crc.png", badCrc, ""},
        {"import-animation", "crc.png", badCrc, ""},
        {"import-animation", "text.webp", "hello", everything},
        {"import-animation", "text.apng", "hello", everything},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.name);
        const QString path = folder.Write(QString::fromLatin1(c.name), c.bytes);
        Result result{};
        QStringList arguments{QString::fromLatin1(c.command), path};
        // import-animation also needs an output name.
        if (std::string(c.command) == "import-animation")
            arguments << folder.Path("out");
        const std::string terminal =
            TerminalErrors(folder.Path("terminal.txt"), [&] { result = RunCli(arguments); });
        // Nothing may reach descriptor 2 itself; the command's message travels only in result.err.
        EXPECT_EQ(terminal, "");
        EXPECT_EQ(result.status, 1);
        const std::string start = "Unable to open " + std::string(c.name) + ": " + c.err;
        EXPECT_EQ(result.err.substr(0, start.size()), start) << result.err;
    }
}
