// The desktop backends of the platform layer, for the program entry: the SDL window system,
// the SDL display service and the SDL audio service, made in one place above all three. Kept
// free of SDL's own headers.
#pragma once

#include <memory>

#include "platform/app/window_system.h"
#include "platform/audio/audio_service.h"
#include "platform/video/video_service.h"

namespace pelmora::platform {

// Throws std::runtime_error when there is no display to open.
std::unique_ptr<WindowSystem> MakeSdlWindowSystem();
// Needs the SDL window system to exist first.
std::unique_ptr<video::VideoSystem> MakeSdlVideoSystem();
// Starts SDL's audio subsystem on its own; a machine without sound gets kErrNoDriver from
// CreateDevice.
std::unique_ptr<audio::AudioSystem> MakeSdlAudioSystem();

}  // namespace pelmora::platform
