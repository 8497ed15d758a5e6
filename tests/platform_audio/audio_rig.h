// Small fixtures for the audio tests: a headless device, buffers filled with samples made in
// the test, and ways to look at what comes out.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/audio/audio_service.h"
#include "platform/audio/headless/headless_audio_system.h"

namespace pelmora::audio::testing {

inline WaveFormat Pcm(uint16_t channels, uint16_t bits, uint32_t rate) {
  WaveFormat f;
  f.formatTag = kFormatPcm;
  f.channels = channels;
  f.bitsPerSample = bits;
  f.samplesPerSec = rate;
  f.blockAlign = uint16_t(channels * bits / 8);
  f.avgBytesPerSec = rate * f.blockAlign;
  return f;
}

inline std::vector<uint8_t> Bytes16(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> b(samples.size() * 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    b[2 * i] = uint8_t(uint16_t(samples[i]) & 0xFF);
    b[2 * i + 1] = uint8_t(uint16_t(samples[i]) >> 8);
  }
  return b;
}

// A sine starting at zero, period samples long per cycle.
inline std::vector<int16_t> Sine(size_t frames, double period, double amplitude = 32767) {
  std::vector<int16_t> s(frames);
  for (size_t i = 0; i < frames; ++i) {
    s[i] = int16_t(std::lround(amplitude * std::sin(2 * M_PI * double(i) / period)));
  }
  return s;
}

// One side (0 left, 1 right) of interleaved stereo.
inline std::vector<int16_t> Side(const std::vector<int16_t>& stereo, int side) {
  std::vector<int16_t> s(stereo.size() / 2);
  for (size_t i = 0; i < s.size(); ++i) s[i] = stereo[2 * i + side];
  return s;
}

inline int Peak(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX) {
  int peak = 0;
  for (size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::abs(s[i]));
  return peak;
}

// The largest change from one sample to the next.
inline int LargestStep(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX) {
  int step = 0;
  for (size_t i = from + 1; i < std::min(to, s.size()); ++i) {
    step = std::max(step, std::abs(int(s[i]) - int(s[i - 1])));
  }
  return step;
}

// Index of the last non-zero sample plus one (0 for all silence).
inline size_t SoundingLength(const std::vector<int16_t>& s) {
  for (size_t i = s.size(); i > 0; --i) {
    if (s[i - 1] != 0) return i;
  }
  return 0;
}

class AudioRig : public ::testing::Test {
 protected:
  explicit AudioRig(uint32_t rate = 44100) : system(rate) {}

  void SetUp() override {
    ASSERT_EQ(system.CreateDevice(device), kOk);
    ASSERT_EQ(device->SetCooperativeLevel(nullptr, kCoopNormal), kOk);
  }

  // A secondary buffer holding bytes in format, loaded through Lock and Unlock.
  std::shared_ptr<SoundBuffer> Buffer(const WaveFormat& format, const std::vector<uint8_t>& bytes,
                                      uint32_t flags = kBufferStatic | kBufferCtrlFrequency |
                                                       kBufferCtrlPan | kBufferCtrlVolume) {
    BufferDesc desc;
    desc.flags = flags;
    desc.bufferBytes = uint32_t(bytes.size());
    desc.format = format;
    std::shared_ptr<SoundBuffer> b;
    EXPECT_EQ(device->CreateSoundBuffer(desc, b), kOk);
    if (!b) return nullptr;
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0;
    uint32_t n2 = 0;
    EXPECT_EQ(b->Lock(0, desc.bufferBytes, &p1, &n1, &p2, &n2), kOk);
    EXPECT_EQ(n1, desc.bufferBytes);
    EXPECT_EQ(n2, 0u);
    if (p1 != nullptr) std::memcpy(p1, bytes.data(), n1);
    EXPECT_EQ(b->Unlock(p1, n1, p2, n2), kOk);
    return b;
  }

  std::shared_ptr<SoundBuffer> Mono16(const std::vector<int16_t>& samples, uint32_t rate = 44100) {
    return Buffer(Pcm(1, 16, rate), Bytes16(samples));
  }

  static uint32_t Status(SoundBuffer& b) {
    uint32_t s = 0xDEAD;
    EXPECT_EQ(b.GetStatus(s), kOk);
    return s;
  }

  headless::HeadlessAudioSystem system;
  std::shared_ptr<AudioDevice> device;
};

}  // namespace pelmora::audio::testing
