// Device and buffer operations a test can make fail, and the codes they then answer. The
// headless backend hands one table to every device it makes; the SDL backend has none.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>

#include "platform/audio/audio_service.h"

namespace pelmora::audio {

enum class DeviceOp { CooperativeLevel, CreatePrimary, CreateBuffer, Duplicate, Lock, Unlock };

class FaultTable {
 public:
  // Every later call of op answers code; kOk makes it work again.
  void Set(DeviceOp op, Result code) { codes_[Index(op)].store(code); }
  Result Code(DeviceOp op) const { return codes_[Index(op)].load(); }

 private:
  static constexpr size_t kOps = static_cast<size_t>(DeviceOp::Unlock) + 1;
  static size_t Index(DeviceOp op) { return static_cast<size_t>(op); }

  std::array<std::atomic<Result>, kOps> codes_{};
};

}  // namespace pelmora::audio
