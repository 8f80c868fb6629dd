/*
 * Export clears the error and the list of written files, then runs Check, which validates the
 * options and every output name before anything is written. ExportFormat then hands the target to
 * the writer for the chosen format, and the durations table is written last, only when one is
 * named. Every failure goes through Fail, which stores a message naming the file and returns
 * false, so each step can return its result directly. WriteFile adds each file saved to m_written.
 */
#include "unitAnimationExport.h"

#include "exportFrames.h"
#include "localFiles.h"
#include "unitAnimation.h"
#include "unitPreferences.h"

#include <QDir>
#include <QFileInfo>

namespace vistrel {

TAnimationExport::TAnimationExport(const TAnimation& animation, const TExportOptions& options)
    : m_animation(animation), m_options(options) {}

// Both PNG formats fall out of the switch to ".png", as does any unlisted value.
QString TAnimationExport::Extension(TExportFormat format) {
    switch (format) {
    case TExportFormat::Gif:
        return QStringLiteral(".gif");
    case TExportFormat::CHeader:
        return QStringLiteral(".h");
    case TExportFormat::Binary:
        return QStringLiteral(".bin");
    case TExportFormat::PngSheet:
    case TExportFormat::PngFrames:
        break;
    }
    return QStringLiteral(".png");
}

// completeBaseName drops only the last extension: "out/walk.anim.gif" gives "out/walk.anim.txt".
QString TAnimationExport::DurationsFileName(const QString& target) {
    const QFileInfo info(target);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".txt"));
}

FramePixels TAnimationExport::Pixels(int index) const {
    const FramePixels& pixels = m_animation.Frame(index).Pixels;
    return m_options.Rotate180 ? TurnedUpsideDown(pixels) : pixels;
}

QString OutputNameProblem(const QString& fileName) {
    const QFileInfo info(fileName);
    const QString name = info.fileName();
    // A name ending in a slash has an empty file name and so counts as a folder.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        IsLocalFolder(fileName))
        return QStringLiteral("it is a folder");
    // "walk.png" passes, while ".png" has an empty complete base name.
    if (info.completeBaseName().isEmpty())
        return QStringLiteral("the name is only an extension; give it a name before the dot");
    return {};
}

bool TAnimationExport::Fail(const QString& fileName, const QString& reason) {
    // Only the file's own name appears in the message, not its folder.
    m_error = QStringLiteral("Unable to write %1: %2").arg(QFileInfo(fileName).fileName(), reason);
    return false;
}

bool TAnimationExport::Check(const QString& target) {
    if (m_animation.FrameCount() == 0)
        return Fail(target, QStringLiteral("the animation has no frames"));
    if (m_options.Scale < TExportOptions::MinScale || m_options.Scale > TExportOptions::MaxScale)
        return Fail(target, QStringLiteral("the scale must be %1 to %2, not %3")
                                .arg(TExportOptions::MinScale)
                                .arg(TExportOptions::MaxScale)
                                .arg(m_options.Scale));
    if (m_options.Columns < 0)
        return Fail(target, QStringLiteral("the number of columns cannot be negative"));
    if (m_options.PlayerFPS < 1 || m_options.PlayerFPS > TVMUPreferences::MaxPlayerFPS)
        return Fail(target, QStringLiteral("the speed must be 1 to %1 ticks per second, not %2")
                                .arg(TVMUPreferences::MaxPlayerFPS)
                                .arg(m_options.PlayerFPS));
    // Every name is checked before anything is written, so that a name that
    // cannot be written leaves no half of the export behind.
    const QString& durations = m_options.DurationsFile;
    const bool frames = m_options.Format == TExportFormat::PngFrames;
    if (const QString problem = OutputNameProblem(target); !problem.isEmpty())
        return Fail(target, problem);
    if (!durations.isEmpty()) {
        if (const QString problem = OutputNameProblem(durations); !problem.isEmpty())
            return Fail(durations, problem);
        // The table must not take the place of a file the frames go to.
        for (int i = 0; i < (frames ? m_animation.FrameCount() : 1); ++i)
            if (IsSameLocalFile(durations, frames ? FrameFileName(target, i) : target))
                return Fail(durations, QStringLiteral("the frames are written to that file"));
    }
    return true;
}

bool TAnimationExport::WriteFile(const QString& fileName, const QByteArray& bytes) {
    QString reason;
    if (!SaveLocalFile(fileName, bytes, &reason))
        return Fail(fileName, reason);
    // Only files saved successfully are listed, so after a failure Written holds just those before
    // it.
    m_written << fileName;
    return true;
}

void TAnimationExport::Report(int done) {
    if (m_progress)
        m_progress(done, m_animation.FrameCount());
}

bool TAnimationExport::Export(const QString& target) {
    // Clearing both lets one exporter run again with fresh results.
    m_error.clear();
    m_written.clear();
    // A failed Check writes nothing, and the durations table is written only after the frames
    // succeeded.
    if (!Check(target) || !ExportFormat(target))
        return false;
    return m_options.DurationsFile.isEmpty() ||
           WriteFile(m_options.DurationsFile, DurationTable(m_animation));
}

bool TAnimationExport::ExportFormat(const QString& target) {
    switch (m_options.Format) {
    case TExportFormat::Gif:
        return ExportGif(target);
    case TExportFormat::PngSheet:
        return ExportSheet(target);
    case TExportFormat::PngFrames:
        return ExportFrames(target);
    case TExportFormat::CHeader:
        return ExportCHeader(target);
    case TExportFormat::Binary:
        return ExportBinary(target);
    }
    // Reached only for a Format value outside the enum, such as one cast from an int.
    return Fail(target, QStringLiteral("unknown export format"));
}

} // namespace vistrel
