// The sound buffers of a mixer device. A secondary buffer is a voice over a sample store it
// may share with its duplicates; the primary buffer is the output itself. Both keep the
// mixer core alive, never the device object.
#pragma once

#include <memory>

#include "platform/audio/audio_service.h"
#include "platform/audio/mixer_core.h"
#include "platform/audio/voice.h"

namespace pelmora::audio {

class MixerSoundBuffer : public SoundBuffer {
 public:
  // A new voice over store, stopped at 0, at the store's own rate and full volume, centred.
  MixerSoundBuffer(std::shared_ptr<MixerCore> core, std::shared_ptr<SampleStore> store);
  // A duplicate: the same store, stopped at 0, with original's volume, pan and frequency.
  MixerSoundBuffer(std::shared_ptr<MixerCore> core, const MixerSoundBuffer& original);
  ~MixerSoundBuffer() override;
  MixerSoundBuffer(const MixerSoundBuffer&) = delete;
  MixerSoundBuffer& operator=(const MixerSoundBuffer&) = delete;

  Result Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2,
              uint32_t* bytes2) override;
  Result Unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2) override;
  Result SetCurrentPosition(uint32_t byteOffset) override;
  Result Play(uint32_t flags) override;
  Result Stop() override;
  Result SetVolume(int32_t hundredthsDb) override;
  Result SetPan(int32_t hundredthsDb) override;
  // 0 goes back to the rate of the buffer's format.
  Result SetFrequency(uint32_t samplesPerSec) override;
  Result GetStatus(uint32_t& status) override;

  const std::shared_ptr<MixerCore>& Core() const { return core_; }
  // The byte offset of the play position (for tests).
  uint32_t CurrentPosition();

 private:
  void Register();

  std::shared_ptr<MixerCore> core_;
  Voice voice_;
  const uint8_t* lockedAt_ = nullptr;  // what our Lock handed out
};

class MixerPrimaryBuffer : public SoundBuffer {
 public:
  explicit MixerPrimaryBuffer(std::shared_ptr<MixerCore> core) : core_(std::move(core)) {}

  // The output has no samples of its own to lock or position.
  Result Lock(uint32_t, uint32_t, void**, uint32_t*, void**, uint32_t*) override {
    return kErrInvalidCall;
  }
  Result Unlock(void*, uint32_t, void*, uint32_t) override { return kErrInvalidCall; }
  Result SetCurrentPosition(uint32_t) override { return kErrInvalidCall; }
  Result SetFrequency(uint32_t) override { return kErrInvalidCall; }
  Result Play(uint32_t flags) override;
  Result Stop() override;
  // Volume and pan of everything the device plays, the music included.
  Result SetVolume(int32_t hundredthsDb) override;
  Result SetPan(int32_t hundredthsDb) override;
  Result GetStatus(uint32_t& status) override;

 private:
  std::shared_ptr<MixerCore> core_;
};

}  // namespace pelmora::audio
