/*
 * Builds the SDL window system and video system behind their abstract interfaces, so callers get
 * owning pointers without including SDL-specific headers.
 */
#include "platform/sdl_backends.h"

#include "platform/app/sdl/sdl_window_system.h"
#include "platform/video/sdl/sdl_video_system.h"

namespace pelmora::platform {

std::unique_ptr<WindowSystem> MakeSdlWindowSystem() {
  return std::make_unique<SdlWindowSystem>();
}

std::unique_ptr<video::VideoSystem> MakeSdlVideoSystem() {
  return std::make_unique<video::SdlVideoSystem>();
}

}  // namespace pelmora::platform
