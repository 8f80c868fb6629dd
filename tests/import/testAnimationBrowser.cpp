#include "animationBrowser.h"
#include "animationImport.h"
#include "animationSourceFactory.h"
#include "clipFixtures.h"
#include "unitImportFrame.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <numeric>
#include <random>
#include <vector>

using namespace vistrel;

namespace {

QString DataFile(const char* name) {
    return QStringLiteral(VISTREL_TEST_DATA "/") + QString::fromLatin1(name);
}

std::vector<TSourceFrame> ReadAll(const char* name) {
    QString reason;
    const auto source = OpenAnimationSource(DataFile(name), false, &reason);
    EXPECT_TRUE(source) << reason.toStdString();
    std::vector<TSourceFrame> frames;
    TSourceFrame frame;
    while (source && source->Next(frame))
        frames.push_back(frame);
    return frames;
}

std::unique_ptr<TAnimationBrowser> Browse(const char* name, int fps = 12) {
    QString reason;
    auto browser = TAnimationBrowser::Open(DataFile(name), false, fps, &reason);
    EXPECT_TRUE(browser) << reason.toStdString();
    return browser;
}

FramePixels Dithered(const QImage& picture, const TAnimationImportOptions& options) {
    TImportFrame importer;
    importer.SetScale(options.Scale);
    importer.SetMethod(options.Method);
    importer.SetThreshold(options.Threshold);
    importer.SetPicture(picture);
    importer.MoveWindowTo(options.Window);
    return importer.OutputPixels();
}

// What Insert All makes of the browser's range, unmerged, against each
// position's preview dithered alone: the part taken is the part previewed.
void ExpectRangeIsWhatWasPreviewed(const char* name, TAnimationBrowser& browser, int first,
                                   int last) {
    SCOPED_TRACE(name);
    browser.SetStart(first);
    browser.SetEnd(last);
    TAnimationImportOptions options;
    options.Scale = 50;
    options.Window = {3, 2};
    options.Merge = false;
    options.Start = browser.RangeStart();
    options.End = browser.RangeEnd();
    QString reason;
    const auto source = OpenAnimationSource(DataFile(name), false, &reason);
    ASSERT_TRUE(source);
    const TAnimationImportResult result = TAnimationImport(options).Run(*source);
    ASSERT_TRUE(result.Error.isEmpty()) << result.Error.toStdString();
    ASSERT_EQ(static_cast<int>(result.Frames.size()), last - first + 1);
    for (int p = first; p <= last; ++p)
        EXPECT_EQ(result.Frames[p - first].Pixels, Dithered(browser.PictureAt(p), options))
            << "position " << p;
}

} // namespace

TEST(AnAnimationBrowser, StepsThroughAnAnimationFrameByFrameBothWays) {
    const std::vector<TSourceFrame> frames = ReadAll("four-frames.gif");
    ASSERT_EQ(frames.size(), 4u);
    const auto browser = Browse("four-frames.gif");
    ASSERT_TRUE(browser);
    EXPECT_FALSE(browser->ByTime());
    EXPECT_EQ(browser->Positions(), 4);
    EXPECT_EQ(browser->Summary(), "4 frames, 0.5 s");
    EXPECT_EQ(browser->PositionText(3), "frame 4"); // not read yet: no time
    for (const int p : {0, 2, 3, 1, 1, 0, 3})
        EXPECT_EQ(browser->PictureAt(p), frames[p].Picture) << "position " << p;
    EXPECT_EQ(browser->PositionText(2), "frame 3, 0.20 s");
    EXPECT_EQ(browser->PositionText(9), "frame 4, 0.30 s"); // held to the last frame
}

