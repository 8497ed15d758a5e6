// The beat of a flip when there is no retrace to wait for (the window-surface route): a flip
// presents no sooner than one display refresh after the one before, so a game with its frame
// limiter off still runs at the display's rate instead of spinning. Times are nanoseconds on
// any steady clock; the caller sleeps for what Wait returns, then presents.
#pragma once

#include <cstdint>

namespace pelmora::platform {

class FramePacer {
 public:
  explicit FramePacer(uint64_t periodNs = kDefaultPeriodNs) : period_(periodNs) {}

  static constexpr uint64_t kDefaultPeriodNs = 1'000'000'000ull / 60;
  // The period of a display refreshing refreshHz times a second; 60 Hz when unknown (0).
  static uint64_t PeriodForRate(int refreshHz);

  void SetPeriod(uint64_t periodNs) { period_ = periodNs; }
  uint64_t Period() const { return period_; }

  // How long to wait, at time now, before presenting. Flips in step keep the beat; one that
  // comes a whole period or more late starts a new beat at once instead of hurrying to catch
  // up.
  uint64_t Wait(uint64_t nowNs);

 private:
  uint64_t period_;
  uint64_t next_ = 0;  // when the next flip is due, once started_
  bool started_ = false;
};

}  // namespace pelmora::platform
