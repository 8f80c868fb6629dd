/*
 * Implements import-animation, which turns a source (one file, or numbered pictures with
 * --sequence) into an LCD animation file. Parse takes flags from a table and valued options
 * through read, then copies the shared picture options into the import options. RunImportAnimation
 * first refuses a target that is one of the sources and notes any gap in a sequence. It then opens
 * the source with the picture readers silenced and runs TAnimationImport capped at the LCD frame
 * limit. Results that do not fit or are partial are explained instead of saved; otherwise the
 * frames are saved with their loop count.
 */
#include "cliImportAnimation.h"

#include "animationImport.h"
#include "animationSourceFactory.h"
#include "cliArguments.h"
#include "cliCommands.h"
#include "cliPictureOptions.h"
#include "importTiming.h"
#include "localFiles.h"
#include "pictureSequenceSource.h"
#include "unitAnimation.h"
#include "unitLCDFile.h"

#include <functional>
#include <map>
#include <optional>
#include <ostream>

namespace vistrel::cli {

namespace {

constexpr char Usage[] =
    "Usage: vistrel-cli import-animation SOURCE OUT [--start T] [--end T] [--fps N]\n"
    "         [--step N] [--no-merge] [--keep-still] [--sequence] [--partial]\n"
    "         [--scale fit|PERCENT] [--method fs|bayer|quant] [--threshold T] [--window X,Y]\n"
    "  T is a time in seconds (1.5) or a frame number from 1 after # (#12)\n"
    "  --keep-still: dots where the source stands still keep their value from frame\n"
    "  to frame instead of shimmering\n";

// Everything the command line gives: the source and target names, the picture options, the import
// options and the two flags that only this command reads.
struct TAnimationArguments {
    QString Source;
    QString Target;
    TPictureOptions Picture;
    TAnimationImportOptions Import;
    bool Sequence = false;
    bool Partial = false;
};

// "1.5" (seconds) or "#12" (a frame number from 1, as the Import page and the
// source's own messages number its frames).
std::optional<TRangeEnd> ParseRangeEnd(const QString& text, std::ostream& err) {
    // "#12" becomes frame 11, counted from 0; "1.5" becomes 1500 ms through qRound64; "#0",
    // negative seconds and anything that does not parse fall through to the message.
    bool isNumber = false;
    if (text.startsWith(QLatin1Char('#'))) {
        const qint64 frame = text.mid(1).toLongLong(&isNumber);
        if (isNumber && frame >= 1)
            return TRangeEnd::AtFrame(frame - 1);
    } else {
        const double seconds = text.toDouble(&isNumber);
        // The upper bound keeps seconds * 1000 far inside qint64.
        if (isNumber && seconds >= 0 && seconds < 1e9)
            return TRangeEnd::AtMs(qRound64(seconds * 1000));
    }
    err << "Invalid start or end: " << Local(text)
        << " (seconds such as 1.5, or a frame number from 1 such as #12)\n";
    return std::nullopt;
}

// Accepts low to high inclusive; "--step 0" gives "Invalid step: 0 (1 to 255)".
std::optional<int> ParseCount(const QString& text, int low, int high, const char* what,
                              std::ostream& err) {
    bool isNumber = false;
    const int value = text.toInt(&isNumber);
    if (isNumber && value >= low && value <= high)
        return value;
    err << "Invalid " << what << ": " << Local(text) << " (" << low << " to " << high << ")\n";
    return std::nullopt;
}

std::optional<TAnimationArguments> Parse(const QStringList& arguments, std::ostream& err) {
    TAnimationArguments parsed;
    // Options without a value, each setting one field; both IsFlag and read look here, so the two
    // cannot disagree.
    const std::map<QString, std::function<void()>> flags{
        {QStringLiteral("--no-merge"), [&] { parsed.Import.Merge = false; }},
        {QStringLiteral("--keep-still"), [&] { parsed.Import.KeepStill = true; }},
        {QStringLiteral("--sequence"), [&] { parsed.Sequence = true; }},
        {QStringLiteral("--partial"), [&] { parsed.Partial = true; }},
    };
    const TArgumentRules rules{
        .Command = "import-animation",
        .Usage = Usage,
        .IsFlag = [&](const QString& option) { return flags.contains(option); },
        .TakesValue =
            [](const QString& option) {
                return IsPictureOption(option) || option == QLatin1String("--start") ||
                       option == QLatin1String("--end") || option == QLatin1String("--fps") ||
                       option == QLatin1String("--step");
            },
    };
    const auto read = [&](const QString& option, const QString& value) {
        // Flags also reach read; their value is not used.
        if (const auto flag = flags.find(option); flag != flags.end()) {
            flag->second();
        } else if (IsPictureOption(option)) {
            return ParsePictureOption(option, value, parsed.Picture, err);
        } else if (option == QLatin1String("--start") || option == QLatin1String("--end")) {
            const std::optional<TRangeEnd> end = ParseRangeEnd(value, err);
            if (!end)
                return false;
            (option == QLatin1String("--start") ? parsed.Import.Start : parsed.Import.End) = *end;
        } else if (option == QLatin1String("--fps")) {
            const std::optional<int> fps =
                ParseCount(value, 1, MaxImportFps, "ticks a second", err);
            if (!fps)
                return false;
            parsed.Import.Fps = *fps;
        } else {
            const std::optional<int> step = ParseCount(value, 1, 255, "step", err);
            if (!step)
                return false;
            parsed.Import.Step = *step;
        }
        return true;
    };
    QStringList names;
    if (!ReadArguments(arguments, rules, read, names, err))
        return std::nullopt;
    // Exactly SOURCE and OUT.
    if (names.size() != 2) {
        err << "Wrong number of arguments for import-animation\n\n" << Usage;
        return std::nullopt;
    }
    // The target name is checked before any source is opened.
    if (!CheckOutputName(names[1], err))
        return std::nullopt;
    parsed.Source = names[0];
    parsed.Target = names[1];
    // The import takes copies of the picture options; an absent --window becomes (0, 0) here,
    // whereas the single-picture import leaves the importer's own position.
    parsed.Import.Scale = parsed.Picture.Scale;
    parsed.Import.Method = parsed.Picture.Method;
    parsed.Import.Threshold = parsed.Picture.Threshold;
    parsed.Import.Window = parsed.Picture.Window.value_or(QPoint(0, 0));
    return parsed;
}

} // namespace

int RunImportAnimation(const QStringList& arguments, std::ostream& out, std::ostream& err) {
    std::optional<TAnimationArguments> parsed = Parse(arguments, err);
    if (!parsed)
        return Failure;
    // Writing over the source would destroy what is being read, whatever name
    // (a link, another path) leads to it.
    const QString written = TAnimation::LCDFileName(parsed->Target);
    const QStringList sources =
        parsed->Sequence ? SequenceFiles(parsed->Source) : QStringList{parsed->Source};
    // When a sequence yields no files, the source name itself is still checked.
    for (const QString& source : sources.isEmpty() ? QStringList{parsed->Source} : sources)
        if (LocalFileExists(source) && IsSameLocalFile(source, written)) {
            err << "Unable to save " << Local(ShortName(written)) << ": it is "
                << Local(ShortName(source)) << ", the source being imported\n";
            return Failure;
        }
    // A picture lost from the middle of a sequence is left out, but not silently.
    if (const QString missing = MissingFromSequence(sources);
        parsed->Sequence && !missing.isEmpty())
        err << "Note: in the numbered pictures " << Local(ShortName(sources.front())) << " ... "
            << Local(ShortName(sources.back())) << ", " << Local(missing)
            << "; the others are taken\n";
    // A source that gives more than an LCD file holds is refused before
    // anything is written.
    parsed->Import.MaxFrames = LCDLayout::MaxLCDFrames;
    QString reason;
    // Stays empty when the source cannot be opened; reason is then filled by OpenAnimationSource.
    std::optional<TAnimationImportResult> imported;
    {
        // The block ends the silencing before any message below is written.
        const TQuietPictureReaders quiet;
        if (const std::unique_ptr<IAnimationSource> source =
                OpenAnimationSource(parsed->Source, parsed->Sequence, &reason))
            imported = TAnimationImport(parsed->Import).Run(*source);
    }
    if (!imported) {
        err << "Unable to open " << Local(ShortName(parsed->Source)) << ": " << Local(reason)
            << '\n';
        return Failure;
    }
    TAnimationImportResult& result = *imported;
    // TooManyFrames: the message gives how many frames are needed, prefixed "more than " when that
    // count is only a lower bound.
    if (result.TooManyFrames) {
        // How far off, and the options that make it fit.
        err << "Unable to save " << Local(ShortName(written)) << ": an LCD file holds at most "
            << LCDLayout::MaxLCDFrames << " frames, the animation needs "
            << (result.NeededIsLowerBound ? "more than " : "") << result.FramesNeeded << "; ";
        // A StepThatFits of 0 means no step makes it fit, so only the --end suggestion is given.
        if (result.StepThatFits > 0)
            err << "--step " << result.StepThatFits << " makes it fit, or ";
        err << "--end " << Local(SecondsText(result.FitsUntilMs)) << " takes the part that fits\n";
        return Failure;
    }
    // A partial result is refused unless --partial was given; the message says how many source
    // frames were read and what would be written.
    if (result.Partial && !parsed->Partial) {
        // What --partial would write, in the result's own units.
        err << "Unable to import " << Local(ShortName(parsed->Source)) << ": "
            << Local(result.Error) << " (" << result.FramesRead
            << " frames of the source could be read; --partial writes the " << result.Frames.size()
            << " frames of " << result.TotalTicks() << " ticks made of them)\n";
        return Failure;
    }
    // No frames: the import's own error when it has one, else the range was empty.
    if (result.Frames.empty()) {
        err << "Unable to import " << Local(ShortName(parsed->Source)) << ": "
            << Local(result.Error.isEmpty() ? QStringLiteral("no frames in the range")
                                            : result.Error)
            << '\n';
        return Failure;
    }
    TAnimation animation;
    // Counted before the frames are moved into the animation, since result.Frames is empty
    // afterwards.
    const int frames = static_cast<int>(result.Frames.size());
    const qint64 ticks = result.TotalTicks();
    animation.InsertFrames(0, std::move(result.Frames));
    // A positive loop count is capped at 254, so 300 gives 254; 0 means endless and gives 255; a
    // negative count leaves the animation's default.
    if (result.LoopCount > 0)
        animation.RepeatCount = static_cast<std::uint8_t>(std::min(result.LoopCount, 254));
    else if (result.LoopCount == 0)
        animation.RepeatCount = 255; // plays forever
    const int status = SaveAnimation(animation, parsed->Target, out, err);
    if (status == Success)
        out << "frames: " << frames << "\nticks: " << ticks << '\n';
    return status;
}

} // namespace vistrel::cli
