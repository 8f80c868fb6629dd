/*
 * Ties the main window to its import page and to filling one frame from an outside picture. The
 * page is built on first use; until then its button refresh does nothing and the window reports no
 * import as busy. A blank frame inserted through InsertBlankFrameAfterCurrent sets a flag that the
 * next ReplaceCurrentFrame consumes, so that the picture lands in the same undo step as the
 * insert. ShowImportPage reveals the import tab and ImportDone hides it again after returning to
 * the frame page.
 */
#include "animationImportSide.h"
#include "formMain.h"
#include "frameCommands.h"
#include "frameStrip.h"
#include "importPage.h"
#include "undoCommands.h"

#include <QLayout>
#include <QTabWidget>
#include <utility>

namespace vistrel {

// Built on the first call only; the connection makes the page refresh its buttons whenever an
// animation import ends.
TImportPage& TfrmMain::ImportPage() {
    if (m_importSide == nullptr) {
        m_importSide = new TImportPage(*this, m_importPage);
        m_importPage->layout()->addWidget(m_importSide);
        connect(m_animationImport, &TAnimationImportSide::ended, m_importSide,
                &TImportPage::UpdateButtons);
    }
    return *m_importSide;
}

void TfrmMain::UpdateImportButtons() {
    if (m_importSide != nullptr)
        m_importSide->UpdateButtons();
}

bool TfrmMain::ImportBusy() const {
    // Before the page exists no import has run through it, so this is false.
    return m_importSide != nullptr && m_importSide->Importer().Busy();
}

void TfrmMain::Import1Click() {
    ImportPage().Import1Click();
}

void TfrmMain::Export1Click() {
    File1Click();
    if (m_export->isEnabled())
        ImportPage().Export1Click();
}

bool TfrmMain::CanReplaceFrame() const {
    return !m_document.Closed() && m_document.Animation().IsValidIndex(m_document.CurFrame());
}

bool TfrmMain::CanInsertFrame() const {
    return !m_document.Closed() && m_document.Animation().FrameCount() < MaxDocumentFrames;
}

bool TfrmMain::InsertBlankFrameAfterCurrent() {
    // The Animation menu's Insert Frame > After Current, with its limit and
    // message; the picture that fills the frame next is part of the same step.
    m_fillingInsertedFrame = !m_document.Closed() && m_commands->InsertFrameAfterCurrent(true);
    return m_fillingInsertedFrame;
}

void TfrmMain::ReplaceCurrentFrame(const QImage& frame) {
    if (!CanReplaceFrame())
        return;
    TEditorBitmaps& bitmaps = Editor();
    bitmaps.WorkBitmap = frame.convertToFormat(QImage::Format_RGB32);
    // The flag is cleared here, so only the first replace after an insert joins that insert's
    // step; any later replace is a step of its own.
    const bool fills = std::exchange(m_fillingInsertedFrame, false);
    m_document.CommitPicture(bitmaps.WorkBitmap, QStringLiteral("Replace Frame"),
                             fills ? TPictureCommand::FillSession : 0);
    RepaintEditor();
    Edit1Click();
}

void TfrmMain::InsertAnimation(const QString& fileName, bool sequence,
                               const TAnimationImportOptions& options) {
    m_animationImport->InsertAll(fileName, sequence, options);
}

bool TfrmMain::AnimationImportRunning() const {
    return m_animationImport && m_animationImport->Running();
}

void TfrmMain::SwitchPage(QWidget* page) {
    m_pages->setCurrentWidget(page);
}

void TfrmMain::ShowImportPage() {
    m_pages->setTabVisible(m_pages->indexOf(m_importPage), true);
    SwitchPage(m_importPage);
    ImportPage().UpdateButtons();
}

void TfrmMain::ImportDone() {
    SwitchPage(m_framePage);
    // The frame page is made current before the import tab is hidden.
    m_pages->setTabVisible(m_pages->indexOf(m_importPage), false);
}

} // namespace vistrel
