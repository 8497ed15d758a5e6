/*
 * Picks a route by testing the facts in order of precedence; the first match returns. Explicit
 * user settings come before signs of software rendering, and the display server's offer counts
 * only when neither decided. HardwareGlRenderer is the separate test of a driver's name, and both
 * compare in lower case.
 */
#include "platform/app/sdl/present_route.h"

#include <algorithm>
#include <cctype>

namespace pelmora::platform {

namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool Falsy(const std::string& value) {
  const std::string v = Lower(value);
  return v == "0" || v == "false" || v == "no" || v == "off";
}

}  // namespace

RouteChoice ChooseRoute(const RouteFacts& facts) {
  // What the user asked for comes first: SDL's own switch for the accelerated framebuffer,
  // or a renderer named outright.
  if (!facts.framebufferAcceleration.empty()) {
    if (Falsy(facts.framebufferAcceleration)) return {PresentRoute::kWindowSurface, false};
    // Any non-empty value that is not falsy lands here, and is taken without confirming the GL
    // name.
    return {PresentRoute::kRenderer, false};
  }
  if (!facts.renderDriver.empty()) return {PresentRoute::kRenderer, false};
  // Mesa told to rasterise in software.
  if (!facts.libglAlwaysSoftware.empty() && !Falsy(facts.libglAlwaysSoftware)) {
    return {PresentRoute::kWindowSurface, false};
  }
  const std::string gallium = Lower(facts.galliumDriver);
  if (gallium == "llvmpipe" || gallium == "softpipe" || gallium == "swr") {
    return {PresentRoute::kWindowSurface, false};
  }
  if (facts.directRenderingOffered) return {PresentRoute::kRenderer, true};
  return {PresentRoute::kWindowSurface, false};
}

bool HardwareGlRenderer(const std::string& glRenderer) {
  const std::string name = Lower(glRenderer);
  // "swr" counts only at the start of the name; the list below matches anywhere in it.
  if (name.empty() || name.rfind("swr", 0) == 0) return false;
  for (const char* software :
       {"llvmpipe", "softpipe", "swrast", "software", "lavapipe", "basic render"}) {
    if (name.find(software) != std::string::npos) return false;
  }
  return true;
}

}  // namespace pelmora::platform
