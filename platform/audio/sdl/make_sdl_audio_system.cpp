/*
 * Hands out the SDL audio service; SDL's audio starts with its first CreateDevice.
 */
#include "platform/audio/sdl/sdl_audio_system.h"
#include "platform/sdl_backends.h"

namespace pelmora::platform {

std::unique_ptr<audio::AudioSystem> MakeSdlAudioSystem() {
  return std::make_unique<audio::SdlAudioSystem>();
}

}  // namespace pelmora::platform