TEST(AnAnimationBrowser, StepsThroughAClipTickByTick) {
    for (const char* name : {"movingSquare.mp4", "movingSquare.ts"}) {
        SCOPED_TRACE(name);
        const std::vector<TSourceFrame> frames = ReadAll(name);
        ASSERT_EQ(frames.size(), 10u); // 100 ms each
        const auto browser = Browse(name, 12);
        ASSERT_TRUE(browser);
        EXPECT_TRUE(browser->ByTime());
        EXPECT_EQ(browser->Positions(), 12);
        // The stream does not say how many frames it holds.
        EXPECT_EQ(browser->Summary(), name[13] == 'm' ? "10 frames, 1.0 s" : "1.0 s");
        // Tick p shows the frame on show at p/12 s.
        for (const int p : {0, 5, 6, 11, 2, 3, 0})
            EXPECT_EQ(browser->PictureAt(p), frames[p * 1000 / 12 / 100].Picture) << "tick " << p;
        EXPECT_EQ(browser->PositionText(6), "0.50 s");
        EXPECT_EQ(browser->RangeText(), "Take 0.00 s to 1.00 s");
        browser->SetStart(3);
        browser->SetEnd(5); // ticks 3, 4 and 5: from 0.25 s to 0.5 s
        EXPECT_EQ(browser->RangeText(), "Take 0.25 s to 0.50 s");
    }
}

// A tick that falls exactly on a frame's time (tick k of a 24 frames a
// second WebM clip, whose clock counts whole milliseconds) shows that frame,
// as the importer takes it.
TEST(AnAnimationBrowser, ShowsAtEachTickOfAClipAtItsOwnRateItsOwnFrame) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("clip.webm"));
    const QString written = vistrel::testing::WriteClip(
        path, {"webm", "libvpx", "yuv420p", 48, 32, 24, 24, 1},
        [](int x, int y, int k) { return vistrel::testing::NumberedClipGrey(x, y, k, 48); });
    ASSERT_TRUE(written.isEmpty()) << written.toStdString();
    QString reason;
    const auto browser = TAnimationBrowser::Open(path, false, 24, &reason);
    ASSERT_TRUE(browser) << reason.toStdString();
    ASSERT_EQ(browser->Positions(), 24);
    for (int tick = 0; tick < 24; ++tick) {
        const QImage picture = browser->PictureAt(tick);
        int number = 0;
        for (int band = 0; band < 8; ++band)
            if (qGray(picture.pixel(6 * band + 3, 16)) < 128)
                number |= 1 << band;
        EXPECT_EQ(number, tick);
    }
}

TEST(AnAnimationBrowser, KeepsTheRangeInOrderAndHandsItToTheImporter) {
    const auto browser = Browse("four-frames.gif");
    ASSERT_TRUE(browser);
    // The whole source is open at both ends.
    EXPECT_EQ(browser->Start(), 0);
    EXPECT_EQ(browser->End(), 3);
    EXPECT_EQ(browser->RangeStart().Is, TRangeEnd::Open);
    EXPECT_EQ(browser->RangeEnd().Is, TRangeEnd::Open);
    browser->SetStart(2);
    browser->SetEnd(1); // before the start: the start follows
    EXPECT_EQ(browser->Start(), 1);
    EXPECT_EQ(browser->End(), 1);
    browser->SetStart(3); // after the end: the end follows
    EXPECT_EQ(browser->End(), 3);
    browser->SetEnd(-5);
    EXPECT_EQ(browser->Start(), 0);
    EXPECT_EQ(browser->End(), 0);

    ExpectRangeIsWhatWasPreviewed("four-frames.gif", *browser, 1, 2);
    ExpectRangeIsWhatWasPreviewed("four-frames.gif", *browser, 0, 3);
    const auto clip = Browse("movingSquare.mp4", 12);
    ASSERT_TRUE(clip);
    ExpectRangeIsWhatWasPreviewed("movingSquare.mp4", *clip, 3, 7);
    ExpectRangeIsWhatWasPreviewed("movingSquare.mp4", *clip, 0, 4);
    ExpectRangeIsWhatWasPreviewed("movingSquare.mp4", *clip, 9, 11);
}

