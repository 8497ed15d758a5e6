// Shows the 16-bit picture in the window: one of the two routes of present_route.h.
#pragma once

#include <cstdint>

#include "platform/app/sdl/picture_layout.h"

namespace pelmora::platform {

// A 5-6-5 picture in memory; its owner keeps it alive while it is shown.
struct Picture {
  const void* pixels = nullptr;
  int32_t pitch = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// What a route has sent to the display, for tests and measurements.
struct PresentStats {
  uint64_t presents = 0;  // frames that sent something
  uint64_t puts = 0;      // rectangles sent (or textures drawn)
  uint64_t pixels = 0;    // output pixels sent
};

class SdlPresenter {
 public:
  virtual ~SdlPresenter() = default;

  // The output's size in pixels: what the layout is worked out in.
  virtual void OutputSize(int32_t& width, int32_t& height) = 0;
  // Shows picture as FrameLayout places a frameWidth x frameHeight frame (0 x 0: the whole
  // output). vsync: in step with the display.
  virtual bool Present(const Picture& picture, int32_t frameWidth, int32_t frameHeight,
                       bool vsync) = 0;
  // Shows everything again, bars included (picture null: all black), without waiting.
  virtual void Redraw(const Picture* picture, int32_t frameWidth, int32_t frameHeight) = 0;
  // The window changed size, was exposed, or changed focus or layout: what was drawn before
  // is no longer trusted, and the next present sends everything.
  virtual void Invalidate() = 0;
  virtual const PresentStats& Stats() const = 0;
};

}  // namespace pelmora::platform
