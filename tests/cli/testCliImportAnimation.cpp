// vistrel-cli import-animation: the frames and ticks the importer makes of a
// source, written as convert writes, and every refusal before anything is written.

#include "../import/stillAndMovingClip.h"
#include "animationImport.h"
#include "animationSourceFactory.h"
#include "cliRun.h"
#include "clipFixtures.h"
#include "modelFixtures.h"
#include "pictureFixtures.h"
#include "unitAnimation.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

using namespace vistrel;
using namespace vistrel::testing;

namespace {

// Checks vistrel-cli import-animation against the importer library: for each source and set of
// options, the test opens the same source, runs TAnimationImport with options matching the
// command-line flags, and expects the CLI to print the written path, the frame count and the tick
// total, and to write exactly those frames and durations. Sources are either shipped test data,
// found through Data, or clips and numbered pictures written into a TempFolder. Refusal cases
// expect status 1, a reason on stderr, nothing on stdout and no out.LCD.
QString Data(const char* name) {
    return QStringLiteral(VISTREL_TEST_DATA "/") + QLatin1String(name);
}

// What the importer makes of the source with these options, for comparison.
TAnimationImportResult Expected(const QString& source, const TAnimationImportOptions& options) {
    // Filled by OpenAnimationSource only when it fails, and shown with the failed expectation.
    QString reason;
    // The second argument is false here and true in the --sequence test below, so these sources
    // are opened as single files.
    std::unique_ptr<IAnimationSource> opened = OpenAnimationSource(source, false, &reason);
    EXPECT_NE(opened, nullptr) << reason.toStdString();
    // An unopenable source gives an empty result, which the caller's check on Frames then stops
    // on.
    return opened ? TAnimationImport(options).Run(*opened) : TAnimationImportResult{};
}

// Each case pairs the flags given to the CLI with the TAnimationImportOptions they should amount
// to; a default-constructed options value stands for no flags.
TEST(CliImportAnimation, EverySourceIsWrittenAsTheImporterMakesItAndItsFramesAndTicksPrinted) {
    struct Case {
        const char* source;
        QStringList options;
        TAnimationImportOptions expected;
    };
    // Matches "--no-merge".
    TAnimationImportOptions noMerge;
    noMerge.Merge = false;
    // Matches "--fps 30 --method bayer --scale fit".
    TAnimationImportOptions fast;
    fast.Fps = 30;
    fast.Method = TImportFrame::Bayer;
    fast.Scale = TImportFrame::ScaleToFit;
    TAnimationImportOptions part;
    part.Start = TRangeEnd::AtFrame(1); // #2: frames are numbered from 1
    // "--end 0.9" is in seconds, so it becomes 900 ms.
    part.End = TRangeEnd::AtMs(900);
    // Matches "--step 2".
    part.Step = 2;
    const Case cases[] = {
        {"four-frames.gif", {}, {}},
        {"four-frames.apng", {"--no-merge"}, noMerge},
        {"four-frames.webp", {"--fps", "30", "--method", "bayer", "--scale", "fit"}, fast},
        {"movingSquare.mp4", {}, {}},
        {"movingSquare.mp4", {"--start", "#2", "--end", "0.9", "--step", "2"}, part},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " " + c.options.join(' ').toStdString());
        // A fresh folder for each case, so an out.LCD left by one case cannot satisfy the next.
        TempFolder folder;
        const TAnimationImportResult expected = Expected(Data(c.source), c.expected);
        ASSERT_FALSE(expected.Frames.empty());
        // The output is given without an extension; the CLI writes it as out.LCD.
        const CliResult result =
            RunCli(QStringList{"import-animation", Data(c.source), folder.Path("out")} + c.options);
        ASSERT_EQ(result.status, 0) << result.err;
        const QString written = folder.Path("out.LCD");
        // stdout is exactly three lines: the written path, then the frame and tick counts of the
        // importer's own result.
        EXPECT_EQ(result.out, written.toStdString() +
                                  "\nframes: " + std::to_string(expected.Frames.size()) +
                                  "\nticks: " + std::to_string(expected.TotalTicks()) + "\n");
        TAnimation animation;
        ASSERT_TRUE(animation.LoadFromFile(written));
        ASSERT_EQ(animation.FrameCount(), static_cast<int>(expected.Frames.size()));
        // Both pixels and durations must match frame by frame, so a merged or dropped frame fails
        // at its index.
        for (int i = 0; i < animation.FrameCount(); ++i) {
            EXPECT_EQ(animation.Frame(i).Pixels, expected.Frames[i].Pixels) << i;
            EXPECT_EQ(animation.Frame(i).Duration(), expected.Frames[i].Duration()) << i;
        }
    }
}

