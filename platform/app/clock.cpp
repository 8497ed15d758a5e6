#include "platform/app/clock.h"

#include <utility>

namespace pelmora::platform {

Clock::Clock(std::function<uint64_t()> source) : source_(std::move(source)) {}

uint32_t Clock::TickCount() const {
  if (frozen_) return frozenValue_;
  // Unsigned arithmetic: the sum wraps modulo 2^64, and its low 32 bits are the tick count,
  // which therefore wraps modulo 2^32 like the machine's counter.
  return static_cast<uint32_t>(source_() + offset_);
}

void Clock::Set(uint32_t now, bool frozen) {
  frozen_ = frozen;
  frozenValue_ = now;
  // Chosen so that source + offset has `now` in its low 32 bits at this moment.
  offset_ = static_cast<uint64_t>(now) - source_();
}

void Clock::Advance(uint32_t ms) {
  if (frozen_) {
    frozenValue_ += ms;
  } else {
    offset_ += ms;
  }
}

}  // namespace pelmora::platform
