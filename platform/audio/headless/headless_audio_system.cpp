/*
 * Makes mixer devices that share this system's fault table, and reaches the newest one through
 * weak links for rendering and counting. Device and core are tracked separately because buffers
 * hold the core and can outlive the device: Render needs the device itself, while the counters
 * need only the core.
 */
#include "platform/audio/headless/headless_audio_system.h"

namespace pelmora::audio::headless {

HeadlessAudioSystem::HeadlessAudioSystem(uint32_t deviceRate)
    : rate_(deviceRate), faults_(std::make_shared<FaultTable>()) {}

Result HeadlessAudioSystem::CreateDevice(std::shared_ptr<AudioDevice>& out) {
  // Cleared first, so a refused call leaves the caller with no device rather than an old one.
  out.reset();
  if (noDevice_) return kErrNoDriver;
  auto device = std::make_shared<MixerDevice>(rate_, faults_);
  device->SetSoundFont(soundFont_);
  device_ = device;
  core_ = device->Core();
  out = std::move(device);
  return kOk;
}

void HeadlessAudioSystem::SetSoundFont(std::string path) {
  soundFont_ = std::move(path);
  if (auto device = device_.lock()) device->SetSoundFont(soundFont_);
}

std::vector<int16_t> HeadlessAudioSystem::Render(uint32_t frames) {
  std::vector<int16_t> out(size_t(frames) * 2, 0);
  if (auto device = device_.lock()) device->Core()->Mix(out.data(), frames);
  return out;
}

size_t HeadlessAudioSystem::LiveBuffers() const {
  auto core = core_.lock();
  return core ? core->LiveBuffers() : 0;
}

size_t HeadlessAudioSystem::PlayingVoices() const {
  auto core = core_.lock();
  return core ? core->PlayingVoices() : 0;
}

size_t HeadlessAudioSystem::SoundingVoices() const {
  auto core = core_.lock();
  return core ? core->SoundingVoices() : 0;
}

}  // namespace pelmora::audio::headless
