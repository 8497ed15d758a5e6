// The audio service on SDL2: the default output device as 16-bit stereo at 48000 Hz (or
// the rate the device prefers), about 10 ms per callback, mixed by our own mixer. The audio
// subsystem is started here, apart from the window system's video and events.
#pragma once

#include <SDL.h>

#include <memory>

#include "platform/audio/audio_service.h"
#include "platform/audio/mixer_device.h"

namespace pelmora::audio {

// SDL's audio subsystem held open; each device holds it as well, so the subsystem outlives
// both the system and the last device.
class SdlAudioSubsystem {
 public:
  // Null when SDL has no audio driver that starts.
  static std::shared_ptr<SdlAudioSubsystem> Start();
  ~SdlAudioSubsystem();
  SdlAudioSubsystem(const SdlAudioSubsystem&) = delete;
  SdlAudioSubsystem& operator=(const SdlAudioSubsystem&) = delete;

 private:
  SdlAudioSubsystem() = default;
};

class SdlAudioSystem : public AudioSystem {
 public:
  // No sound device (no driver, or none that opens): kErrNoDriver, and nothing printed.
  Result CreateDevice(std::shared_ptr<AudioDevice>& out) override;

 private:
  std::shared_ptr<SdlAudioSubsystem> subsystem_;
};

// Where the audio callback finds the mixer; filled in before the device is unpaused.
struct SdlCallbackTarget {
  MixerCore* core = nullptr;
};

class SdlAudioDevice : public MixerDevice {
 public:
  SdlAudioDevice(std::shared_ptr<SdlAudioSubsystem> subsystem,
                 std::unique_ptr<SdlCallbackTarget> target, SDL_AudioDeviceID id,
                 uint32_t deviceRate);
  // Closes SDL's device, which waits for a running callback, before the mixer goes.
  ~SdlAudioDevice() override;

  SDL_AudioDeviceID DeviceId() const { return id_; }

 private:
  std::shared_ptr<SdlAudioSubsystem> subsystem_;
  std::unique_ptr<SdlCallbackTarget> target_;
  SDL_AudioDeviceID id_;
};

}  // namespace pelmora::audio
