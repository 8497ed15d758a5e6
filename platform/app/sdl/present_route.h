// How the window shows its picture, chosen by what the machine really has.
//
// With a hardware OpenGL driver SDL's accelerated renderer costs next to nothing. Without one
// that renderer is Mesa's software rasteriser (llvmpipe and friends): about 100 MB, fifteen
// threads and 135 ms just to start, and several times the CPU of converting the frame
// ourselves. There the window surface (an X shared-memory image on X11) with our own 5-6-5
// conversion and whole-number replication is far cheaper. Choosing must not itself cost what
// it avoids, so the first look reads only the user's settings and asks the display server
// whether it offers direct rendering at all (a virtual X server, a VNC or a remote display
// offers none); only where it does is a GL renderer made, and its own name then confirms it
// is hardware.
#pragma once

#include <string>

namespace pelmora::platform {

enum class PresentRoute {
  kRenderer,       // SDL's renderer with a streaming texture (GL where there is hardware)
  kWindowSurface,  // the window's surface, converted and replicated by us
};

struct RouteFacts {
  // As the user set them; empty when not set.
  std::string framebufferAcceleration;  // SDL_HINT_FRAMEBUFFER_ACCELERATION
  std::string renderDriver;             // SDL_HINT_RENDER_DRIVER
  std::string libglAlwaysSoftware;      // LIBGL_ALWAYS_SOFTWARE
  std::string galliumDriver;            // GALLIUM_DRIVER
  // The display server offers direct rendering: DRI3, DRI2 or NVIDIA's GLX on X11, a GPU
  // render node under Wayland.
  bool directRenderingOffered = false;
};

struct RouteChoice {
  PresentRoute route = PresentRoute::kWindowSurface;
  // The renderer is taken only if the GL driver's name turns out to be hardware.
  bool confirmWithGl = false;
};

RouteChoice ChooseRoute(const RouteFacts& facts);

// A GL_RENDERER string that names a hardware driver: not empty (unreadable) and no software
// rasteriser (llvmpipe, softpipe, swrast, OpenSWR, ...).
bool HardwareGlRenderer(const std::string& glRenderer);

}  // namespace pelmora::platform
