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
  // The window changed size: what was drawn for the old one is no longer trusted.
  virtual void Invalidate() = 0;
};

}  // namespace pelmora::platform
