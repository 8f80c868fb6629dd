#pragma once

#include "animationSource.h"

#include <QtGlobal>
#include <vector>

namespace vistrel {

// The player's speeds, in ticks a second, that an import is timed for: the
// window's Insert All and vistrel-cli's --fps take the same range.
inline constexpr int MaxImportFps = 1000;

// The LCD keeps a frame on show for 1 to 255 ticks.
inline constexpr int MaxFrameTicks = 255;
// Times from a source are outside input: held far below where adding them or
// multiplying by the speed could overflow (10^15 ms is some 30,000 years).
inline constexpr qint64 LatestSourceMs = 1'000'000'000'000'000;

// A source's own clock: a time of n units is n x Num / Den seconds.
struct TTimeBase {
    qint64 Num = 1;
    qint64 Den = 1000;
};

// Source times in milliseconds become ticks at the player's speed (ticks a
// second). Durations come from rounded end times, never from rounded lengths,
// so that no frame drifts however many frames come before it.
class TImportTiming {
public:
    explicit TImportTiming(int fps);

    int Fps() const { return m_fps; }

    // The tick nearest to a time (halves upwards); times before the start are tick 0.
    qint64 TickAt(qint64 ms) const;
    // Whether a frame starting at startMs is already on show at tick.
    bool ShownAt(qint64 startMs, qint64 tick) const { return ShownAt(startMs, tick, {}); }
    // The same for a start in units of base. A container stores each frame's
    // time rounded to its clock, so the tick's moment is rounded to that clock
    // too before they are compared: at equal rates every tick then finds its
    // own frame, and a frame starting on a tick is on show at it.
    bool ShownAt(qint64 start, qint64 tick, TTimeBase base) const;
    // The moment tick starts, in units of base, rounded to the nearest unit
    // (halves upwards).
    qint64 TickMoment(qint64 tick, TTimeBase base) const;

    // The duration of the next frame, which ends at endMs: from the previous
    // frame's end to this one's rounded end. 0 when it ends in the tick where
    // the frames before it end (frames shorter than a tick): it gives way to
    // the next frame, so that the total is always the source's length.
    qint64 NextDuration(qint64 endMs);
    // The tick at which the frames handed out so far end.
    qint64 End() const { return m_end; }

private:
    int m_fps;
    qint64 m_end = 0;
};

// A time in milliseconds in units of base, rounded to the nearest unit.
qint64 MsInClock(qint64 ms, TTimeBase base);

// The clock a frame's source counts in, and the frame's start on it: its
// exact time where it gives one, otherwise its milliseconds.
TTimeBase ClockOf(const TSourceFrame& frame);
qint64 ClockTime(const TSourceFrame& frame);

// A held picture longer than the LCD keeps a frame becomes several frames of
// the same picture: 255 ticks each and the rest last, so no time is lost.
std::vector<int> SplitTicks(qint64 ticks);
// How many frames SplitTicks makes of ticks.
qint64 SplitCount(qint64 ticks);

} // namespace vistrel
