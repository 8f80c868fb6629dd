#include "importTiming.h"

#include <algorithm>
#include <limits>

namespace vistrel {

TImportTiming::TImportTiming(int fps) : m_fps(std::clamp(fps, 1, MaxImportFps)) {}

qint64 TImportTiming::TickAt(qint64 ms) const {
    if (ms <= 0)
        return 0;
    ms = std::min(ms, LatestSourceMs);
    // ms * fps / 1000 rounded, halves upwards, in whole numbers.
    return (ms * m_fps * 2 + 1000) / 2000;
}

qint64 TImportTiming::TickMoment(qint64 tick, TTimeBase base) const {
    // tick / fps seconds is tick * Den / (fps * Num) units; in 128 bits, since a
    // clock may count 2^31 units a second.
    __extension__ using TWide = __int128;
    const TWide num = std::max<qint64>(base.Num, 1);
    const TWide den = std::max<qint64>(base.Den, 1);
    const TWide divisor = 2 * num * m_fps;
    const TWide moment =
        (2 * TWide{std::clamp(tick, qint64{0}, LatestSourceMs)} * den + num * m_fps) / divisor;
    return moment > std::numeric_limits<qint64>::max() ? std::numeric_limits<qint64>::max()
                                                       : static_cast<qint64>(moment);
}

bool TImportTiming::ShownAt(qint64 start, qint64 tick, TTimeBase base) const {
    return start <= TickMoment(tick, base);
}

qint64 TImportTiming::NextDuration(qint64 endMs) {
    const qint64 duration = std::max<qint64>(TickAt(endMs) - m_end, 0);
    m_end += duration;
    return duration;
}

qint64 MsInClock(qint64 ms, TTimeBase base) {
    // A millisecond is a tick at 1000 ticks a second.
    return ms < 0 ? -TImportTiming(1000).TickMoment(-ms, base)
                  : TImportTiming(1000).TickMoment(ms, base);
}

TTimeBase ClockOf(const TSourceFrame& frame) {
    if (frame.TimeBaseNum > 0 && frame.TimeBaseDen > 0)
        return {frame.TimeBaseNum, frame.TimeBaseDen};
    return {};
}

qint64 ClockTime(const TSourceFrame& frame) {
    const bool exact = frame.TimeBaseNum > 0 && frame.TimeBaseDen > 0;
    // Held where subtracting an origin cannot overflow.
    constexpr qint64 limit = qint64{1} << 62;
    return std::clamp(exact ? frame.Time : frame.StartMs, -limit, limit);
}

std::vector<int> SplitTicks(qint64 ticks) {
    std::vector<int> pieces;
    for (; ticks > MaxFrameTicks; ticks -= MaxFrameTicks)
        pieces.push_back(MaxFrameTicks);
    pieces.push_back(static_cast<int>(std::max<qint64>(ticks, 1)));
    return pieces;
}

qint64 SplitCount(qint64 ticks) {
    return ticks <= MaxFrameTicks ? 1 : (ticks + MaxFrameTicks - 1) / MaxFrameTicks;
}

} // namespace vistrel
