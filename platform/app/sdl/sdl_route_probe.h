// What the route choice (present_route.h) needs to know about this machine, found out
// cheaply: hints and environment variables, and whether the display server offers direct
// rendering. Nothing here loads a GL driver.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/app/sdl/present_route.h"

namespace pelmora::platform {

RouteFacts GatherRouteFacts(SDL_Window* window);

// GL_RENDERER of the GL context current on this thread; empty without one.
std::string CurrentGlRenderer();

}  // namespace pelmora::platform
