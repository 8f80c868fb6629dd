/*
 * Implements the import and export commands. RunImport reads its options through ParseImport and
 * loads the picture already reduced to the size the scale asks for, with the picture readers
 * silenced. It then gives the picture to a TImportFrame set up with the method, threshold and
 * window. The resulting pixels are either printed or, with --append, added by AppendFrame as the
 * last frame of an animation file. RunExport loads an animation, resolves a frame index and writes
 * that frame as a picture file. Every path returns Success or Failure and explains failures on
 * err.
 */
#include "cliImport.h"

#include "cliArguments.h"
#include "cliCommands.h"
#include "cliPictureOptions.h"
#include "frameBitmapFile.h"
#include "localFiles.h"
#include "pictureLoader.h"
#include "unitAnimation.h"
#include "unitImportFrame.h"

#include <QFileInfo>
#include <optional>
#include <ostream>

namespace vistrel::cli {

namespace {

constexpr char ImportUsage[] =
    "Usage: vistrel-cli import PICTURE [--scale fit|PERCENT] [--method fs|bayer|quant]\n"
    "                          [--threshold T] [--window X,Y] [--append ANIM]\n";
constexpr char ExportUsage[] = "Usage: vistrel-cli export ANIM INDEX OUT.bmp|OUT.png\n";

// The shared picture options plus the positional picture path; an empty Append means the pixels
// are printed rather than saved.
struct TImportOptions : TPictureOptions {
    QString Picture;
    std::optional<QString> Append;
};

std::optional<TImportOptions> ParseImport(const QStringList& arguments, std::ostream& err) {
    TImportOptions options;
    const TArgumentRules rules{
        .Command = "import",
        .Usage = ImportUsage,
        .TakesValue =
            [](const QString& option) {
                return IsPictureOption(option) || option == QLatin1String("--append");
            },
    };
    // Called by ReadArguments for each option that takes a value; returning false stops the
    // reading. The --append value is checked as an output name before it is kept. The other
    // options write straight into options through ParsePictureOption.
    const auto read = [&](const QString& option, const QString& value) {
        if (option != QLatin1String("--append"))
            return ParsePictureOption(option, value, options, err);
        if (!CheckOutputName(value, err))
            return false;
        options.Append = value;
        return true;
    };
    QStringList names;
    if (!ReadArguments(arguments, rules, read, names, err))
        return std::nullopt;
    // Exactly one positional name, the picture: "import a.png b.png" and a bare "import" both end
    // with the usage text.
    if (names.size() != 1) {
        err << "Wrong number of arguments for import\n\n" << ImportUsage;
        return std::nullopt;
    }
    options.Picture = names[0];
    return options;
}

// Adds the frame after the last one of the document (created when neither the
// name nor its LCD name exists) and saves it as convert does.
int AppendFrame(const FramePixels& pixels, const QString& target, std::ostream& out,
                std::ostream& err) {
    // A folder under the target name is refused before any file is read.
    if (IsLocalFolder(target)) {
        err << "Unable to save " << Local(ShortName(target))
            << ": the name is a folder's, not a file's\n";
        return Failure;
    }
    TAnimation animation;
    QString existing;
    // The exact name wins over its LCD file name; when neither exists the animation starts empty
    // and the new frame is its first.
    if (LocalFileExists(target))
        existing = target;
    else if (LocalFileExists(TAnimation::LCDFileName(target)))
        existing = TAnimation::LCDFileName(target);
    // A file that exists but fails to load stops the command before anything is written.
    if (!existing.isEmpty() && !Load(animation, existing, err))
        return Failure;
    if (!animation.AddFrame()) {
        err << "Unable to insert new frame (maximum = " << MaxDocumentFrames << ").\n";
        return Failure;
    }
    // The new frame is the last one: a document of 3 frames has 4 after AddFrame, so index is 3.
    const int index = animation.FrameCount() - 1;
    animation.Frame(index).Pixels = pixels;
    animation.PaintCell(index);
    return SaveAnimation(animation, target, out, err);
}

} // namespace

int RunImport(const QStringList& arguments, std::ostream& out, std::ostream& err) {
    const std::optional<TImportOptions> options = ParseImport(arguments, err);
    if (!options)
        return Failure;
    // The scale never changes here, so the picture is scaled as it loads and
    // the importer gets it at 100 %: a large photo is never held at full size.
    const int scale = options->Scale;
    // Invoked at once so that the silencer lives only while the picture loads; the failure message
    // below is written after it is gone and reaches the terminal.
    const TPictureLoad load = [&] {
        const TQuietPictureReaders quiet;
        // Receives the picture's full size and returns the size to decode it at, as
        // TImportFrame::ScaledSize computes for the chosen scale.
        return LoadPictureAtSize(options->Picture, [scale](QSize size) {
            return TImportFrame::ScaledSize(size, scale);
        });
    }();
    if (!load.Loaded()) {
        err << "Unable to open " << Local(ShortName(options->Picture)) << ": " << Local(load.Reason)
            << '\n';
        return Failure;
    }
    TImportFrame importer;
    importer.SetMethod(options->Method);
    importer.SetThreshold(options->Threshold);
    importer.SetPicture(load.Picture);
    // Without --window the importer keeps its own window position.
    if (options->Window)
        importer.MoveWindowTo(*options->Window);
    if (options->Append)
        return AppendFrame(importer.OutputPixels(), *options->Append, out, err);
    PrintPixels(importer.OutputPixels(), out);
    return Success;
}

int RunExport(const QStringList& arguments, std::ostream& out, std::ostream& err) {
    // Exactly ANIM, INDEX and OUT, in that order.
    if (arguments.size() != 3) {
        err << "Wrong number of arguments for export\n\n" << ExportUsage;
        return Failure;
    }
    // The output name is checked before the animation is read, so a bad name fails without loading
    // anything.
    if (!CheckOutputName(arguments[2], err))
        return Failure;
    TAnimation animation;
    if (!Load(animation, arguments[0], err))
        return Failure;
    const std::optional<int> index = FrameIndex(animation, arguments[1], err);
    if (!index)
        return Failure;
    // The name FramePictureFileName gives is the one written, reported in errors and printed on
    // success.
    const QString written = FramePictureFileName(arguments[2]);
    QString reason;
    if (!WriteFramePicture(animation.Frame(*index).Pixels, written, &reason)) {
        err << "Unable to write " << Local(ShortName(written)) << ": " << Local(reason) << '\n';
        return Failure;
    }
    out << Local(written) << '\n';
    return Success;
}

} // namespace vistrel::cli