// Frames shorter than a tick give way to the next one ending in a later tick:
// a 2 s animation lasts 2 s, 24 ticks at 12 a second, at any frame rate.
TEST(CliImportAnimation, AnAnimationOfFramesShorterThanATickLastsAsLongAsTheSource) {
    // One generated source: container format, encoder, pixel format and frame rate.
    struct Case {
        const char* format;
        const char* codec;
        const char* pixelFormat;
        int fps;
    };
    // Frame rates both below and above 12 a second are covered, so frames can be longer or shorter
    // than a tick.
    const Case cases[] = {{"gif", "gif", "gray", 25},
                          {"gif", "gif", "gray", 15},
                          {"gif", "gif", "gray", 50},
                          {"apng", "apng", "gray", 25},
                          {"apng", "apng", "gray", 15},
                          {"webp", "libwebp_anim", "yuv420p", 25},
                          {"webp", "libwebp_anim", "yuv420p", 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " at " + std::to_string(c.fps));
        TempFolder folder;
        const QString source = folder.Path(QStringLiteral("walk.") + QLatin1String(c.format));
        // 48 by 32 pixels, 2 × fps frames at fps frames a second, so every clip lasts 2 s; at 25
        // fps, for example, 50 frames of 40 ms each, every one shorter than a tick of about 83 ms.
        const QString written =
            WriteClip(source, {c.format, c.codec, c.pixelFormat, 48, 32, 2 * c.fps, c.fps, 1},
                      [](int x, int y, int k) { return NumberedClipGrey(x, y, k, 48); });
        // WriteClip returns an error text, empty on success.
        ASSERT_TRUE(written.isEmpty()) << written.toStdString();
        const CliResult result = RunCli({"import-animation", source, folder.Path("out")});
        ASSERT_EQ(result.status, 0) << result.err;
        // Searched for rather than compared, since stdout begins with the written path.
        EXPECT_NE(result.out.find("\nframes: 24\nticks: 24\n"), std::string::npos) << result.out;
    }
}

TEST(CliImportAnimation, KeepStillWritesTheStillPartsDotsUnchangedFromFrameToFrame) {
    TempFolder folder;
    // Writes the numbered pictures and returns the first one's path, empty on failure.
    const QString first = WriteStillAndMovingSequence(folder.Path(""));
    ASSERT_FALSE(first.isEmpty());
    // Imports the sequence through the library with merging off, so each picture stays a frame of
    // its own.
    const auto imported = [&first](bool keepStill) {
        TAnimationImportOptions options;
        options.Merge = false;
        options.KeepStill = keepStill;
        QString reason;
        // true opens the numbered pictures as one sequence, as --sequence does on the command
        // line.
        const std::unique_ptr<IAnimationSource> source = OpenAnimationSource(first, true, &reason);
        EXPECT_NE(source, nullptr) << reason.toStdString();
        return source ? TAnimationImport(options).Run(*source) : TAnimationImportResult{};
    };
    const TAnimationImportResult steady = imported(true);
    ASSERT_EQ(steady.Frames.size(), std::size_t{StillAndMovingFrames});
    // Without the option the still part shimmers, so the files differ.
    ASSERT_NE(imported(false).Frames[1].Pixels, steady.Frames[1].Pixels);

    // These flags match imported(true), so the file must hold steady's frames.
    const CliResult result = RunCli({"import-animation", first, folder.Path("out"), "--sequence",
                                     "--no-merge", "--keep-still"});
    ASSERT_EQ(result.status, 0) << result.err;
    TAnimation animation;
    ASSERT_TRUE(animation.LoadFromFile(folder.Path("out.LCD")));
    ASSERT_EQ(animation.FrameCount(), StillAndMovingFrames);
    for (int i = 0; i < animation.FrameCount(); ++i)
        EXPECT_EQ(animation.Frame(i).Pixels, steady.Frames[static_cast<std::size_t>(i)].Pixels)
            << i;
}

