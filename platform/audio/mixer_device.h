// A device object over the mixer: the buffers and the sequencer, with the failure codes of
// the service. The backends differ only in who calls Core()->Mix: SDL's audio thread or a
// test reading samples.
#pragma once

#include <memory>
#include <string>

#include "platform/audio/audio_service.h"
#include "platform/audio/device_faults.h"
#include "platform/audio/fluid_sequencer.h"
#include "platform/audio/mixer_core.h"

namespace pelmora::audio {

class MixerDevice : public AudioDevice {
 public:
  // faults may be null (nothing fails on purpose).
  explicit MixerDevice(uint32_t deviceRate, std::shared_ptr<const FaultTable> faults = nullptr);
  ~MixerDevice() override;
  MixerDevice(const MixerDevice&) = delete;
  MixerDevice& operator=(const MixerDevice&) = delete;

  // Any window; the level is one of normal (1), priority, exclusive or write-primary (4).
  Result SetCooperativeLevel(platform::NativeWindow* window, uint32_t level) override;
  Result CreateSoundBuffer(const BufferDesc& desc, std::shared_ptr<SoundBuffer>& out) override;
  Result DuplicateSoundBuffer(const std::shared_ptr<SoundBuffer>& original,
                              std::shared_ptr<SoundBuffer>& out) override;
  MusicSequencer& Sequencer() override;

  // The soundfont the sequencer loads from its next Open on ("" = the usual search).
  void SetSoundFont(std::string path);

  const std::shared_ptr<MixerCore>& Core() const { return core_; }

 private:
  std::shared_ptr<MixerCore> core_;
  std::string soundFont_;
  std::unique_ptr<FluidSequencer> sequencer_;
};

}  // namespace pelmora::audio
