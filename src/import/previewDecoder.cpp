/*
 * Opens a moving source for preview as two browsers and decodes the pictures asked for on a worker
 * thread. Read, Request and Cancel run on the GUI thread and hand a reader or a job to the thread
 * under m_lock; each bumps m_generation and raises m_interrupt so the reading under way stops.
 * Work waits on m_wake, swaps in new readers, runs the newest job and posts its answer back as a
 * queued call to Deliver, which drops any answer whose generation is no longer current.
 */
#include "previewDecoder.h"

#include "animationSource.h"

#include <QMetaObject>
#include <utility>

namespace vistrel {

namespace {

// What a source tells of itself when it is opened, without its frames: the
// page's browser works out lengths and times from it while the source itself
// is read on another thread.
class TSourceFacts final : public IAnimationSource {
public:
    // Every answer is copied here once, so reading the source later never changes what this object
    // reports.
    explicit TSourceFacts(const IAnimationSource& source)
        : m_frameCount(source.FrameCount()), m_lengthMs(source.LengthMs()),
          m_loopCount(source.LoopCount()), m_size(source.Size()), m_sampled(source.Sampled()),
          m_canSeek(source.CanSeek()) {}

    int FrameCount() const override { return m_frameCount; }
    qint64 LengthMs() const override { return m_lengthMs; }
    int LoopCount() const override { return m_loopCount; }
    QSize Size() const override { return m_size; }
    bool Sampled() const override { return m_sampled; }
    bool CanSeek() const override { return m_canSeek; }
    // Never gives a frame; Error says why.
    bool Next(TSourceFrame&) override { return false; }
    QString Error() const override { return QStringLiteral("The frames are read elsewhere."); }
    int FramesRead() const override { return 0; }
    bool Rewind() override { return true; }

private:
    int m_frameCount;
    qint64 m_lengthMs;
    int m_loopCount;
    QSize m_size;
    bool m_sampled;
    bool m_canSeek;
};

} // namespace

// The facts are taken from *source before the source moves into Reader, which leaves source null;
// the two statements cannot be swapped.
TPreviewSource OpenPreview(std::unique_ptr<IAnimationSource> source, int fps) {
    TPreviewSource preview;
    preview.Shown =
        std::make_unique<TAnimationBrowser>(std::make_unique<TSourceFacts>(*source), fps);
    preview.Reader = std::make_unique<TAnimationBrowser>(std::move(source), fps);
    return preview;
}

TPreviewDecoder::TPreviewDecoder(QObject* parent) : QObject(parent) {
    // Started in the body, after every member is constructed; Work runs until m_quit is set.
    m_thread = std::thread([this] { Work(); });
}

TPreviewDecoder::~TPreviewDecoder() {
    {
        const std::lock_guard hold(m_lock);
        // Set under the lock, so Work cannot miss it between testing its wait predicate and
        // sleeping.
        m_quit = true;
        // Makes a PictureAt under way give up between source frames, so join waits at most for the
        // frame being decoded.
        m_interrupt = true;
    }
    m_wake.notify_one();
    // The thread resets m_reader itself before it ends, so the reader is destroyed on that thread.
    m_thread.join();
    // Answers already on their way go with the object: Qt drops the events
    // posted to it.
}

// Runs only with m_lock held; any answer already posted carries an older generation and Deliver
// drops it.
void TPreviewDecoder::Overtake() {
    ++m_generation;
    m_interrupt = true;
}

void TPreviewDecoder::Read(std::unique_ptr<TAnimationBrowser> reader) {
    // Kept on the GUI thread, so Request can refuse without taking the lock.
    m_reading = reader != nullptr;
    // The reader is pointed at the flag before the thread can use it.
    if (reader)
        reader->SetInterrupt(&m_interrupt);
    {
        const std::lock_guard hold(m_lock);
        Overtake();
        // A pending job belongs to the old reader and is dropped with it.
        m_job.reset();
        m_incoming = std::move(reader);
    }
    m_wake.notify_one();
    SetBusy(false);
}

void TPreviewDecoder::Request(int position) {
    if (!m_reading)
        return;
    {
        const std::lock_guard hold(m_lock);
        Overtake();
        // Replaces any job the thread has not taken yet: only the newest position is decoded.
        m_job = TJob{position, m_generation};
    }
    m_wake.notify_one();
    SetBusy(true);
}

void TPreviewDecoder::Cancel() {
    {
        const std::lock_guard hold(m_lock);
        Overtake();
        m_job.reset();
    }
    // The thread is not woken: it has nothing new to do.
    SetBusy(false);
}

void TPreviewDecoder::SetBusy(bool busy) {
    // BusyChanged is emitted only on a real change.
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit BusyChanged(busy);
}

void TPreviewDecoder::Work() {
    std::unique_lock hold(m_lock);
    for (;;) {
        // The predicate covers spurious wakeups and a notify sent before the thread began waiting.
        m_wake.wait(hold, [this] { return m_quit || m_incoming || m_job; });
        if (m_quit)
            break;
        // A new reader is taken before any job; Read resets the job, so a job waiting after this
        // belongs to the new reader.
        if (m_incoming) {
            std::unique_ptr<TAnimationBrowser> dropped =
                std::exchange(m_reader, std::move(*m_incoming));
            m_incoming.reset();
            // Closing a source may take a moment (a clip's decoder threads).
            hold.unlock();
            // Destroyed outside the lock, so GUI calls do not wait on it.
            dropped.reset();
            hold.lock();
            continue;
        }
        const TJob job = *m_job;
        m_job.reset();
        // Set again by whatever overtakes this job.
        m_interrupt = false;
        if (!m_reader)
            continue;
        hold.unlock();
        // Runs unlocked; only this thread touches m_reader.
        const QImage picture = m_reader->PictureAt(job.Position);
        // An overtaken job posts nothing; the job that overtook it follows. An answer overtaken
        // after this test is dropped by Deliver's generation check.
        const bool overtaken = m_interrupt;
        if (!overtaken)
            QMetaObject::invokeMethod(
                this,
                [this, generation = job.Generation, position = job.Position, picture,
                 error = m_reader->Error(), times = m_reader->Times()] {
                    Deliver(generation, position, picture, error, times);
                },
                Qt::QueuedConnection);
        hold.lock();
    }
    hold.unlock();
    // The reader is destroyed on this thread even when the decoder itself is being destroyed.
    m_reader.reset();
}

void TPreviewDecoder::Deliver(quint64 generation, int position, const QImage& picture,
                              const QString& error, const TAnimationBrowser::TTimes& times) {
    // A stale answer leaves busy as the newer request set it.
    if (generation != m_generation)
        return;
    SetBusy(false);
    emit Decoded(position, picture, error, times);
}

} // namespace vistrel
