/*
 * Opens SDL's default output and lets its audio thread pull samples from a MixerCore. CreateDevice
 * starts the shared subsystem when needed, opens the device with a callback target that has no
 * core yet, and passes both to SdlAudioDevice. That constructor fills in the core and then
 * unpauses.
 */
#include "platform/audio/sdl/sdl_audio_system.h"

namespace pelmora::audio {
namespace {

constexpr int kWantedRate = 48000;
constexpr Uint16 kCallbackFrames = 512;  // 10.7 ms at 48000 Hz

void SDLCALL AudioCallback(void* userdata, Uint8* stream, int len) {
  auto* target = static_cast<SdlCallbackTarget*>(userdata);
  // A stereo frame of 16-bit samples takes 4 bytes, so a len of 2048 asks for 512 frames.
  const uint32_t frames = uint32_t(len) / (2 * sizeof(int16_t));
  target->core->Mix(reinterpret_cast<int16_t*>(stream), frames);
}

}  // namespace

std::shared_ptr<SdlAudioSubsystem> SdlAudioSubsystem::Start() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  return std::shared_ptr<SdlAudioSubsystem>(new SdlAudioSubsystem());
}

SdlAudioSubsystem::~SdlAudioSubsystem() {
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Result SdlAudioSystem::CreateDevice(std::shared_ptr<AudioDevice>& out) {
  out.reset();
  // A failed start leaves the member null, so a later call tries again.
  if (!subsystem_) subsystem_ = SdlAudioSubsystem::Start();
  if (!subsystem_) return kErrNoDriver;

  // On the heap because SDL keeps its raw address, which must stay the same when ownership moves
  // to the device.
  auto target = std::make_unique<SdlCallbackTarget>();
  SDL_AudioSpec want{};
  want.freq = kWantedRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = kCallbackFrames;
  want.callback = AudioCallback;
  want.userdata = target.get();
  SDL_AudioSpec have{};
  // Only the rate may differ from the request; SDL converts format and channels itself, so the
  // callback can count on 16-bit stereo.
  const SDL_AudioDeviceID id =
      SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (id == 0) return kErrNoDriver;
  if (have.freq < 8000 || have.freq > 384000) {
    SDL_CloseAudioDevice(id);
    return kErrNoDriver;
  }
  auto device =
      std::make_shared<SdlAudioDevice>(subsystem_, std::move(target), id, uint32_t(have.freq));
  out = std::move(device);
  return kOk;
}

SdlAudioDevice::SdlAudioDevice(std::shared_ptr<SdlAudioSubsystem> subsystem,
                               std::unique_ptr<SdlCallbackTarget> target, SDL_AudioDeviceID id,
                               uint32_t deviceRate)
    : MixerDevice(deviceRate),
      subsystem_(std::move(subsystem)),
      target_(std::move(target)),
      id_(id) {
  target_->core = Core().get();
  SDL_PauseAudioDevice(id_, 0);
}

SdlAudioDevice::~SdlAudioDevice() {
  SDL_CloseAudioDevice(id_);
}

}  // namespace pelmora::audio
