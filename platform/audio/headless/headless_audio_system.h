// The audio service without a sound card: the same mixer as the SDL backend, rendered into
// memory when a test asks, so a test hears exactly what a player would. Knobs: no device at
// all, failing operations, the soundfont; readings: the samples and a few counters.
//
// The system keeps only weak links to what it made, so the use counts the sound layer
// checks on release are its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_service.h"
#include "platform/audio/device_faults.h"
#include "platform/audio/mixer_device.h"

namespace pelmora::audio::headless {

class HeadlessAudioSystem : public AudioSystem {
 public:
  // Operations FailOperation can make fail.
  using Op = DeviceOp;

  explicit HeadlessAudioSystem(uint32_t deviceRate = 44100);

  Result CreateDevice(std::shared_ptr<AudioDevice>& out) override;

  // --- settings ---
  // CreateDevice answers kErrNoDriver while set.
  void SetNoDevice(bool none) { noDevice_ = none; }
  // Every later call of op, on any object of this system, answers code; kOk clears it.
  void FailOperation(Op op, Result code) { faults_->Set(op, code); }
  // The soundfont the sequencers load ("" = the usual search; a path that does not exist
  // means there is none). Applies from the next Open on, for the live device too.
  void SetSoundFont(std::string path);

  // --- readings ---
  uint32_t DeviceRate() const { return rate_; }
  // frames frames of interleaved stereo of the device made last, as its callback would get
  // them: effects and music, and the music's end handler may be called. Silence when that
  // device is gone.
  std::vector<int16_t> Render(uint32_t frames);
  // Whether the device made last is still held by someone.
  bool DeviceAlive() const { return !device_.expired(); }
  // Over the buffers of the device made last, while any of them or the device lives.
  size_t LiveBuffers() const;
  size_t PlayingVoices() const;
  // Playing voices and the tails of stopped ones still ramping out.
  size_t SoundingVoices() const;

 private:
  const uint32_t rate_;
  bool noDevice_ = false;
  std::shared_ptr<FaultTable> faults_;
  std::string soundFont_;
  std::weak_ptr<MixerDevice> device_;
  std::weak_ptr<MixerCore> core_;
};

}  // namespace pelmora::audio::headless
