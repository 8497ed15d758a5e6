// What the X server shows: the root window read through xwd, as 0xRRGGBB pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pelmora::testing {

struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // row by row, 0xRRGGBB
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  // The pixel is that colour, give or take the rounding of a renderer's 16-to-24-bit
  // conversion; false outside the screen.
  bool Is(int x, int y, uint32_t rgb) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    const uint32_t v = At(x, y);
    for (int shift = 0; shift <= 16; shift += 8) {
      const int a = (v >> shift) & 0xFF, b = (rgb >> shift) & 0xFF;
      if (a - b > 4 || b - a > 4) return false;
    }
    return true;
  }
};

// False (with error set) when xwd is missing or its output cannot be read.
bool CaptureScreen(Screenshot& shot, std::string& error);
// Writes the screenshot as a PPM picture (to look at when a test fails).
bool SaveScreenshot(const Screenshot& shot, const std::string& path);

}  // namespace pelmora::testing
