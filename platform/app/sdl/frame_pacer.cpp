/*
 * Turns flip times into waits by advancing one stored due time.
 */
#include "platform/app/sdl/frame_pacer.h"

namespace pelmora::platform {

uint64_t FramePacer::PeriodForRate(int refreshHz) {
  return refreshHz > 0 ? 1'000'000'000ull / static_cast<uint64_t>(refreshHz) : kDefaultPeriodNs;
}

uint64_t FramePacer::Wait(uint64_t nowNs) {
  // Period 16, due 116: at 120 the beat holds, at 132 it restarts.
  if (!started_ || nowNs >= next_ + period_) {
    started_ = true;
    next_ = nowNs + period_;
    return 0;
  }
  const uint64_t due = next_;
  next_ += period_;
  return nowNs >= due ? 0 : due - nowNs;
}

}  // namespace pelmora::platform
