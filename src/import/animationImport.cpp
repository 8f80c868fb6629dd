#include "animationImport.h"

#include "importTiming.h"
#include "pictureLoader.h"
#include "steadyDither.h"

#include <algorithm>
#include <optional>

namespace vistrel {

qint64 TAnimationImportResult::TotalTicks() const {
    qint64 total = 0;
    for (const TFrame& frame : Frames)
        total += frame.Duration();
    return total;
}

namespace {

// Past this many frames the import only says "more than".
constexpr qint64 CountingLimit = 4 * MaxDocumentFrames;

std::uint64_t HashOf(const FramePixels& pixels) {
    std::uint64_t hash = 14695981039346656037u; // FNV-1a
    for (const std::uint8_t dot : pixels)
        hash = (hash ^ dot) * 1099511628211u;
    return hash;
}

// One pass over a source: reads frame after frame, decides which are taken and
// for how long, and collects the finished frames. Holds at most the current
// source picture and the dots of the frame still growing by merges.
class TImportRun {
public:
    TImportRun(const TAnimationImportOptions& options, IAnimationSource& source,
               TAnimationImportResult& result)
        : m_options(options), m_source(source), m_result(result), m_timing(options.Fps),
          m_step(std::clamp(options.Step, 1, MaxFrameTicks)),
          m_maxFrames(std::clamp(options.MaxFrames, 0, MaxDocumentFrames)) {
        m_importer.SetScale(options.Scale);
        m_importer.SetMethod(options.Method);
        m_importer.SetThreshold(options.Threshold);
        if (options.KeepStill)
            m_steady.emplace(m_importer.Method(), m_importer.Threshold());
    }

    void Read(const TAnimationImport::Progress& progress, const std::atomic<bool>* cancel);

private:
    bool RangeIsValid();
    int Total() const;
    // Refuses, before any frame is read, a part whose frames are known to
    // decode more pixels than the source's budget.
    bool WithinBudget(int total);
    // Feeds one source frame that lies in the range.
    void Take(const TSourceFrame& frame, qint64 endMs);
    void Finish();
    bool Dither(const QImage& picture, FramePixels& pixels);
    void Sample(qint64 tick);
    void Add(const FramePixels& pixels, qint64 ticks, qint64 startTick);
    void Flush();
    // With the frames not fitting: what the whole range needs, and what fits.
    void SayWhatFits(qint64 endTick);
    qint64 FramesAtStep(int every, qint64 endTick) const;
    // Stops reading; the frames made so far stay.
    void Fail(const QString& error) {
        m_result.Error = error;
        m_result.Partial = true;
        m_failed = true;
    }
    bool Stopped() const { return m_failed || m_countCut; }

    const TAnimationImportOptions& m_options;
    IAnimationSource& m_source;
    TAnimationImportResult& m_result;
    TImportFrame m_importer;
    // With KeepStill: the frames dithered so far, in source order.
    std::optional<TSteadyDither> m_steady;
    TImportTiming m_timing;
    const int m_step;
    const int m_maxFrames;
    bool m_failed = false;
    // No more frames fit: the rest are only counted, up to CountingLimit.
    bool m_full = false;
    bool m_countCut = false;
    // Frames made so far, kept or (once full) counted.
    qint64 m_made = 0;
    qint64 m_fitsUntilTick = 0;
    // Every sample of a clip: its dots' hash and its tick, to find the step that fits.
    std::vector<std::pair<std::uint64_t, qint64>> m_samples;

    // Where tick 0 lies in the source, once the first frame is taken, in
    // milliseconds and in the source's own clock.
    std::optional<qint64> m_origin;
    qint64 m_originTime = 0;
    TTimeBase m_base;
    qint64 m_lastEndMs = 0;

    // A video: the picture on show, its dots once needed, the next tick to sample
    // and the sample whose length the next one decides. An animation: the last
    // frame that ended before a tick, while no frame after it has.
    QImage m_shown;
    std::optional<FramePixels> m_shownPixels;
    qint64 m_nextTick = 0;
    std::optional<std::pair<FramePixels, qint64>> m_pendingSample;

