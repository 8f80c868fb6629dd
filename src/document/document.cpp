#include "document.h"

#include "undoCommands.h"

#include <QFileInfo>
#include <memory>
#include <vector>

namespace vistrel {

TDocument::TDocument(QObject* parent) : QObject(parent) {
    m_steps.before = [this] {
        if (m_saved == TSaved::Pending) {
            m_savedContent = FileContent();
            m_saved = TSaved::Known;
        }
        emit aboutToStep();
    };
    // Every step done, undone or redone changes the content.
    connect(&m_undoStack, &QUndoStack::indexChanged, this, [this] {
        if (m_steps.quiet)
            return;
        UpdateModified();
        emit changed();
    });
}

TDocument::~TDocument() {
    // The commands refer to this document: they go before the animation does,
    // telling nobody (the followers may be half gone).
    blockSignals(true);
    m_undoStack.blockSignals(true);
    m_undoStack.clear();
}

void TDocument::SetFileName(const QString& fileName) {
    SetTitleParts(fileName, m_untitledNumber);
}

void TDocument::SetUntitledNumber(int number) {
    SetTitleParts(m_fileName, number);
}

void TDocument::SetTitleParts(const QString& fileName, int untitledNumber) {
    const QString before = Title();
    m_fileName = fileName;
    m_untitledNumber = untitledNumber;
    const QString after = Title();
    if (after != before)
        emit titleChanged(after);
}

QString TDocument::Title() const {
    return m_fileName.isEmpty() ? QStringLiteral("Untitled%1.lcd").arg(m_untitledNumber)
                                : QFileInfo(m_fileName).fileName();
}

void TDocument::SetModified(bool value) {
    if (!value) {
        MarkClean();
        return;
    }
    // A change the history does not hold: undoing cannot bring back the file's
    // content any more. Every such change passes here, also while the document
    // is already modified, so the autosave hears of all of them.
    m_undoStack.resetClean();
    m_saved = TSaved::None;
    m_savedContent.clear();
    emit changed();
    SetModifiedFlag(true);
}

void TDocument::MarkClean() {
    m_undoStack.setClean();
    m_saved = TSaved::Pending;
    m_savedContent.clear();
    SetModifiedFlag(false);
}

void TDocument::UpdateModified() {
    switch (m_saved) {
    case TSaved::Pending:
        // No step was taken since the file was opened or saved.
        SetModifiedFlag(false);
        break;
    case TSaved::None:
        SetModifiedFlag(true);
        break;
    case TSaved::Known:
        SetModifiedFlag(FileContent() != m_savedContent);
        break;
    }
}

QByteArray TDocument::FileContent() const {
    constexpr int packedFrame = FramePixelCount / 8;
    QByteArray content(1 + m_animation.FrameCount() * (1 + packedFrame), '\0');
    char* out = content.data();
    *out++ = static_cast<char>(m_animation.RepeatCount);
    for (int index = 0; index < m_animation.FrameCount(); ++index) {
        const TFrame& frame = m_animation.Frame(index);
        *out++ = static_cast<char>(frame.Duration());
        for (int byte = 0; byte < packedFrame; ++byte) {
            unsigned bits = 0;
            for (int bit = 0; bit < 8; ++bit)
                bits = (bits << 1) |
                       (frame.Pixels[static_cast<std::size_t>(byte * 8 + bit)] == 1 ? 1U : 0U);
            *out++ = static_cast<char>(bits);
        }
    }
    return content;
}

void TDocument::SetModifiedFlag(bool value) {
    if (value == m_modified)
        return;
    m_modified = value;
    emit modifiedChanged(value);
}

void TDocument::Push(QUndoCommand* command) {
    m_undoStack.push(new TStepProxy(m_steps, std::unique_ptr<QUndoCommand>(command)));
    if (m_undoStack.count() > MinUndoSteps && m_steps.bytes > MaxUndoBytes)
        DropOldestSteps();
}

void TDocument::DropOldestSteps() {
    // Enough of the oldest steps go that the next pushes do not come straight
    // back here: down to three quarters of the bound, never below the steps
    // always kept.
    const int count = m_undoStack.count();
    // Only steps pushed through Push can be handed over to a rebuilt stack; a
    // history that holds anything else (a macro) keeps all its steps.
    for (int i = 0; i < count; ++i)
        if (dynamic_cast<const TStepProxy*>(m_undoStack.command(i)) == nullptr)
            return;
    qsizetype bytes = m_steps.bytes;
    int drop = 0;
    while (count - drop > MinUndoSteps && bytes > MaxUndoBytes / 4 * 3) {
        bytes -= static_cast<const TStepProxy*>(m_undoStack.command(drop))->Bytes();
        ++drop;
    }
    if (drop == 0)
        return;
    // A QUndoStack cannot let go of its oldest commands: it is rebuilt from the
    // steps kept, quietly, with the same present step and the same saved step.
    std::vector<std::unique_ptr<QUndoCommand>> kept;
    for (int i = drop; i < count; ++i)
        kept.push_back(
            const_cast<TStepProxy*>(static_cast<const TStepProxy*>(m_undoStack.command(i)))
                ->TakeStep());
    const int index = m_undoStack.index() - drop;
    const int clean = m_undoStack.cleanIndex() - drop;
    m_steps.quiet = true;
    m_undoStack.clear();
    if (clean == 0)
        m_undoStack.setClean();
    for (std::size_t i = 0; i < kept.size(); ++i) {
        m_undoStack.push(new TStepProxy(m_steps, std::move(kept[i])));
        if (static_cast<int>(i) + 1 == clean)
            m_undoStack.setClean();
    }
    if (clean < 0)
        m_undoStack.resetClean();
    while (m_undoStack.index() > index)
        m_undoStack.undo();
    m_steps.quiet = false;
}

void TDocument::ClearHistory() {
    // Clearing reports a step of its own: nothing is compared while it goes.
    m_saved = TSaved::Pending;
    m_undoStack.clear();
    MarkClean();
}

void TDocument::SetClosed(bool value) {
    if (value == m_closed)
        return;
    m_closed = value;
    emit closedChanged(value);
}

void TDocument::SetCurFrame(int index) {
    if (index == m_curFrame)
        return;
    const int previous = m_curFrame;
    m_curFrame = index;
    emit currentFrameChanged(index, previous);
}

void TDocument::SetMultipleSel(bool value) {
    if (value == m_multipleSel)
        return;
    m_multipleSel = value;
    emit multipleSelChanged(value);
}

void TDocument::SetSelRange(int first, int last) {
    m_selFirst = first;
    m_selLast = last;
}

void TDocument::CommitPicture(const QImage& picture, const QString& text, int session,
                              bool keepUnchanged) {
    if (!m_animation.IsValidIndex(m_curFrame) || picture.isNull())
        return;
    const FramePixels before = m_animation.Frame(m_curFrame).Pixels;
    const FramePixels after = TAnimation::PixelsOf(picture);
    if (after == before)
        return;
    Push(new TPictureCommand(*this, m_curFrame, before, after,
                             text.isEmpty() ? tr("Edit Picture") : text, session, keepUnchanged));
}

} // namespace vistrel
