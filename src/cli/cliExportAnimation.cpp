/*
 * Runs the export-animation command. The arguments become a Request, the output name chooses the
 * format, and any given option that format does not take is refused; this order holds because the
 * check needs the format. Then the animation is loaded, a durations table that would overwrite it
 * is refused, the folder for PNG frames is made, and TAnimationExport writes the result. Every
 * name the exporter reports is printed even when it then fails, and its error text goes to err.
 */
#include "cliExportAnimation.h"

#include "cliArguments.h"
#include "cliCommands.h"
#include "exportChoices.h"
#include "fileNames.h"
#include "localFiles.h"
#include "unitAnimation.h"
#include "unitAnimationExport.h"
#include "unitPreferences.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <optional>
#include <ostream>
#include <sys/stat.h>

namespace vistrel::cli {

namespace {

// Reads a number from low to high for option; false after telling why on err.
bool ReadNumber(const QString& option, const QString& text, int low, int high, const char* hint,
                int& number, std::ostream& err) {
    // Bounds are inclusive: for the bounds 1 and 8, "0", "9" and "6x" are each refused with "Bad
    // value for --fps: 0 (use 1 to 8)" and its kind.
    bool isNumber = false;
    const int value = text.toInt(&isNumber);
    if (!isNumber || value < low || value > high) {
        err << "Bad value for " << Local(option) << ": " << Local(text) << " (use " << low << " to "
            << high << hint << ")\n";
        return false;
    }
    // number is written only after the value has passed, so a refused value leaves the option's
    // earlier setting.
    number = value;
    return true;
}

// "lcd" and "black" name the two looks the window offers; otherwise two colours.
bool ParseColours(const QString& text, TExportColours& colours) {
    // Names are matched without case, so "LCD" and "Black" work too; anything else must be exactly
    // two comma-separated colours, each accepted by TExportChoices::ParseColour.
    if (text.compare(QLatin1String("lcd"), Qt::CaseInsensitive) == 0) {
        colours = LCDColours;
        return true;
    }
    if (text.compare(QLatin1String("black"), Qt::CaseInsensitive) == 0) {
        colours = BlackOnWhite;
        return true;
    }
    const QStringList parts = text.split(u',');
    return parts.size() == 2 && TExportChoices::ParseColour(parts[0], colours.Lit) &&
           TExportChoices::ParseColour(parts[1], colours.Unlit);
}

// What one command line asks for; options is filled as the options are read, and its Format is set
// later by ChooseFormat.
struct Request {
    QString animation;
    QString target;
    TExportOptions options;
    // Kept so CheckOptions can judge the options once the format is known, repeats included.
    QStringList given; // the options named, in order
};

// The setting each option sets; --rotate applies to every format.
std::optional<TExportSetting> SettingOf(const QString& option) {
    // An option with no setting is let through by CheckOptions for every format.
    if (option == QLatin1String("--scale"))
        return TExportSetting::Scale;
    if (option == QLatin1String("--colors"))
        return TExportSetting::Colours;
    if (option == QLatin1String("--columns"))
        return TExportSetting::Columns;
    if (option == QLatin1String("--fps"))
        return TExportSetting::Speed;
    if (option == QLatin1String("--durations"))
        return TExportSetting::Durations;
    return std::nullopt;
}

// The words for the format in CheckOptions's message, e.g. "--columns does not apply to a GIF".
const char* FormatName(TExportFormat format) {
    switch (format) {
    case TExportFormat::Gif:
        return "a GIF";
    case TExportFormat::PngSheet:
        return "a PNG sheet";
    case TExportFormat::PngFrames:
        return "PNG frames";
    case TExportFormat::CHeader:
        return "a C header";
    case TExportFormat::Binary:
        return "raw frames";
    }
    return "";
}

// An option the format does not take is refused, rather than ignored.
bool CheckOptions(const Request& request, std::ostream& err) {
    // Stops at the first option the format refuses; the message then lists every option that
    // format does take, with --rotate always last, so one run shows the whole choice.
    const TExportFormat format = request.options.Format;
    for (const QString& option : request.given) {
        const std::optional<TExportSetting> setting = SettingOf(option);
        if (!setting || FormatTakes(format, *setting))
            continue;
        QStringList taken;
        // Each of these five names maps to a setting in SettingOf, so the dereference always has a
        // value.
        for (const char* other : {"--scale", "--colors", "--columns", "--fps", "--durations"})
            if (FormatTakes(format, *SettingOf(QLatin1String(other))))
                taken << QLatin1String(other);
        taken << QStringLiteral("--rotate");
        err << Local(option) << " does not apply to " << FormatName(format) << " (it takes "
            << Local(taken.join(QLatin1String(", "))) << ")\n";
        return false;
    }
    return true;
}

// Why the folder path could not be made: the system's words for the first
// part of it that could not.
QString FolderFailure(const QString& path) {
    // Walks the absolute, cleaned path one separator at a time, so "/a/b/c" is tested as "/a",
    // "/a/b", then "/a/b/c". Each existing part must be a folder, a missing one is created, and
    // the first part that fails gives the message.
    const QByteArray bytes = FileNameToBytes(QDir::cleanPath(AbsoluteFileName(path)));
    for (qsizetype end = 1; end <= bytes.size(); ++end) {
        if (end < bytes.size() && bytes[end] != '/')
            continue;
        const QByteArray folder = bytes.left(end);
        struct stat info {};
        if (::stat(folder.constData(), &info) == 0) {
            // A file standing where a folder is needed sets no errno here, so the text for ENOTDIR
            // is used.
            if (!S_ISDIR(info.st_mode))
                return QString::fromLocal8Bit(std::strerror(ENOTDIR));
            continue;
        }
        // A stat failure other than a missing entry, or a failed mkdir, reports errno as that call
        // left it.
        if (errno != ENOENT || ::mkdir(folder.constData(), 0777) != 0)
            return QString::fromLocal8Bit(std::strerror(errno));
    }
    // Every part exists as a folder or has just been made, so there is no system reason to give.
    return {};
}

// Reads the arguments into a request; false after telling why on err.
bool Parse(const QStringList& arguments, Request& request, std::ostream& err) {
    TExportOptions& options = request.options;
    // Each of the six options named here takes a value, which the read lambda below checks.
    const TArgumentRules rules{
        .Command = "export-animation",
        .TakesValue =
            [](const QString& option) {
                static const QStringList Known{
                    QStringLiteral("--scale"),     QStringLiteral("--columns"),
                    QStringLiteral("--fps"),       QStringLiteral("--rotate"),
                    QStringLiteral("--durations"), QStringLiteral("--colors")};
                return Known.contains(option);
            },
    };
    const auto read = [&](const QString& option, const QString& value) {
        // Recorded before its value is checked, so a repeated option appears in given once for
        // each time it was named.
        request.given << option;
        if (option == QLatin1String("--scale"))
            return ReadNumber(option, value, TExportOptions::MinScale, TExportOptions::MaxScale, "",
                              options.Scale, err);
        if (option == QLatin1String("--columns"))
            return ReadNumber(option, value, 0, MaxDocumentFrames, ", 0 for one row",
                              options.Columns, err);
        if (option == QLatin1String("--fps"))
            return ReadNumber(option, value, 1, TVMUPreferences::MaxPlayerFPS, "",
                              options.PlayerFPS, err);
        if (option == QLatin1String("--rotate")) {
            if (value != QLatin1String("180")) {
                err << "Bad value for --rotate: " << Local(value)
                    << " (only 180 is offered: it turns every frame upside down)\n";
                return false;
            }
            options.Rotate180 = true;
        } else if (option == QLatin1String("--durations")) {
            if (value.isEmpty()) {
                err << "Bad value for --durations: it needs a file name\n";
                return false;
            }
            options.DurationsFile = value;
        } else if (!ParseColours(value, options.Colours)) {
            err << "Bad value for --colors: " << Local(value)
                << " (use LIT,UNLIT such as #000000,#ffffff, or lcd)\n";
            return false;
        }
        return true;
    };
    QStringList names;
    if (!ReadArguments(arguments, rules, read, names, err))
        return false;
    // Exactly two names must remain after the options: the animation, then the output.
    if (names.size() != 2) {
        err << "export-animation needs an animation and an output name\n";
        return false;
    }
    request.animation = names[0];
    request.target = names[1];
    return true;
}

// The format follows the output name: a folder (an existing one, or a name
// ending in a separator) takes numbered PNG frames named after the animation.
bool ChooseFormat(Request& request, std::ostream& err) {
    const QString& target = request.target;
    // A trailing '/' counts even when the folder does not exist yet; ExportAnimation makes it
    // later.
    if (target.endsWith(u'/') || IsLocalFolder(target)) {
        request.options.Format = TExportFormat::PngFrames;
        const QString base = QFileInfo(request.animation).completeBaseName();
        // The target becomes a file inside the folder, named after the animation, so "walk.lcd"
        // exported into "out/" gives "out/walk.png".
        request.target = QDir(target).filePath(base + QStringLiteral(".png"));
        return true;
    }
    // The suffix is compared in lower case, so "OUT.GIF" is a GIF; a name with no suffix falls
    // through to the message.
    const QString suffix = QFileInfo(target).suffix().toLower();
    if (suffix == QLatin1String("gif"))
        request.options.Format = TExportFormat::Gif;
    else if (suffix == QLatin1String("png"))
        request.options.Format = TExportFormat::PngSheet;
    else if (suffix == QLatin1String("h"))
        request.options.Format = TExportFormat::CHeader;
    else if (suffix == QLatin1String("bin"))
        request.options.Format = TExportFormat::Binary;
    else {
        err << "Unable to tell what to write as " << Local(QFileInfo(target).fileName())
            << ": name a .gif, a .png sheet, a .h header, a .bin of raw frames or a folder "
               "for PNG frames\n";
        return false;
    }
    return true;
}

} // namespace

int ExportAnimation(const QStringList& arguments, std::ostream& out, std::ostream& err) {
    Request request;
    if (!Parse(arguments, request, err) || !ChooseFormat(request, err) ||
        !CheckOptions(request, err))
        return Failure;
    TAnimation animation;
    if (!Load(animation, request.animation, err))
        return Failure;
    // A mistyped name must not turn the animation itself into a table (the
    // frames cannot reach it: their extensions are never those of an animation).
    const QString& durations = request.options.DurationsFile;
    if (!durations.isEmpty() && IsSameLocalFile(durations, request.animation)) {
        err << "Unable to write " << Local(QFileInfo(durations).fileName())
            << ": it is the animation being exported\n";
        return Failure;
    }
    // request.target is already the file inside the folder here, so its path is the folder itself;
    // if MakeLocalFolder fails, FolderFailure walks the same path to find the reason.
    if (request.options.Format == TExportFormat::PngFrames &&
        !MakeLocalFolder(QFileInfo(request.target).path())) {
        const QString folder = QFileInfo(request.target).path();
        const QString reason = FolderFailure(folder);
        err << "Unable to create the folder " << Local(folder)
            << (reason.isEmpty() ? std::string() : ": " + Local(reason)) << '\n';
        return Failure;
    }
    // The exporter is given the animation's file name, not its full path.
    request.options.SourceName = QFileInfo(request.animation).fileName();
    TAnimationExport exporter(animation, request.options);
    const bool exported = exporter.Export(request.target);
    // The names are printed before success is checked, so a partial export still lists the files
    // it wrote.
    for (const QString& name : exporter.Written())
        out << Local(name) << '\n';
    if (!exported) {
        err << Local(exporter.ErrorText()) << '\n';
        return Failure;
    }
    return Success;
}

} // namespace vistrel::cli
