/*
 * Hands out each SDL backend as its abstract interface, so callers never need the SDL classes;
 * each call makes a new object that the caller owns.
 */
#include "platform/sdl/sdl_backends.h"

#include "platform/app/sdl/sdl_window_system.h"
#include "platform/audio/sdl/sdl_audio_system.h"
#include "platform/video/sdl/sdl_video_system.h"

namespace pelmora::platform {

std::unique_ptr<WindowSystem> MakeSdlWindowSystem() {
  return std::make_unique<SdlWindowSystem>();
}

std::unique_ptr<video::VideoSystem> MakeSdlVideoSystem() {
  return std::make_unique<video::SdlVideoSystem>();
}

std::unique_ptr<audio::AudioSystem> MakeSdlAudioSystem() {
  return std::make_unique<audio::SdlAudioSystem>();
}

}  // namespace pelmora::platform