    // The frame still growing: its dots, ticks and first tick.
    std::optional<FramePixels> m_run;
    qint64 m_runTicks = 0;
    qint64 m_runStart = 0;
};

bool TImportRun::RangeIsValid() {
    const TRangeEnd& start = m_options.Start;
    const TRangeEnd& end = m_options.End;
    if ((start.Is != TRangeEnd::Open && start.Value < 0) ||
        (end.Is != TRangeEnd::Open && end.Value < 0)) {
        m_result.Error = QStringLiteral("The range starts or ends before the source's start.");
        return false;
    }
    if (start.Is == end.Is && start.Is != TRangeEnd::Open && end.Value < start.Value) {
        m_result.Error = QStringLiteral("The range ends before it starts.");
        return false;
    }
    // The end time is not taken: a range that ends where it starts holds nothing.
    if (start.Is == TRangeEnd::Time && end.Is == TRangeEnd::Time && end.Value == start.Value) {
        m_result.Error = QStringLiteral("The range is empty: it ends where it starts.");
        return false;
    }
    return true;
}

bool TImportRun::WithinBudget(int total) {
    if (total < 0)
        return true;
    // The frames up to the end of the range, as far as the source's count tells.
    qint64 frames = total;
    const qint64 length = m_source.LengthMs();
    if (m_options.End.Is == TRangeEnd::Time && length > 0 && m_options.End.Value < length)
        frames = (total * std::min(m_options.End.Value, LatestSourceMs) + length - 1) / length;
    if (frames * m_source.Size().width() * m_source.Size().height() <= m_source.PixelBudget())
        return true;
    QString reason = TooMuchToDecode(frames, m_source.Size(), m_source.PixelBudget());
    reason[0] = reason[0].toUpper();
    m_result.Error = QStringLiteral("%1; take a shorter part.").arg(reason);
    return false;
}

int TImportRun::Total() const {
    int total = m_source.FrameCount();
    if (total >= 0 && m_options.End.Is == TRangeEnd::Frame)
        total = static_cast<int>(std::min<qint64>(total, m_options.End.Value + 1));
    return total;
}

void TImportRun::Read(const TAnimationImport::Progress& progress, const std::atomic<bool>* cancel) {
    m_result.LoopCount = m_source.LoopCount();
    if (!RangeIsValid())
        return;
    const TRangeEnd& start = m_options.Start;
    const TRangeEnd& end = m_options.End;
    const int total = Total();
    if (!WithinBudget(total))
        return;
    const qint64 framePixels = qint64{m_source.Size().width()} * m_source.Size().height();
    qint64 decoded = 0;
    TSourceFrame frame;
    for (qint64 index = 0; !Stopped(); ++index) {
        if (cancel && cancel->load()) {
            m_result.Cancelled = true;
            m_result.Frames.clear();
            return;
        }
        if (!m_source.Next(frame)) {
            if (!m_source.Error().isEmpty())
                Fail(m_source.Error());
            break;
        }
        if (frame.Picture.isNull()) {
            Fail(QStringLiteral("Frame %1 of the source holds no picture.").arg(index + 1));
            break;
        }
        decoded += std::max<qint64>(framePixels, 1);
        if (decoded > m_source.PixelBudget()) {
            // The frames made so far are not what was asked for: nothing is taken.
            m_result.Error =
                QStringLiteral("The part to take needs more than the %1 megapixels Vistrel "
                               "decodes from one source (%2 frames of %3 x %4 pixels were read); "
                               "take a shorter part.")
                    .arg(m_source.PixelBudget() / 1'000'000)
                    .arg(m_result.FramesRead)
                    .arg(m_source.Size().width())
                    .arg(m_source.Size().height());
            m_result.Frames.clear();
            m_failed = true;
            return;
        }
        frame.StartMs = std::clamp(frame.StartMs, qint64{0}, LatestSourceMs);
        frame.DurationMs = std::clamp(frame.DurationMs, qint64{0}, LatestSourceMs);
        ++m_result.FramesRead;
        if (progress)
            progress(m_result.FramesRead, total);

        const qint64 frameEnd = frame.StartMs + frame.DurationMs;
        if (start.Is == TRangeEnd::Frame && index < start.Value)
            continue;
        if (start.Is == TRangeEnd::Time && frameEnd <= start.Value && frame.StartMs < start.Value)
            continue;
        if (end.Is == TRangeEnd::Time && frame.StartMs >= end.Value)
            break;
        Take(frame, end.Is == TRangeEnd::Time ? std::min(frameEnd, end.Value) : frameEnd);
        // The end frame is the last one read: a long source is not read to its end.
        if (end.Is == TRangeEnd::Frame && index >= end.Value)
            break;
    }
    if (!m_origin) {
        if (m_result.Error.isEmpty())
            m_result.Error = m_result.FramesRead == 0
                                 ? QStringLiteral("The source holds no frames.")
                                 : QStringLiteral("No frame of the source lies in the range.");
        return;
    }
    Finish();
}

void TImportRun::Take(const TSourceFrame& frame, qint64 endMs) {
    if (!m_origin) {
        const qint64 start =
            m_options.Start.Is == TRangeEnd::Time ? m_options.Start.Value : frame.StartMs;
        m_origin = std::max(start, frame.StartMs);
        m_base = ClockOf(frame);
        // A start inside the frame is the user's moment, in milliseconds,
        // rounded to the source's clock as the frames' times are.
        m_originTime = *m_origin == frame.StartMs ? ClockTime(frame) : MsInClock(*m_origin, m_base);
    }
    const qint64 start = ClockTime(frame) - m_originTime;
    m_lastEndMs = std::max(m_lastEndMs, endMs - *m_origin);
    if (!m_source.Sampled()) {
        const qint64 ticks = m_timing.NextDuration(endMs - *m_origin);
        if (ticks == 0) {
            // Kept in case no frame of the source lasts until a tick.
            m_shown = frame.Picture;
            return;
        }
        m_shown = QImage();
        FramePixels pixels;
        if (Dither(frame.Picture, pixels))
            Add(pixels, ticks, m_timing.End() - ticks);
        return;
    }
    // Every tick before this frame starts shows the frame before it.
    while (!Stopped() && !m_shown.isNull() && !m_timing.ShownAt(start, m_nextTick, m_base)) {
        Sample(m_nextTick);
        m_nextTick += m_step;
    }
    m_shown = frame.Picture;
    m_shownPixels.reset();
}

void TImportRun::Finish() {
    if (!m_source.Sampled() && m_timing.End() == 0 && !m_shown.isNull()) {
        // A source shorter than half a tick still gives its last picture.
        FramePixels pixels;
        if (Dither(m_shown, pixels))
            Add(pixels, 1, 0);
    }
    const qint64 endTick = m_source.Sampled() ? m_timing.TickAt(m_lastEndMs) : m_timing.End();
    if (m_source.Sampled()) {
        // The ticks after the last frame read show it, also when the source failed
        // after it; a clip shorter than half a tick still gives its one frame.
        while (!m_countCut && !m_shown.isNull() && (m_nextTick < endTick || !m_pendingSample)) {
            Sample(m_nextTick);
            m_nextTick += m_step;
        }
        if (m_pendingSample)
            Add(m_pendingSample->first, std::max<qint64>(endTick - m_pendingSample->second, 1),
                m_pendingSample->second);
    }
    Flush();
    if (m_full)
        SayWhatFits(endTick);
}

bool TImportRun::Dither(const QImage& picture, FramePixels& pixels) {
    // The same importer, options and window as a single picture gets.
    if (!m_importer.SetPicture(picture)) {
        Fail(QStringLiteral("A frame of the source cannot be converted."));
        return false;
    }
    m_importer.MoveWindowTo(m_options.Window);
    pixels = m_steady ? m_steady->Next(m_importer.WindowGrey()) : m_importer.OutputPixels();
    return true;
}

void TImportRun::Sample(qint64 tick) {
    if (!m_shownPixels) {
        FramePixels pixels;
        if (!Dither(m_shown, pixels)) {
            m_shown = QImage();
            return;
        }
        m_shownPixels = pixels;
    }
    if (m_pendingSample)
        Add(m_pendingSample->first, tick - m_pendingSample->second, m_pendingSample->second);
    m_pendingSample.emplace(*m_shownPixels, tick);
    m_samples.emplace_back(HashOf(*m_shownPixels), tick);
}

void TImportRun::Add(const FramePixels& pixels, qint64 ticks, qint64 startTick) {
    if (m_countCut)
        return;
    if (m_options.Merge && m_run && *m_run == pixels) {
        m_runTicks += ticks;
    } else {
        Flush();
        m_run = pixels;
        m_runTicks = ticks;
        m_runStart = startTick;
    }
    // Checked as the frame grows, so that a long held picture is noticed at once.
    const qint64 needed = m_made + SplitCount(m_runTicks);
    if (!m_full && needed > m_maxFrames) {
        m_full = true;
        m_result.TooManyFrames = true;
        m_result.Partial = true;
        // The frames before this one fit, and as many of its pieces (all of
        // 255 ticks, since a shorter last one is not among them) as are left.
        const qint64 left = m_maxFrames - m_made;
        m_fitsUntilTick = m_runStart + left * MaxFrameTicks;
        for (qint64 piece = 0; piece < left; ++piece) {
            TFrame& frame = m_result.Frames.emplace_back();
            frame.Pixels = *m_run;
            frame.SetDuration(MaxFrameTicks);
        }
    }
    // Counting on shows how far off the range is; far beyond the room the
    // count says "more than", and the rest of the source is not read.
    if (needed > CountingLimit)
        m_countCut = true;
}

void TImportRun::Flush() {
    if (!m_run)
        return;
    const qint64 pieces = SplitCount(m_runTicks);
    if (!m_full) {
        for (const int ticks : SplitTicks(m_runTicks)) {
            TFrame& frame = m_result.Frames.emplace_back();
            frame.Pixels = *m_run;
            frame.SetDuration(static_cast<std::uint8_t>(ticks));
        }
    }
    m_made += pieces;
    m_run.reset();
    m_runTicks = 0;
}

qint64 TImportRun::FramesAtStep(int every, qint64 endTick) const {
    qint64 frames = 0;
    std::optional<std::uint64_t> run;
    qint64 runTicks = 0;
    const std::size_t count = m_samples.size();
    for (std::size_t i = 0; i < count; i += static_cast<std::size_t>(every)) {
        const std::size_t next = i + static_cast<std::size_t>(every);
        const qint64 ticks = std::max<qint64>(
            (next < count ? m_samples[next].second : endTick) - m_samples[i].second, 1);
        if (m_options.Merge && run == m_samples[i].first) {
            runTicks += ticks;
            continue;
        }
        if (run)
            frames += SplitCount(runTicks);
        run = m_samples[i].first;
        runTicks = ticks;
    }
    return run ? frames + SplitCount(runTicks) : frames;
}

void TImportRun::SayWhatFits(qint64 endTick) {
    m_result.FramesNeeded = m_made + (m_run ? SplitCount(m_runTicks) : 0);
    m_result.NeededIsLowerBound = m_countCut;
    // A longer step takes fewer samples: the smallest that fits, when the whole
    // range was sampled (its pictures dithered alone, as without KeepStill).
    if (m_source.Sampled() && !m_countCut && !m_options.KeepStill)
        for (int every = 2; every * m_step <= MaxFrameTicks; ++every)
            if (FramesAtStep(every, endTick) <= m_maxFrames) {
                m_result.StepThatFits = every * m_step;
                break;
            }
    m_result.FitsUntilMs = *m_origin + m_fitsUntilTick * 1000 / m_timing.Fps();
    QString fits;
    if (m_result.StepThatFits > 0)
        fits = QStringLiteral("a step of %1 ticks makes it fit, or ").arg(m_result.StepThatFits);
    Fail(QStringLiteral("The animation needs more than the %1 frames left free in the document: "
                        "it needs %2%3 (a document holds at most %4 frames); %5the part up to "
                        "%6 s fits.")
             .arg(m_maxFrames)
             .arg(m_countCut ? QStringLiteral("more than ") : QString())
             .arg(m_countCut ? CountingLimit : m_result.FramesNeeded)
             .arg(MaxDocumentFrames)
             .arg(fits)
             .arg(SecondsText(m_result.FitsUntilMs)));
}

} // namespace

QString SecondsText(qint64 ms) {
    QString text = QString::number(static_cast<double>(ms) / 1000.0, 'f', 3);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

TAnimationImportResult TAnimationImport::Run(IAnimationSource& source, const Progress& progress,
                                             const std::atomic<bool>* cancel) const {
    TAnimationImportResult result;
    TImportRun run(m_options, source, result);
    run.Read(progress, cancel);
    return result;
}

} // namespace vistrel