namespace {

// 300 frames of 100 ms, frame k a 1 x 1 picture of grey k % 256 and k / 256 in
// red, counting how it is read.
class TCountingSource final : public IAnimationSource {
public:
    // How a clip's seek lands: on the key frame before the moment (every tenth
    // frame is one), on the key frame after it, as some containers do, or not
    // at all.
    enum class Seeking { None, KeyFrameBefore, KeyFrameAfter };

    explicit TCountingSource(bool sampled, Seeking seeking = Seeking::None)
        : m_sampled(sampled), m_seeking(seeking) {}
    static constexpr int Frames = 300;

    int FrameCount() const override { return m_sampled ? -1 : Frames; }
    qint64 LengthMs() const override { return Frames * 100; }
    int LoopCount() const override { return -1; }
    QSize Size() const override { return {1, 1}; }
    bool Sampled() const override { return m_sampled; }
    bool Next(TSourceFrame& frame) override {
        if (m_next == Frames)
            return false;
        frame.Picture = Picture(m_next);
        frame.StartMs = 100 * m_next;
        frame.DurationMs = 100;
        ++m_next;
        ++reads;
        return true;
    }
    QString Error() const override { return {}; }
    int FramesRead() const override { return m_next; }
    bool Rewind() override {
        m_next = 0;
        ++rewinds;
        return true;
    }
    bool CanSeek() const override { return m_seeking != Seeking::None; }
    bool SeekNear(qint64 ms) override {
        ++seeks;
        const int before = static_cast<int>(ms / 100) / 10 * 10;
        m_next = std::min(m_seeking == Seeking::KeyFrameAfter ? before + 10 : before, Frames - 1);
        return true;
    }

    static QImage Picture(int k) {
        QImage picture(1, 1, QImage::Format_RGB32);
        picture.setPixel(0, 0, qRgb(k / 256, k % 256, k % 256));
        return picture;
    }

    int reads = 0;
    int rewinds = 0;
    int seeks = 0;

private:
    bool m_sampled;
    Seeking m_seeking;
    int m_next = 0;
};

} // namespace

// Sliding forward reads each frame once; stepping back a little reads nothing
// again; only going back further than the frames kept starts over.
TEST(AnAnimationBrowser, ReadsForwardAndStartsOverOnlyWhenGoingBackBeyondWhatItKeeps) {
    for (const bool sampled : {false, true}) {
        SCOPED_TRACE(sampled ? "clip, a tick a frame" : "animation");
        auto owned = std::make_unique<TCountingSource>(sampled);
        TCountingSource& source = *owned;
        TAnimationBrowser browser(std::move(owned), 10);
        ASSERT_EQ(browser.Positions(), TCountingSource::Frames);
        const auto shows = [&](int position) {
            return browser.PictureAt(position) == TCountingSource::Picture(position);
        };
        for (int p = 0; p < 250; p += 7)
            ASSERT_TRUE(shows(p)) << p;
        EXPECT_TRUE(shows(250));
        const int reads = source.reads;
        EXPECT_LE(reads, 252); // a clip reads one frame ahead
        for (const int p : {249, 240, 200, 251})
            EXPECT_TRUE(shows(p)) << p;
        EXPECT_EQ(source.rewinds, 0);
        EXPECT_LE(source.reads, reads + 1);

        EXPECT_TRUE(shows(5));
        EXPECT_EQ(source.rewinds, 1);
        EXPECT_TRUE(shows(299));
        EXPECT_TRUE(shows(0));
        EXPECT_EQ(source.rewinds, 2);
    }
}

