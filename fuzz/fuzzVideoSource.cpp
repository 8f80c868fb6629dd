// Any bytes as a video clip: the reader either refuses them with a reason or
// gives frames of the clip's one size in the import layout, later frames never
// earlier than those before, and a reason whenever it stops on a fault. Read
// again after Rewind, the first frame comes at the same time; after a seek, the frames
// keep the size, the layout and their order.

#include "fuzzChecks.h"
#include "videoSource.h"

#include <QTemporaryFile>

using namespace vistrel;
using namespace vistrel::fuzz;

namespace {

// Enough frames to walk past a container's first packets and the decoder's
// delay; a clip that decodes for longer spends the run on nothing new.
constexpr int FramesChecked = 64;

void CheckFrame(const IAnimationSource& source, const TSourceFrame& frame, qint64 previousStart) {
    const int index = source.FramesRead() - 1;
    Require(frame.Picture.format() == QImage::Format_RGB32, "a frame not in the import layout",
            index);
    Require(frame.Picture.size() == source.Size(), "a frame of another size than the clip's",
            index);
    Require(frame.StartMs >= previousStart, "a frame that starts before the one before", index);
    Require(frame.DurationMs >= 0, "a frame with a negative duration", index);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QuietQtWarnings();
    // The demuxers read files by name; every input gets a file of its own.
    QTemporaryFile file;
    if (!file.open())
        Finding("no temporary file for the input");
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.flush();

    QString reason;
    const std::unique_ptr<IAnimationSource> source = OpenVideoSource(file.fileName(), &reason);
    if (!source) {
        Require(!reason.isEmpty(), "a refused clip without a reason");
        return 0;
    }
    Require(source->Sampled(), "a clip that is not sampled by time");
    Require(!source->Size().isEmpty(), "an opened clip without a size");
    Require(std::int64_t{source->Size().width()} * source->Size().height() <= 100'000'000,
            "a clip above the pixel limit");

    TSourceFrame first;
    qint64 previousStart = 0;
    bool ended = false;
    for (TSourceFrame frame; source->FramesRead() < FramesChecked;) {
        if (!source->Next(frame)) {
            ended = true;
            break;
        }
        CheckFrame(*source, frame, previousStart);
        previousStart = frame.StartMs;
        if (source->FramesRead() == 1)
            first = frame;
    }
    Require(!ended || source->FramesRead() > 0 || !source->Error().isEmpty(),
            "a clip with no frames and no reason");

    // Its time and size, not its dots: the decoder runs on several threads, and
    // how it hides the faults of a damaged frame may differ from run to run.
    if (source->FramesRead() > 0 && source->Rewind()) {
        TSourceFrame again;
        Require(source->Next(again) && again.StartMs == first.StartMs &&
                    again.Picture.size() == first.Picture.size(),
                "the first frame differs after Rewind");
    }
    // The preview slider's long jumps: what a seek lands on is read as any
    // frame is, and the seek is said to have failed rather than leave the
    // reader somewhere unknown.
    if (source->CanSeek() && source->SeekNear(previousStart / 2)) {
        qint64 start = 0;
        TSourceFrame frame;
        for (int i = 0; i < 8 && source->Next(frame); ++i) {
            CheckFrame(*source, frame, start);
            start = frame.StartMs;
        }
    }
    return 0;
}
