/*
 * Validates PCM formats and decodes single frames to the 16-bit scale, relying on the validated
 * block alignment to find a frame's bytes.
 */
#include "platform/audio/sample_store.h"

namespace pelmora::audio {

Result CheckWaveFormat(const WaveFormat& f) {
  if (f.formatTag != kFormatPcm) return kErrBadFormat;
  if (f.channels != 1 && f.channels != 2) return kErrBadFormat;
  if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return kErrBadFormat;
  if (f.blockAlign != f.channels * f.bitsPerSample / 8) return kErrBadFormat;
  if (f.samplesPerSec < 100 || f.samplesPerSec > 200000) return kErrBadFormat;
  return kOk;
}

// The caller keeps frame below store.frames, as the index is used directly.
FrameSamples ReadFrame(const SampleStore& store, uint32_t frame) {
  const uint8_t* p = store.bytes.data() + size_t(frame) * store.format.blockAlign;
  auto sample = [&](int channel) -> float {
    // Maps 0 to -32768, 128 to 0 and 255 to 32512.
    if (store.format.bitsPerSample == 8) return float((int(p[channel]) - 128) * 256);
    const uint8_t* s = p + 2 * channel;
    return float(int16_t(uint16_t(s[0] | (s[1] << 8))));
  };
  const float left = sample(0);
  return {left, store.format.channels == 2 ? sample(1) : left};
}

}  // namespace pelmora::audio
