// The mixer behind a device: every voice of its buffers, the tails of buffers already
// released, the music, and the output volume and pan of the primary buffer, summed into
// interleaved stereo int16 at the device's rate.
//
// One mutex guards all of it. The GUI thread takes it for each buffer operation; the audio
// thread takes it once per Mix, which neither allocates nor frees. Functions that want the
// lock held take the guard as proof.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/device_faults.h"
#include "platform/audio/gain.h"
#include "platform/audio/voice.h"

namespace pelmora::audio {

// What the mixer renders music from (the device's sequencer). Called with the lock held.
class MusicSource {
 public:
  virtual ~MusicSource() = default;
  // Whether Render has anything to add now; false lets an idle mixer skip the music.
  virtual bool Sounding() const = 0;
  // Adds frames frames (at most MixerCore::kChunkFrames) to the interleaved mix, on the
  // 16-bit scale. True when the piece reached its end in them.
  virtual bool Render(float* mix, uint32_t frames) = 0;
};

class MixerCore {
 public:
  using Guard = std::unique_lock<std::mutex>;
  static constexpr uint32_t kChunkFrames = 512;

  // faults may be null (no failures asked for).
  MixerCore(uint32_t deviceRate, std::shared_ptr<const FaultTable> faults);
  MixerCore(const MixerCore&) = delete;
  MixerCore& operator=(const MixerCore&) = delete;

  uint32_t Rate() const { return rate_; }
  // Length of the ramps in and out, about 4 ms.
  uint32_t RampFrames() const { return rampFrames_; }
  // The code a test asked op to fail with, or kOk.
  Result Fault(DeviceOp op) const { return faults_ ? faults_->Code(op) : kOk; }

  Guard Lock() { return Guard(mutex_); }

  // A buffer's voice joins the mix for as long as the buffer lives.
  void Attach(const Guard&, Voice* voice);
  // The voice leaves; what it still sounds ramps out on its own.
  void Detach(const Guard&, Voice* voice);

  void SetMusic(const Guard&, MusicSource* music) { music_ = music; }
  // Called after a Mix in which the piece ended, outside the lock. Null removes it; once
  // this returns the old handler is not running and is not called again.
  void SetMusicEndHandler(std::function<void()> onEnd);

  // The primary buffer: the output's own volume and pan, and whether it was played.
  struct Output {
    int32_t volume = 0;
    int32_t pan = 0;
    StereoGain gain;
    bool playing = false;
    bool looping = false;
  };
  Output& PrimaryOutput(const Guard&) { return output_; }

  // The device callback: frames frames of interleaved stereo.
  void Mix(int16_t* out, uint32_t frames);

  // Readings for tests.
  size_t LiveBuffers();
  size_t PlayingVoices();
  // Playing voices and tails still ramping out.
  size_t SoundingVoices();

 private:
  struct OrphanTail {
    std::shared_ptr<SampleStore> store;  // freed by the GUI thread, never by the mixer
    Playhead tail;
    uint64_t step = 0;
    bool looping = false;
    StereoGain gain;
    bool sounding = false;
  };
  static constexpr size_t kOrphanSlots = 16;

  void Adopt(const std::shared_ptr<SampleStore>& store, const Playhead& tail, uint64_t step,
             bool looping, StereoGain gain);
  void ReapOrphans();
  bool AnythingSounding() const;
  void MixChunk(int16_t* out, uint32_t frames, bool& musicEnded);

  const uint32_t rate_;
  const uint32_t rampFrames_;
  const std::shared_ptr<const FaultTable> faults_;

  std::mutex mutex_;
  std::vector<Voice*> voices_;
  std::array<OrphanTail, kOrphanSlots> orphans_;
  MusicSource* music_ = nullptr;
  Output output_;
  std::array<float, 2 * kChunkFrames> mix_{};

  std::mutex endMutex_;
  std::function<void()> onMusicEnd_;
};

}  // namespace pelmora::audio