TEST(CliImportAnimation, APictureMissingFromASequenceIsNamed) {
    TempFolder folder;
    // Picture 3 is left out; the grey levels 60, 120 and 240 keep the remaining frames distinct.
    for (const int number : {1, 2, 4})
        ASSERT_TRUE(
            Grey(8, 8, 60 * number).save(folder.Path(QStringLiteral("walk_%1.png").arg(number))));
    const CliResult result =
        RunCli({"import-animation", folder.Path("walk_1.png"), folder.Path("out"), "--sequence"});
    // A gap is only a note: the run still succeeds.
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "Note: in the numbered pictures walk_1.png ... walk_4.png, walk_3.png is "
                          "missing; the others are taken\n");
    // The three pictures present are taken, one frame each.
    EXPECT_NE(result.out.find("frames: 3\n"), std::string::npos) << result.out;
}

TEST(CliImportAnimation, RefusalsSayWhyAndWriteNothing) {
    TempFolder folder;
    // 256 numbered pictures: one more than an LCD file holds.
    QImage dot(4, 4, QImage::Format_RGB32);
    // Alternating black and white frames, named walk_000.png to walk_255.png by the zero-padded
    // number.
    for (int i = 0; i < 256; ++i) {
        dot.fill(i % 2 ? Qt::white : Qt::black);
        dot.save(folder.Path(QStringLiteral("walk_%1.png").arg(i, 3, 10, QLatin1Char('0'))));
    }
    const QString text = folder.Write("notes.txt", "not a picture");
    struct Case {
        QStringList arguments;
        const char* message;
    };
    // Each case's arguments come before the output path, which the loop appends.
    const Case cases[] = {
        // How far off, and what fits: a shorter part, or for a clip a longer step.
        {{folder.Path("walk_000.png"), "--sequence", "--no-merge"},
         "Unable to save out.LCD: an LCD file holds at most 255 frames, the animation needs 256; "
         "--end 21.25 takes the part that fits\n"},
        {{Data("movingSquare.mp4"), "--fps", "1000", "--no-merge"},
         "the animation needs 1000; --step 4 makes it fit, or --end 0.255 takes the part that "
         "fits\n"},
        // What --partial would write is counted as the result is.
        {{Data("cut-in-third-frame.gif")},
         "(2 frames of the source could be read; --partial writes the 2 frames of "},
        {{text}, "Unable to open notes.txt"},
        {{Data("four-frames.gif"), "--start", "soon"}, "Invalid start or end: soon"},
        {{Data("four-frames.gif"), "--fps", "0"}, "Invalid ticks a second: 0 (1 to 1000)"},
        {{Data("four-frames.gif"), "--fps", "1001"}, "Invalid ticks a second: 1001 (1 to 1000)"},
        {{Data("four-frames.gif"), "--start", "#0"}, "a frame number from 1 such as #12"},
        {{Data("four-frames.gif"), "--start", "#9"}, "Unable to import four-frames.gif"},
        {{Data("four-frames.gif"), "--start", "1.5", "--end", "1.5"},
         "The range is empty: it ends where it starts."},
    };
    // Every refusal must leave stdout empty and create no out.LCD in the shared folder.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CliResult result =
            RunCli(QStringList{"import-animation"} + c.arguments + QStringList{folder.Path("out")});
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_FALSE(QFileInfo::exists(folder.Path("out.LCD")));
    }
    // An output that is the source under another name is refused before
    // anything is read or written.
    const QString gif = folder.Write("walk.gif", ReadFile(Data("four-frames.gif")));
    ASSERT_TRUE(QFile::link(gif, folder.Path("walk.lcd")));
    const CliResult overSource = RunCli({"import-animation", gif, folder.Path("walk.lcd")});
    EXPECT_EQ(overSource.status, 1);
    EXPECT_EQ(overSource.err,
              "Unable to save walk.lcd: it is walk.gif, the source being imported\n");
    // The source's bytes are unchanged after the refusal.
    EXPECT_EQ(ReadFile(gif), ReadFile(Data("four-frames.gif")));
    // The same at its own speed: the highest the player has is taken.
    EXPECT_EQ(RunCli({"import-animation", gif, folder.Path("fast"), "--fps", "1000"}).status, 0);

    // --partial takes the frames read before the cut.
    const CliResult partial = RunCli(
        {"import-animation", Data("cut-in-third-frame.gif"), folder.Path("out"), "--partial"});
    EXPECT_EQ(partial.status, 0) << partial.err;
    TAnimation animation;
    ASSERT_TRUE(animation.LoadFromFile(folder.Path("out.LCD")));
    // Only at least one frame is required of the part read before the cut.
    EXPECT_GE(animation.FrameCount(), 1);
}

} // namespace
