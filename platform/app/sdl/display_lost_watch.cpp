/*
 * Installs an Xlib I/O error handler while a watch lives and puts the previous one back
 * afterwards. The handler reaches the newest watch's callback through file-level pointers, and
 * each watch keeps the one it covered, so nested watches must be destroyed newest first.
 */
#include "platform/app/sdl/display_lost_watch.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace pelmora::platform {

namespace {

using IoErrorHandler = int (*)(void* display);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);

DisplayLostWatch* g_active = nullptr;
std::function<int()>* g_lost = nullptr;

int DisplayGone(void*) {
  int code = 1;
  if (g_lost && *g_lost) code = (*g_lost)();
  // _exit runs no atexit handlers or static destructors and flushes no stdio buffers, hence the
  // flush first.
  std::fflush(nullptr);
  _exit(code);
}

}  // namespace

DisplayLostWatch::DisplayLostWatch(std::function<int()> lost) : lost_(std::move(lost)) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::string(driver) != "x11") return;
  library_ = SDL_LoadObject("libX11.so.6");
  if (!library_) return;
  auto set = reinterpret_cast<SetIoErrorHandler>(SDL_LoadFunction(library_, "XSetIOErrorHandler"));
  if (!set) {
    SDL_UnloadObject(library_);
    library_ = nullptr;
    return;
  }
  previous_ = reinterpret_cast<void*>(set(&DisplayGone));
  outer_ = g_active;
  g_active = this;
  g_lost = &lost_;
}

DisplayLostWatch::~DisplayLostWatch() {
  // Null when the constructor installed nothing, as with a driver other than x11.
  if (!library_) return;
  auto set = reinterpret_cast<SetIoErrorHandler>(SDL_LoadFunction(library_, "XSetIOErrorHandler"));
  if (set) set(reinterpret_cast<IoErrorHandler>(previous_));
  g_active = outer_;
  g_lost = outer_ ? &outer_->lost_ : nullptr;
  SDL_UnloadObject(library_);
}

}  // namespace pelmora::platform
