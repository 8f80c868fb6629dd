#pragma once

#include "animationBrowser.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace vistrel {

class IAnimationSource;

// A moving source opened for the Import page, as two browsers: Shown answers
// the page at once (lengths, times, the part to take) and never reads; Reader
// holds the source itself and is read by a TPreviewDecoder on its thread.
// Shown learns the times Reader finds (TAnimationBrowser::Learn).
struct TPreviewSource {
    std::unique_ptr<TAnimationBrowser> Shown;
    std::unique_ptr<TAnimationBrowser> Reader;
};
TPreviewSource OpenPreview(std::unique_ptr<IAnimationSource> source, int fps);

// Reads the pictures the Import page's slider asks for on a thread of its own,
// so that the window keeps answering while a huge picture, or a long way
// through a clip, is decoded. Only the newest request counts: each request or
// Cancel breaks off the reading under way between two source frames (the
// reader keeps its place), and an answer overtaken by a later request is never
// delivered. The reader and its source are touched by the thread alone, from
// Read until they are dropped. No widgets.
class TPreviewDecoder : public QObject {
    Q_OBJECT

public:
    explicit TPreviewDecoder(QObject* parent = nullptr);
    // Breaks off the reading and waits for the thread: at most the source
    // frame being decoded.
    ~TPreviewDecoder() override;
    TPreviewDecoder(const TPreviewDecoder&) = delete;
    TPreviewDecoder& operator=(const TPreviewDecoder&) = delete;

    // Reads reader from now on (nullptr: nothing); the reader before is
    // dropped on the thread, and no answer for it is delivered any more.
    void Read(std::unique_ptr<TAnimationBrowser> reader);
    // Asks for the picture at a position: Decoded brings it, unless a later
    // Request, Read or Cancel comes first. Without a reader, nothing happens.
    void Request(int position);
    // Gives up the request under way: nothing is delivered for it.
    void Cancel();
    // A request is waiting for its answer.
    bool Busy() const { return m_busy; }

signals:
    // The answer to the newest request: picture is null when the source
    // cannot give the position, error then says why; times are what reading
    // found so far.
    void Decoded(int position, const QImage& picture, const QString& error,
                 const TAnimationBrowser::TTimes& times);
    void BusyChanged(bool busy);

private:
    struct TJob {
        int Position = 0;
        quint64 Generation = 0;
    };

    void Work();
    // Everything before generation is stale; the reading under way gives up.
    void Overtake();
    void SetBusy(bool busy);
    void Deliver(quint64 generation, int position, const QImage& picture, const QString& error,
                 const TAnimationBrowser::TTimes& times);

    // The GUI thread's side.
    quint64 m_generation = 0;
    bool m_busy = false;
    bool m_reading = false;

    // Handed between the threads under m_lock.
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::optional<std::unique_ptr<TAnimationBrowser>> m_incoming;
    std::optional<TJob> m_job;
    bool m_quit = false;
    // Read by the reader between source frames.
    std::atomic<bool> m_interrupt = false;

    // The thread's own; the last member, so that it starts after the others
    // are made.
    std::unique_ptr<TAnimationBrowser> m_reader;
    std::thread m_thread;
};

} // namespace vistrel
