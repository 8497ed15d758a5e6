// The X server's screen read straight from its root window, quick enough to look after every
// frame (xwd takes a tenth of a second for a large screen).
#pragma once

#include <memory>
#include <string>

#include "tests/platform_sdl/screen_capture.h"

namespace pelmora::testing {

class RootCapture {
 public:
  // Connects to the display in DISPLAY; Ok() says whether that worked.
  RootCapture();
  ~RootCapture();
  RootCapture(const RootCapture&) = delete;
  RootCapture& operator=(const RootCapture&) = delete;

  bool Ok() const { return display_ != nullptr; }
  // The whole screen as 0xRRGGBB pixels; false with error set when it cannot be read.
  bool Capture(Screenshot& shot, std::string& error);

 private:
  void* display_ = nullptr;
};

}  // namespace pelmora::testing
