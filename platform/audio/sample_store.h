// The samples of a sound buffer, shared by the buffer and all its duplicates. Written only
// between a Lock and its Unlock; the mixer leaves the voices over a locked store alone, so
// the writer never races the audio thread.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/audio_service.h"

namespace pelmora::audio {

struct SampleStore {
  WaveFormat format;
  std::vector<uint8_t> bytes;
  uint32_t frames = 0;  // whole frames in bytes
  // The buffer holding the lock, or null. Guarded by the mixer's mutex.
  const void* lockedBy = nullptr;
};

// kOk for PCM with 1 or 2 channels of 8 or 16 bits, a block alignment that fits them and a
// rate of 100..200000 Hz; kErrBadFormat otherwise.
Result CheckWaveFormat(const WaveFormat& format);

// One frame as two samples on the 16-bit scale (a mono frame gives the same sample twice;
// 8-bit samples are unsigned around 128).
struct FrameSamples {
  float left;
  float right;
};
FrameSamples ReadFrame(const SampleStore& store, uint32_t frame);

}  // namespace pelmora::audio
