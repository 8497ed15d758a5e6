// The sound component: owns the sound device, its primary buffer and a fixed set of playback
// channels. An effect is loaded once into a wave (murio_wave.h); to play it, the game takes a
// channel, gives it the wave (the channel makes its own duplicate of the wave's buffer, which
// shares the samples), sets pan and volume and starts it. Several channels can play one wave
// at once, each from its own position. Without a sound device the component stays silent:
// every channel operation does nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/audio/audio_service.h"

namespace pelmora::platform {
class Form;
}

namespace pelmora::sound {

class TMurio;
class TMurioGenWave;

// What the sound layer raises: a wave that cannot be had from its archive.
class EMurio : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TMurioChannel {
 public:
  explicit TMurioChannel(TMurio& owner);
  ~TMurioChannel();
  TMurioChannel(const TMurioChannel&) = delete;
  TMurioChannel& operator=(const TMurioChannel&) = delete;

  // Gives the channel its own duplicate of wave's buffer (a fresh one every time, even for
  // the wave it already has); null leaves the channel silent. Pan and volume are not carried
  // over: the caller sets them afterwards.
  void SetWaveData(TMurioGenWave* wave);
  // The whole sound once, from the start.
  void Play();
  // The position stays.
  void Stop();
  // Hundredths of a decibel, passed on unchanged: 0 full, -10000 silent.
  void SetVolume(int32_t value);
  // Hundredths of a decibel: -10000 left only, 0 centre, 10000 right only.
  void SetPan(int32_t value);
  // Bit 0 playing, bit 1 buffer lost, bit 2 looping; 0 without a buffer.
  uint32_t GetStatus();

  std::shared_ptr<audio::SoundBuffer> Buffer;
  TMurio& Owner;
  int32_t CurrentPan = 0;
  uint32_t Frequency = 0;
  int32_t CurrentVolume = 0;
  TMurioGenWave* WaveData = nullptr;  // not owned

 private:
  void ReleaseBuffer();
};

class TMurio {
 public:
  // The component on its form; Loaded() brings up the device.
  TMurio(platform::Form& owner, audio::AudioSystem& system);
  ~TMurio();
  TMurio(const TMurio&) = delete;
  TMurio& operator=(const TMurio&) = delete;

  // Published properties; set before Loaded().
  uint32_t ChannelCount = 8;  // at least 1
  bool StickyFocus = true;    // wave buffers keep sounding without the input focus

  // The run-time start: Initialize(), its result unused.
  void Loaded();
  // (Re)makes the channels, then the device. False when there is no sound device: the
  // component is then silent, and nothing is reported.
  bool Initialize();

  // Index 0..ChannelCount-1. Anything else writes the range message to murio.debug and ends
  // the program.
  TMurioChannel* GetChannel(int32_t index);

  audio::AudioDevice* DirectSound() { return DirectSound_.get(); }
  bool Available() const { return Available_; }
  platform::Form& Form() { return owner_; }

 private:
  void FreeChannels();

  platform::Form& owner_;
  audio::AudioSystem& system_;
  std::shared_ptr<audio::AudioDevice> DirectSound_;
  std::shared_ptr<audio::SoundBuffer> PrimaryBuffer_;
  std::vector<std::unique_ptr<TMurioChannel>> Channels_;
  bool Available_ = false;
};

// What a release of the last handle leaves behind elsewhere: the holders it still has.
template <typename T>
uint32_t ReleaseHandle(std::shared_ptr<T>& handle) {
  const long left = handle.use_count() - 1;
  handle.reset();
  return left > 0 ? static_cast<uint32_t>(left) : 0u;
}

}  // namespace pelmora::sound