// A long jump in a clip that can seek reads from the key frame before the tick,
// not every frame on the way, backwards too. A clip whose seek lands after the
// tick is asked again further back, and near its start read from the start:
// the right frame shows either way.
TEST(AnAnimationBrowser, JumpsFarInAClipBySeekingNearTheTick) {
    using Seeking = TCountingSource::Seeking;
    for (const Seeking seeking : {Seeking::KeyFrameBefore, Seeking::KeyFrameAfter}) {
        const bool lands = seeking == Seeking::KeyFrameBefore;
        SCOPED_TRACE(lands ? "lands before" : "lands after");
        auto owned = std::make_unique<TCountingSource>(true, seeking);
        TCountingSource& source = *owned;
        TAnimationBrowser browser(std::move(owned), 10); // a tick is a frame
        const auto shows = [&](int position) {
            return browser.PictureAt(position) == TCountingSource::Picture(position);
        };
        ASSERT_TRUE(shows(0));
        int reads = source.reads;
        for (const int p : {255, 120, 299, 3, 187}) {
            ASSERT_TRUE(shows(p)) << p;
            if (lands) {
                EXPECT_LE(source.reads - reads, 11) << p; // from the key frame, one ahead
            }
            reads = source.reads;
        }
        // A step back among the frames kept, and a short step ahead, need no seek.
        const int seeks = source.seeks;
        EXPECT_TRUE(shows(185));
        EXPECT_TRUE(shows(200));
        EXPECT_EQ(source.seeks, seeks);
        EXPECT_EQ(source.rewinds == 0, lands);
    }
}

// Whatever order the slider visits a clip's ticks in, each shows the picture
// that reading the clip from its start shows there: a seek that lands after
// the moment (an open group of pictures, MPEG streams) or on a key frame
// without a time (B-frames in AVI, an MPEG program stream) does not show
// another frame.
TEST(AnAnimationBrowser, ShowsEachTickOfAClipAsReadingFromTheStartDoesInAnyOrder) {
    for (const char* name :
         {"longSquare.mp4", "openGop.mp4", "squareStream.ts", "squareProgram.mpg", "bFrames.avi"}) {
        SCOPED_TRACE(name);
        const auto forward = Browse(name, 10);
        const auto jumping = Browse(name, 10);
        ASSERT_TRUE(forward && jumping);
        ASSERT_GE(forward->Positions(), 100);
        std::vector<QImage> pictures;
        for (int p = 0; p < forward->Positions(); ++p)
            pictures.push_back(forward->PictureAt(p));
        std::vector<int> order(pictures.size());
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), std::mt19937(26));
        for (const int p : order)
            ASSERT_EQ(jumping->PictureAt(p), pictures[static_cast<std::size_t>(p)]) << "tick " << p;
    }
}

// An MPEG stream's seeks land on the key frame after the moment; asked again
// further back they land before it, so a long jump never reads the clip from
// its start.
TEST(AnAnimationBrowser, JumpsFarInAnMpegStreamWithoutReadingItFromTheStart) {
    class TRewindCounter final : public IAnimationSource {
    public:
        explicit TRewindCounter(std::unique_ptr<IAnimationSource> source)
            : m_source(std::move(source)) {}
        int FrameCount() const override { return m_source->FrameCount(); }
        qint64 LengthMs() const override { return m_source->LengthMs(); }
        int LoopCount() const override { return m_source->LoopCount(); }
        QSize Size() const override { return m_source->Size(); }
        bool Sampled() const override { return m_source->Sampled(); }
        bool Next(TSourceFrame& frame) override { return m_source->Next(frame); }
        QString Error() const override { return m_source->Error(); }
        int FramesRead() const override { return m_source->FramesRead(); }
        bool Rewind() override {
            ++rewinds;
            return m_source->Rewind();
        }
        bool CanSeek() const override { return m_source->CanSeek(); }
        bool SeekNear(qint64 ms) override { return m_source->SeekNear(ms); }
        int rewinds = 0;

    private:
        std::unique_ptr<IAnimationSource> m_source;
    };
    QString reason;
    auto source = OpenAnimationSource(DataFile("squareStream.ts"), false, &reason);
    ASSERT_TRUE(source) << reason.toStdString();
    auto owned = std::make_unique<TRewindCounter>(std::move(source));
    TRewindCounter& counter = *owned;
    TAnimationBrowser browser(std::move(owned), 10);
    const auto forward = Browse("squareStream.ts", 10);
    for (const int p : {10, 88, 115, 40, 97})
        EXPECT_EQ(browser.PictureAt(p), forward->PictureAt(p)) << "tick " << p;
    EXPECT_EQ(counter.rewinds, 0);
}
