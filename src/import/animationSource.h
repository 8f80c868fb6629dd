#pragma once

#include <QImage>
#include <QString>
#include <QtGlobal>
#include <memory>

namespace vistrel {

// One picture of a moving source, in the layout the importer works in
// (Format_RGB32, opaque, transparent parts laid on white), with the time it
// appears and how long it stays, in milliseconds from the source's start.
struct TSourceFrame {
    QImage Picture;
    qint64 StartMs = 0;
    qint64 DurationMs = 0;
    // The start again, exactly, where whole milliseconds would round it (a
    // clip's frame at 1/30 s): Time units of TimeBaseNum / TimeBaseDen seconds
    // from the source's start, the clip's own clock. A TimeBaseDen of 0 says
    // that StartMs is exact.
    qint64 Time = 0;
    int TimeBaseNum = 0;
    int TimeBaseDen = 0;
};

// How many pixels the import decodes from one source, over all the frames it
// reads: a small file can ask for endless work (a tiny clip of huge still
// frames), which is refused rather than done. Some 4 minutes of a 1080p clip at
// 30 frames a second, or a minute of 4K.
inline constexpr qint64 MaxSourcePixels = 8'000'000'000;

// A source of many pictures, read one at a time in order and never held whole:
// an animated GIF, WebP or PNG, a numbered picture sequence, a video clip.
class IAnimationSource {
public:
    virtual ~IAnimationSource() = default;

    // How many frames the source says it has, or -1 when only reading all of
    // it can tell (a video stream).
    virtual int FrameCount() const = 0;
    // The source's length in milliseconds, or -1 when unknown.
    virtual qint64 LengthMs() const = 0;
    // How often the source asks to be played: 0 forever, -1 when it says nothing.
    virtual int LoopCount() const = 0;
    // Every frame's size (a source's frames all have the one size).
    virtual QSize Size() const = 0;
    // A video shows whatever frame is current at a moment and is sampled once a
    // tick; an animation's frames are each taken with their own durations.
    virtual bool Sampled() const = 0;

    // The next frame; false at the end, or when the source fails part-way:
    // Error() then says why (empty at a clean end), and FramesRead() how many
    // frames came before.
    virtual bool Next(TSourceFrame& frame) = 0;
    virtual QString Error() const = 0;
    virtual int FramesRead() const = 0;
    // How many pixels reading the frames may decode in all (MaxSourcePixels,
    // or less for a source whose every frame costs more to decode).
    virtual qint64 PixelBudget() const { return MaxSourcePixels; }
    // Back to the first frame, for another pass (the preview slider).
    virtual bool Rewind() = 0;
    // Whether SeekNear may be tried: the preview slider's long jumps in a clip,
    // which reading forwards would take seconds to make.
    virtual bool CanSeek() const { return false; }
    // Goes on reading from a frame that starts at or before ms (a clip's key
    // frame), its times still counted from the first frame. False when it
    // could not; then only Rewind brings the source back to a known place.
    virtual bool SeekNear(qint64 ms) {
        (void)ms;
        return false;
    }
};

} // namespace vistrel
