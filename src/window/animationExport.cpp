/*
 * Runs an animation export from the menu. The export dialog gathers the choices, a save dialog
 * picks the target, the typed extension may override the chosen format, and every file about to be
 * replaced is confirmed before TAnimationExport writes it while a status-bar progress bar
 * advances. Choices are read from the preferences' INI store and written back once a target is
 * picked. Every question goes through the host's TPrompts, and the export dialog is shown only
 * through RunDialog, which the constructor sets to a modal exec.
 */
#include "animationExport.h"

#include "animationExportHost.h"
#include "document.h"
#include "formExportAnimation.h"
#include "localFiles.h"
#include "prompts.h"
#include "unitPreferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QStatusBar>

namespace vistrel {

namespace {

// Both PNG formats fall past the switch to the PNG filter.
QString Filter(TExportFormat format) {
    switch (format) {
    case TExportFormat::Gif:
        return QStringLiteral("GIF Animation (*.gif);;All Files (*)");
    case TExportFormat::CHeader:
        return QStringLiteral("C Header (*.h);;All Files (*)");
    case TExportFormat::Binary:
        return QStringLiteral("Raw Frames (*.bin);;All Files (*)");
    case TExportFormat::PngSheet:
    case TExportFormat::PngFrames:
        break;
    }
    return QStringLiteral("PNG Picture (*.png);;All Files (*)");
}

} // namespace

// target is in and out: a name whose suffix names no format gets the chosen format's extension
// appended. Case is ignored, so "WALK.GIF" exports as GIF whatever was chosen, while "walk.txt"
// keeps the chosen format and becomes "walk.txt" followed by its extension.
TExportFormat TAnimationExportSide::FormatForName(QString& target, TExportFormat chosen) {
    // A typed extension that names a format wins over the dialog's choice: a file
    // named check.h holding GIF data helps no one. Numbered frames are PNG files
    // too, so ".png" keeps them.
    const QString suffix = QFileInfo(target).suffix().toLower();
    if (suffix == QLatin1String("gif"))
        return TExportFormat::Gif;
    if (suffix == QLatin1String("h"))
        return TExportFormat::CHeader;
    if (suffix == QLatin1String("bin"))
        return TExportFormat::Binary;
    if (suffix == QLatin1String("png"))
        return chosen == TExportFormat::PngFrames ? chosen : TExportFormat::PngSheet;
    target += TAnimationExport::Extension(chosen);
    return chosen;
}

TAnimationExportSide::TAnimationExportSide(IAnimationExportHost& host, QStatusBar* statusBar)
    : QObject(statusBar), m_host(host) {
    m_progress = new QProgressBar(statusBar);
    m_progress->setObjectName(QStringLiteral("prgbrExport"));
    m_progress->setFormat(QStringLiteral("Exporting %v of %m"));
    // As wide as its longest text, which then never wraps onto a second line.
    m_progress->setFixedWidth(m_progress->fontMetrics().horizontalAdvance(
                                  QStringLiteral("Exporting %1 of %1").arg(MaxDocumentFrames)) +
                              24);
    statusBar->addPermanentWidget(m_progress);
    m_progress->hide();
    RunDialog = [](TfrmExportAnimation& dialog) { return dialog.exec() == QDialog::Accepted; };
}

QString TAnimationExportSide::AskTarget(const TExportChoices& choices, bool askBeforeReplacing) {
    const QString extension = TAnimationExport::Extension(choices.Format);
    // completeBaseName drops only the last suffix: a title "walk.anim.lcd" proposes "walk.anim"
    // with the format's extension.
    const QString base = QFileInfo(m_host.Document().Title()).completeBaseName();
    // Proposed beside the last export, else beside the document.
    QString folder = choices.Folder;
    // With no earlier export folder and an unsaved document, the proposal is a bare name in the
    // dialog's own folder.
    if (folder.isEmpty() && !m_host.Document().FileName().isEmpty())
        folder = QFileInfo(m_host.Document().FileName()).path();
    TSaveFileRequest request;
    request.title = choices.Format == TExportFormat::PngFrames
                        ? QStringLiteral("Export Animation as PNG Frames")
                        : QStringLiteral("Export Animation");
    request.filter = Filter(choices.Format);
    request.fileName =
        folder.isEmpty() ? base + extension : QDir(folder).filePath(base + extension);
    // The extension without its leading dot, as setDefaultSuffix expects.
    request.defaultSuffix = extension.mid(1);
    request.askBeforeReplacing = askBeforeReplacing;
    return m_host.Prompts().SaveFileName(request).value_or(QString());
}

bool TAnimationExportSide::ConfirmReplace(const QStringList& fileNames) {
    QStringList existing;
    // Only names that exist are listed, shown without their folder.
    for (const QString& fileName : fileNames)
        if (LocalFileExists(fileName))
            existing << QFileInfo(fileName).fileName();
    if (existing.isEmpty())
        return true;
    // Three existing files a, b and c read as "a, b and c already exist."
    const QString text =
        existing.size() == 1
            ? QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(existing[0])
            : QStringLiteral("%1 and %2 already exist.\nDo you want to replace them?")
                  .arg(existing.mid(0, existing.size() - 1).join(QStringLiteral(", ")),
                       existing.back());
    return m_host.Prompts().MessageBox(text, QStringLiteral("Confirm"), PromptIcon::Question,
                                       PromptButtons::YesNo) == PromptButton::Yes;
}

bool TAnimationExportSide::ConfirmReplaceFrames(const QString& target, int frameCount) {
    int existing = 0;
    QString first;
    // Each frame's numbered name is checked; the first one found names the message, so 5 existing
    // frames read as that name "and 4 more".
    for (int i = 0; i < frameCount; ++i)
        if (LocalFileExists(TAnimationExport::FrameFileName(target, i))) {
            if (existing++ == 0)
                first = QFileInfo(TAnimationExport::FrameFileName(target, i)).fileName();
        }
    if (existing == 0)
        return true;
    const QString text =
        existing == 1 ? QStringLiteral("%1 already exists. Replace it?").arg(first)
                      : QStringLiteral("%1 and %2 more frame files already exist. Replace them?")
                            .arg(first)
                            .arg(existing - 1);
    return m_host.Prompts().MessageBox(text, QStringLiteral("Confirm"), PromptIcon::Question,
                                       PromptButtons::YesNo) == PromptButton::Yes;
}

bool TAnimationExportSide::ExportAnimation1Click() {
    const TAnimation& animation = m_host.AnimationToExport();
    // An animation without frames has nothing to export, and the method returns false before any
    // dialog.
    if (animation.FrameCount() == 0)
        return false;
    TVMUPreferences& preferences = m_host.Preferences();
    const int fps = preferences.EffectivePlayerFPS();
    TfrmExportAnimation dialog(TExportChoices::Load(preferences.IniFile()), animation,
                               m_host.Document().CurFrame(), fps, m_progress->window());
    if (!RunDialog(dialog))
        return false;
    TExportChoices choices = dialog.Choices();
    // With a table beside the frames, one question covers both files.
    const bool table = choices.Format == TExportFormat::Binary && choices.DurationTable;
    const QString asked = AskTarget(choices, !table);
    if (asked.isEmpty())
        return false;
    QString target = asked;
    const TExportFormat format = FormatForName(target, choices.Format);
    // The choices are kept once the user has committed to them, whatever the
    // export's outcome.
    choices.Folder = QFileInfo(target).absolutePath();
    choices.Save(preferences.IniFile());
    // Numbered frames are never covered by the save dialog's question, so they are checked here,
    // one prompt for all of them.
    if (format == TExportFormat::PngFrames && !ConfirmReplaceFrames(target, animation.FrameCount()))
        return false;
    // The table goes beside a binary only.
    const QString durations = format == TExportFormat::Binary && choices.DurationTable
                                  ? TAnimationExport::DurationsFileName(target)
                                  : QString();
    // The file dialog asked about replacing the name typed, when it asked at
    // all, not the one with the extension added, and never about the table.
    QStringList replaced;
    // When a table was chosen, or an extension was appended (for example "walk.txt" becoming
    // "walk.txt" plus ".bin"), the dialog never asked about this name, so it is confirmed here.
    if (format != TExportFormat::PngFrames && (table || target != asked))
        replaced << target;
    if (!durations.isEmpty())
        replaced << durations;
    if (!ConfirmReplace(replaced))
        return false;

    TExportOptions options;
    options.Format = format;
    options.Scale = choices.Scale;
    options.Colours = choices.Colours;
    options.Columns = choices.Columns;
    options.Rotate180 = choices.Rotate180;
    options.DurationsFile = durations;
    options.PlayerFPS = fps;
    options.SourceName = m_host.Document().Title();
    TAnimationExport exporter(animation, options);
    // The bar counts frames; the export's callback moves it to the number done.
    m_progress->setRange(0, animation.FrameCount());
    m_progress->setValue(0);
    m_progress->show();
    exporter.SetProgress([this](int done, int) {
        m_progress->setValue(done);
        // Paints the bar; the user's input waits until the export is over.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    const bool exported = exporter.Export(target);
    // The bar is hidden before any error box, so it never stays up behind the message.
    m_progress->hide();
    // A failed export shows the exporter's own text; the result is passed on in either case.
    if (!exported)
        m_host.Prompts().MessageBox(exporter.ErrorText(), QStringLiteral("Error"),
                                    PromptIcon::Error, PromptButtons::Ok);
    return exported;
}

} // namespace vistrel
