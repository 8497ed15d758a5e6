/*
 * Runs the sound device and the channels that play waves on it. Initialize makes the channels
 * first and then the device, so a missing device leaves channels whose calls do nothing. A channel
 * must get its wave before pan, volume and Play, which act only on the duplicate buffer
 * SetWaveData made. Calls wrapped in MurioCheck end the program on failure; a device that cannot
 * be created does not.
 */
#include "sound/murio.h"

#include <cstdio>
#include <string>

#include "platform/app/form.h"
#include "sound/murio_debug.h"
#include "sound/murio_wave.h"

namespace pelmora::sound {

// --- channels ---

TMurioChannel::TMurioChannel(TMurio& owner) : Owner(owner) {}

TMurioChannel::~TMurioChannel() {
  Buffer.reset();
}

// ReleaseHandle returns the number of other holders, so a second owner of this buffer makes the
// check fail and ends the program.
void TMurioChannel::ReleaseBuffer() {
  if (!Buffer) return;
  MurioCheck(ReleaseHandle(Buffer), "setWaveData サウンドバッファの解放に失敗しました");
}

void TMurioChannel::SetWaveData(TMurioGenWave* wave) {
  if (!Owner.Available()) return;
  // The sound this channel was playing ends with its buffer.
  ReleaseBuffer();
  WaveData = nullptr;
  // A wave that failed to load has no buffer: the channel stays silent. (Duplicating nothing
  // would end the program over a damaged sound file.)
  if (!wave || !wave->Buffer) return;
  std::shared_ptr<audio::SoundBuffer> duplicate;
  MurioCheck(Owner.DirectSound()->DuplicateSoundBuffer(wave->Buffer, duplicate),
             "setWaveData サウンドバッファの複製に失敗しました");
  Buffer = std::move(duplicate);
  Frequency = wave->Format.samplesPerSec;
  WaveData = wave;
}

void TMurioChannel::Play() {
  if (!Buffer) return;
  // Stop leaves the position where it was; without this a stopped sound would resume midway.
  Buffer->SetCurrentPosition(0);
  Buffer->Play(0);
}

void TMurioChannel::Stop() {
  if (Buffer) Buffer->Stop();
}

void TMurioChannel::SetVolume(int32_t value) {
  if (!Buffer) return;
  CurrentVolume = value;
  Buffer->SetVolume(value);
}

void TMurioChannel::SetPan(int32_t value) {
  if (!Buffer) return;
  CurrentPan = value;
  Buffer->SetPan(value);
}

uint32_t TMurioChannel::GetStatus() {
  if (!Buffer) return 0;
  uint32_t status = 0;
  // A failed query counts as idle, so the channel can be picked again.
  if (Buffer->GetStatus(status) != audio::kOk) return 0;
  return status;
}

// --- the component ---

TMurio::TMurio(platform::Form& owner, audio::AudioSystem& system)
    : owner_(owner), system_(system) {}

// The buffers go before the device that made them.
TMurio::~TMurio() {
  FreeChannels();
  if (PrimaryBuffer_) MurioCheck(ReleaseHandle(PrimaryBuffer_), "一次バッファの解放に失敗しました");
  if (DirectSound_) MurioCheck(ReleaseHandle(DirectSound_), "DirectSoundの解放に失敗しました");
}

void TMurio::FreeChannels() {
  // Channels go in index order, each with its duplicate.
  for (auto& channel : Channels_) channel.reset();
  Channels_.clear();
}

void TMurio::Loaded() {
  Initialize();
}

bool TMurio::Initialize() {
  FreeChannels();
  if (ChannelCount < 1) ChannelCount = 1;
  // Channels exist even when no device does.
  for (uint32_t i = 0; i < ChannelCount; ++i)
    Channels_.push_back(std::make_unique<TMurioChannel>(*this));

  // On a second call the old primary buffer and device are let go before a new device is
  // requested.
  PrimaryBuffer_.reset();
  DirectSound_.reset();
  std::shared_ptr<audio::AudioDevice> device;
  if (system_.CreateDevice(device) != audio::kOk || !device) {
    Available_ = false;
    return false;
  }
  DirectSound_ = std::move(device);
  Available_ = true;
  MurioCheck(DirectSound_->SetCooperativeLevel(owner_.Window(), audio::kCoopNormal),
             "DirectSoundの協調レベルの設定に失敗しました");
  audio::BufferDesc desc;
  desc.flags = audio::kBufferPrimary;
  MurioCheck(DirectSound_->CreateSoundBuffer(desc, PrimaryBuffer_),
             "一次バッファの作成に失敗しました");
  return true;
}

TMurioChannel* TMurio::GetChannel(int32_t index) {
  // With 8 channels, index 8 or -1 ends here with the range 0 to 7 in the message.
  if (index < 0 || static_cast<int64_t>(index) >= static_cast<int64_t>(Channels_.size())) {
    char text[256];
    std::snprintf(text, sizeof text, "チャンネル番号%dは無効です、%d～%dの範囲で指定してください",
                  index, 0, static_cast<int>(Channels_.size()) - 1);
    MurioFatal(text);
    return nullptr;
  }
  return Channels_[static_cast<size_t>(index)].get();
}

}  // namespace pelmora::sound
