#include "animationSource.h"
#include "previewDecoder.h"

#include <QCoreApplication>
#include <QTest>
#include <condition_variable>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace vistrel;

namespace {

// Lets the test hold a source's reading inside Next until it opens the gate.
struct TGate {
    std::mutex lock;
    std::condition_variable changed;
    bool open = true;
    int waiting = 0; // readers held at the gate now
    int reads = 0;   // Next calls so far
    int rewinds = 0;

    void Set(bool value) {
        {
            const std::lock_guard hold(lock);
            open = value;
        }
        changed.notify_all();
    }
    int Waiting() {
        const std::lock_guard hold(lock);
        return waiting;
    }
    int Reads() {
        const std::lock_guard hold(lock);
        return reads;
    }
    int Rewinds() {
        const std::lock_guard hold(lock);
        return rewinds;
    }
};

// Frames of 4 x 4 pixels, 100 ms apiece, each a grey of its own number.
class TGatedSource final : public IAnimationSource {
public:
    TGatedSource(std::shared_ptr<TGate> gate, int frames)
        : m_gate(std::move(gate)), m_frames(frames) {}

    int FrameCount() const override { return m_frames; }
    qint64 LengthMs() const override { return qint64{m_frames} * 100; }
    int LoopCount() const override { return 0; }
    QSize Size() const override { return {4, 4}; }
    bool Sampled() const override { return false; }
    bool Next(TSourceFrame& frame) override {
        std::unique_lock hold(m_gate->lock);
        ++m_gate->reads;
        ++m_gate->waiting;
        m_gate->changed.notify_all();
        m_gate->changed.wait(hold, [this] { return m_gate->open; });
        --m_gate->waiting;
        if (m_next == m_frames)
            return false;
        frame.Picture = QImage(4, 4, QImage::Format_RGB32);
        frame.Picture.fill(qRgb(m_next, m_next, m_next));
        frame.StartMs = qint64{m_next} * 100;
        frame.DurationMs = 100;
        ++m_next;
        return true;
    }
    QString Error() const override { return {}; }
    int FramesRead() const override { return m_next; }
    bool Rewind() override {
        const std::lock_guard hold(m_gate->lock);
        ++m_gate->rewinds;
        m_next = 0;
        return true;
    }

private:
    std::shared_ptr<TGate> m_gate;
    int m_frames;
    int m_next = 0;
};

struct Answer {
    int position;
    int grey; // -1 for no picture
    QString error;
};

// A decoder over a gated source of 50 frames, with every answer it delivers.
class PreviewDecoder : public ::testing::Test {
protected:
    PreviewDecoder() {
        Open(decoder, gate);
        QObject::connect(&decoder, &TPreviewDecoder::Decoded,
                         [this](int position, const QImage& picture, const QString& error,
                                const TAnimationBrowser::TTimes& times) {
                             answers.push_back({position,
                                                picture.isNull() ? -1 : qRed(picture.pixel(0, 0)),
                                                error});
                             learnt = times;
                         });
    }

    static void Open(TPreviewDecoder& into, const std::shared_ptr<TGate>& with) {
        into.Read(OpenPreview(std::make_unique<TGatedSource>(with, 50), 12).Reader);
    }
    // Waits until the reading is held inside the source's Next.
    static void HeldAtGate(TGate& at) {
        ASSERT_TRUE(QTest::qWaitFor([&at] { return at.Waiting() > 0; }, 10000));
    }
    void AnswerCame() {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !decoder.Busy(); }, 10000));
    }

    std::shared_ptr<TGate> gate = std::make_shared<TGate>();
    TPreviewDecoder decoder;
    std::vector<Answer> answers;
    TAnimationBrowser::TTimes learnt;
};

} // namespace

// A request overtaken while its frames are read is given up between two
// frames and never answered; the reader keeps what it read and goes on from
// there, and the times it found reach the page.
TEST_F(PreviewDecoder, TheNewestRequestWinsAndTheReaderKeepsItsPlace) {
    gate->Set(false);
    decoder.Request(30);
    EXPECT_TRUE(decoder.Busy());
    HeldAtGate(*gate); // in frame 0, on the way to 30
    decoder.Request(5);
    gate->Set(true);
    AnswerCame();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].position, 5);
    EXPECT_EQ(answers[0].grey, 5);
    // Frames 0 to 5 read once: neither on to 30 nor again from the start.
    EXPECT_EQ(gate->Reads(), 6);
    EXPECT_EQ(gate->Rewinds(), 0);
    EXPECT_EQ(learnt.Starts, (std::vector<qint64>{0, 100, 200, 300, 400, 500}));

    // Further on it reads on; back, it takes the frames it keeps.
    decoder.Request(8);
    AnswerCame();
    EXPECT_EQ(gate->Reads(), 9);
    decoder.Request(49);
    AnswerCame();
    decoder.Request(50); // past the end: the last picture
    AnswerCame();
    decoder.Request(0);
    AnswerCame();
    ASSERT_EQ(answers.size(), 5u);
    EXPECT_EQ(answers[1].grey, 8);
    EXPECT_EQ(answers[2].grey, 49);
    EXPECT_EQ(answers[3].grey, 49);
    EXPECT_EQ(answers[4].grey, 0);
}

// Cancel gives up the reading under way: nothing comes for it, and the next
// request is answered as usual.
TEST_F(PreviewDecoder, CancelDeliversNothingForTheRequestGivenUp) {
    gate->Set(false);
    decoder.Request(20);
    HeldAtGate(*gate);
    decoder.Cancel();
    EXPECT_FALSE(decoder.Busy());
    gate->Set(true);
    decoder.Request(3);
    AnswerCame();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].position, 3);
    EXPECT_EQ(gate->Reads(), 4);
}

// However the reading ends while a frame is being decoded (another source,
// none, the decoder itself going), the thread neither hangs nor delivers an
// answer for the source given up, and the next source is read in its place.
TEST_F(PreviewDecoder, ASourceGivenUpMidFrameIsDroppedSafely) {
    enum class End { AnotherSource, NoSource, DecoderGone };
    for (const End end : {End::AnotherSource, End::NoSource, End::DecoderGone}) {
        SCOPED_TRACE(static_cast<int>(end));
        auto held = std::make_shared<TGate>();
        auto next = std::make_shared<TGate>();
        std::vector<int> delivered;
        {
            auto tested = std::make_unique<TPreviewDecoder>();
            QObject::connect(
                tested.get(), &TPreviewDecoder::Decoded,
                [&delivered](int position, const QImage&, const QString&,
                             const TAnimationBrowser::TTimes&) { delivered.push_back(position); });
            Open(*tested, held);
            held->Set(false);
            tested->Request(10);
            HeldAtGate(*held);
            // The gate opens while the test waits for the thread below.
            std::thread opener([held] {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                held->Set(true);
            });
            if (end == End::AnotherSource) {
                Open(*tested, next);
                tested->Request(2);
                EXPECT_TRUE(QTest::qWaitFor([&] { return !delivered.empty(); }, 10000));
            } else if (end == End::NoSource) {
                tested->Read(nullptr);
                tested->Request(2); // nothing to read: not busy
                EXPECT_FALSE(tested->Busy());
                EXPECT_TRUE(QTest::qWaitFor([&] { return held->Waiting() == 0; }, 10000));
            }
            tested.reset();
            opener.join();
            QCoreApplication::processEvents();
        }
        // The source given up was read no further than the frame it was in.
        EXPECT_EQ(held->Reads(), 1);
        EXPECT_EQ(delivered, end == End::AnotherSource ? std::vector<int>{2} : std::vector<int>{});
    }
}
