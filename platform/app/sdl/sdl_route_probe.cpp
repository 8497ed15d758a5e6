#include "platform/app/sdl/sdl_route_probe.h"

#include <SDL_syswm.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace pelmora::platform {

namespace {

std::string Hint(const char* name) {
  const char* value = SDL_GetHint(name);
  return value ? value : "";
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// X servers that can hand a client the GPU say so with one of these extensions; Xvfb, VNC
// servers and remote displays offer none of them. libX11 is already loaded by SDL; asking it
// directly spares the game a link dependency of its own.
bool X11OffersDirectRendering(Display* display) {
  void* x11 = SDL_LoadObject("libX11.so.6");
  if (!x11) return false;
  auto query =
      reinterpret_cast<decltype(&XQueryExtension)>(SDL_LoadFunction(x11, "XQueryExtension"));
  bool offered = false;
  for (const char* name : {"DRI3", "DRI2", "NV-GLX"}) {
    int opcode = 0, event = 0, error = 0;
    if (query && query(display, name, &opcode, &event, &error)) offered = true;
  }
  SDL_UnloadObject(x11);
  return offered;
}

// Under Wayland there is no such question to ask; a GPU render node (or NVIDIA's device) is
// the sign that GL may be hardware.
bool RenderNodePresent() {
  std::error_code error;
  if (std::filesystem::exists("/dev/nvidiactl", error)) return true;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
  }
  return false;
}

}  // namespace

RouteFacts GatherRouteFacts(SDL_Window* window) {
  RouteFacts facts;
  facts.framebufferAcceleration = Hint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  facts.renderDriver = Hint(SDL_HINT_RENDER_DRIVER);
  facts.libglAlwaysSoftware = Environment("LIBGL_ALWAYS_SOFTWARE");
  facts.galliumDriver = Environment("GALLIUM_DRIVER");
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info)) {
    if (info.subsystem == SDL_SYSWM_X11) {
      facts.directRenderingOffered = X11OffersDirectRendering(info.info.x11.display);
    } else if (info.subsystem == SDL_SYSWM_WAYLAND) {
      facts.directRenderingOffered = RenderNodePresent();
    }
  }
  return facts;
}

std::string CurrentGlRenderer() {
  if (!SDL_GL_GetCurrentContext()) return "";
  constexpr unsigned kGlRenderer = 0x1F01;
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return "";
  const unsigned char* name = getString(kGlRenderer);
  return name ? reinterpret_cast<const char*>(name) : "";
}

}  // namespace pelmora::platform
