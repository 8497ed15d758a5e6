// The millisecond tick count: 32 bits, wrapping after about 49.7 days. Tests set it.
#pragma once

#include <cstdint>
#include <functional>

namespace pelmora::platform {

class Clock {
 public:
  // source: the raw millisecond counter of the machine (SDL_GetTicks in the game).
  explicit Clock(std::function<uint64_t()> source);

  uint32_t TickCount() const;
  // From now on TickCount() reads `now` and counts on from there (or stands still when frozen).
  void Set(uint32_t now, bool frozen = false);
  // A frozen clock moves only when told.
  void Advance(uint32_t ms);

 private:
  std::function<uint64_t()> source_;
  uint64_t offset_ = 0;  // added to the source, modulo 2^32
  bool frozen_ = false;
  uint32_t frozenValue_ = 0;
};

}  // namespace pelmora::platform
