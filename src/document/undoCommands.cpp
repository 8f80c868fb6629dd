/*
 * Carries out the undo steps declared in undoCommands.h. TFrameStep's redo and undo hand the work
 * to each step's Apply and Revert, and m_applied tells the first redo apart from later replays.
 * The insert and remove steps move their frames between the animation and m_frames, so a frame
 * lives in only one of the two places. The duration and picture steps join with the next step
 * through id and mergeWith, and the layer-mark step puts back the whole placement of both marks
 * from two frame indexes.
 */
#include "undoCommands.h"

#include "document.h"

#include <QObject>
#include <algorithm>

namespace vistrel {

namespace {

// The frame to show once frames went: the one at index, or the last one left.
int FrameAtOrBefore(const TAnimation& animation, int index) {
    // For 5 frames, index 7 gives 4 and index -1 gives 0. An empty animation gives -1.
    return animation.FrameCount() == 0 ? -1 : std::clamp(index, 0, animation.FrameCount() - 1);
}

// The range marks belong to the frames they were set on; once frames came or
// went from the history, the range the user marked no longer is.
void EndRange(TDocument& document) {
    document.Animation().ClearSelectedMarks();
    document.SetMultipleSel(false);
}

} // namespace

TFrameStep::TFrameStep(TDocument& document, const QString& text, QUndoCommand* parent)
    : QUndoCommand(text, parent), m_document(document) {}

void TFrameStep::redo() {
    // m_applied is set only after Apply returns. So on the first redo, Replaying is false and
    // ShowFrame does nothing; every later redo shows the frame.
    Apply();
    m_applied = true;
}

void TFrameStep::undo() {
    Revert();
}

void TFrameStep::ShowFrame(int frame) {
    if (m_applied)
        m_document.SetCurFrame(frame);
}

TInsertFramesCommand::TInsertFramesCommand(TDocument& document, int index,
                                           std::vector<TFrame> frames, const QString& text,
                                           bool takesPicture)
    : TFrameStep(document, text), m_index(index < 0 ? document.Animation().FrameCount() : index),
      m_count(static_cast<int>(frames.size())), m_currentBefore(document.CurFrame()),
      m_takesPicture(takesPicture), m_frames(std::move(frames)) {}

int TInsertFramesCommand::id() const {
    // QUndoStack merges only steps with equal ids. Once mergeWith clears m_takesPicture this
    // returns -1, so the insert takes in at most one picture.
    return m_takesPicture && m_count == 1 ? TPictureCommand::FillId : -1;
}

bool TInsertFramesCommand::mergeWith(const QUndoCommand* other) {
    const auto* picture = dynamic_cast<const TPictureCommand*>(other);
    // Only a fill picture for the very frame this step inserted is taken in.
    if (picture == nullptr || picture->Session() != TPictureCommand::FillSession ||
        picture->Frame() != m_index)
        return false;
    // The picture is in the inserted frame already: undoing takes the frame out
    // with it, redoing brings both back.
    m_takesPicture = false;
    return true;
}

void TInsertFramesCommand::Apply() {
    TAnimation& animation = m_document.Animation();
    // InsertFrames takes m_frames by move. An empty list, or an insert the animation turns down,
    // marks the step obsolete.
    if (m_count == 0 || !animation.InsertFrames(m_index, std::move(m_frames))) {
        // Nothing went in: the step is dropped from the history.
        setObsolete(true);
        return;
    }
    // Leaves m_frames empty after the move, so HeldBytes counts only frames that are out of the
    // document.
    m_frames.clear();
    // The first time the step is made, the range marks are left as they are.
    if (Replaying())
        EndRange(m_document);
    m_document.NotifyFramesChanged();
    ShowFrame(m_index);
}

void TInsertFramesCommand::Revert() {
    TAnimation& animation = m_document.Animation();
    // The range is inclusive. Index 3 with a count of 2 takes frames 3 and 4 back out.
    m_frames = animation.TakeFrames(m_index, m_index + m_count - 1);
    EndRange(m_document);
    m_document.NotifyFramesChanged();
    // The frame count is what it was before the insert, so the clamp matters only when the
    // animation is empty, which gives -1.
    m_document.SetCurFrame(FrameAtOrBefore(animation, m_currentBefore));
}

TRemoveFramesCommand::TRemoveFramesCommand(TDocument& document, int first, int last,
                                           const QString& text, QUndoCommand* parent)
    : TFrameStep(document, text, parent), m_first(first), m_last(last) {}

void TRemoveFramesCommand::Apply() {
    TAnimation& animation = m_document.Animation();
    m_frames = animation.TakeFrames(m_first, m_last);
    // A range that takes out no frames leaves nothing to undo.
    if (m_frames.empty()) {
        setObsolete(true);
        return;
    }
    if (Replaying())
        EndRange(m_document);
    m_document.NotifyFramesChanged();
    // Taking frames 8..9 out of 10 leaves 8 frames, so frame 7 becomes current.
    ShowFrame(FrameAtOrBefore(animation, m_first));
}

void TRemoveFramesCommand::Revert() {
    m_document.Animation().InsertFrames(m_first, std::move(m_frames));
    m_frames.clear();
    // The frames come back without the range marks they went with.
    EndRange(m_document);
    m_document.NotifyFramesChanged();
    m_document.SetCurFrame(m_first);
}

TDurationCommand::TDurationCommand(TDocument& document, int frame, std::uint8_t duration,
                                   int typing)
    : TFrameStep(document, QObject::tr("Duration")), m_frame(frame), m_typing(typing),
      m_before(document.Animation().Frame(frame).Duration()), m_after(duration) {}

void TDurationCommand::Set(std::uint8_t duration) {
    m_document.Animation().Frame(m_frame).SetDuration(duration);
    m_document.NotifyFramesChanged();
}

void TDurationCommand::Apply() {
    Set(m_after);
    ShowFrame(m_frame);
}

void TDurationCommand::Revert() {
    Set(m_before);
    m_document.SetCurFrame(m_frame);
}

int TDurationCommand::id() const {
    return 1;
}

bool TDurationCommand::mergeWith(const QUndoCommand* other) {
    // The static_cast relies on QUndoStack calling mergeWith only for an equal id, and 1 is
    // returned only by this class.
    const auto* typed = static_cast<const TDurationCommand*>(other);
    if (typed->m_frame != m_frame || typed->m_typing != m_typing)
        return false;
    m_after = typed->m_after;
    // Starting at 12 and typing 15 and then 12 makes after equal to before. The obsolete step is
    // then dropped from the history.
    if (m_after == m_before)
        setObsolete(true);
    return true;
}

TDurationsCommand::TDurationsCommand(TDocument& document, std::vector<std::uint8_t> durations,
                                     const QString& text)
    : QUndoCommand(text), m_document(document), m_after(std::move(durations)) {
    const TAnimation& animation = document.Animation();
    // Records every frame's duration as it stands when the step is made.
    for (int i = 0; i < animation.FrameCount(); ++i)
        m_before.push_back(animation.Frame(i).Duration());
}

void TDurationsCommand::Set(const std::vector<std::uint8_t>& durations) {
    TAnimation& animation = m_document.Animation();
    // Only the frames that both the animation and the list have are set. Extra entries, or frames
    // past the end of the list, are left as they are.
    const int count = std::min(animation.FrameCount(), static_cast<int>(durations.size()));
    for (int i = 0; i < count; ++i)
        animation.Frame(i).SetDuration(durations[static_cast<std::size_t>(i)]);
    m_document.NotifyFramesChanged();
}

void TDurationsCommand::redo() {
    Set(m_after);
}

void TDurationsCommand::undo() {
    Set(m_before);
}

TRepeatCountCommand::TRepeatCountCommand(TDocument& document, std::uint8_t repeatCount)
    : QUndoCommand(QObject::tr("Repeat Count")), m_document(document),
      m_before(document.Animation().RepeatCount), m_after(repeatCount) {}

void TRepeatCountCommand::redo() {
    m_document.Animation().RepeatCount = m_after;
}

void TRepeatCountCommand::undo() {
    m_document.Animation().RepeatCount = m_before;
}

TPictureCommand::TPictureCommand(TDocument& document, int frame, const FramePixels& before,
                                 const FramePixels& after, const QString& text, int session,
                                 bool keepUnchanged)
    : TFrameStep(document, text), m_frame(frame), m_before(before), m_after(after),
      m_session(session), m_keepUnchanged(keepUnchanged) {}

int TPictureCommand::id() const {
    // -1 never merges.
    if (m_session == FillSession)
        return FillId;
    // Session 0 never merges. Any other session shares id 2, and mergeWith then narrows this to
    // the same session and frame.
    return m_session == 0 ? -1 : 2;
}

bool TPictureCommand::mergeWith(const QUndoCommand* other) {
    const auto* next = static_cast<const TPictureCommand*>(other);
    if (next->m_session != m_session || next->m_frame != m_frame)
        return false;
    m_after = next->m_after;
    // Letters typed and rubbed out again leave no step.
    setObsolete(!m_keepUnchanged && m_after == m_before);
    return true;
}

void TPictureCommand::Show(const FramePixels& pixels) {
    TAnimation& animation = m_document.Animation();
    animation.Frame(m_frame).Pixels = pixels;
    // The frame's cell is painted again from its new pixels before the views hear of the change.
    animation.PaintCell(m_frame);
    m_document.NotifyFramesChanged();
}

void TPictureCommand::Apply() {
    Show(m_after);
    ShowFrame(m_frame);
}

void TPictureCommand::Revert() {
    Show(m_before);
    m_document.SetCurFrame(m_frame);
}

namespace {

bool HasMark(const TFrame& frame, TLayerMarkCommand::Layer layer) {
    return layer == TLayerMarkCommand::Layer::Red ? frame.RedLayer() : frame.BlueLayer();
}

// The frame holding a layer's mark, or -1.
int Holder(const TAnimation& animation, TLayerMarkCommand::Layer layer) {
    // By the one-frame rule, at most one frame holds the mark, so the first match is the holder.
    for (int i = 0; i < animation.FrameCount(); ++i)
        if (HasMark(animation.Frame(i), layer))
            return i;
    return -1;
}

} // namespace

TLayerMarkCommand::TLayerMarkCommand(TDocument& document, int frame, Layer layer, bool marked)
    : TFrameStep(document,
                 layer == Layer::Red ? QObject::tr("Red Layer") : QObject::tr("Blue Layer")),
      m_frame(frame), m_layer(layer), m_marked(marked),
      m_redBefore(Holder(document.Animation(), Layer::Red)),
      m_blueBefore(Holder(document.Animation(), Layer::Blue)) {}

void TLayerMarkCommand::Restore(int red, int blue) {
    TAnimation& animation = m_document.Animation();
    // An index of -1 matches no frame, so that colour ends up cleared on every frame.
    for (int i = 0; i < animation.FrameCount(); ++i) {
        TFrame& frame = animation.Frame(i);
        if (i != red)
            frame.SetRedLayer(false);
        if (i != blue)
            frame.SetBlueLayer(false);
    }
    // Setting a mark takes it off every other frame and the other colour off
    // this one; the marks to keep are off everywhere else by now.
    if (red >= 0)
        animation.Frame(red).SetRedLayer(true);
    if (blue >= 0)
        animation.Frame(blue).SetBlueLayer(true);
    m_document.NotifyFramesChanged();
}

void TLayerMarkCommand::Apply() {
    const bool red = m_layer == Layer::Red;
    int redAfter = m_redBefore;
    int blueAfter = m_blueBefore;
    // mine and other are references into redAfter and blueAfter, so Restore gets the changed
    // values.
    int& mine = red ? redAfter : blueAfter;
    int& other = red ? blueAfter : redAfter;
    if (m_marked) {
        // With red on 2 and blue on 5, marking red on 5 moves red to 5 and clears blue.
        mine = m_frame;
        if (other == m_frame)
            other = -1;
    } else if (mine == m_frame) {
        mine = -1;
    }
    Restore(redAfter, blueAfter);
    ShowFrame(m_frame);
}

void TLayerMarkCommand::Revert() {
    // Both marks go back to where they were, which also returns any colour the apply took off this
    // frame.
    Restore(m_redBefore, m_blueBefore);
    m_document.SetCurFrame(m_frame);
}

} // namespace vistrel
