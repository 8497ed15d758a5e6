// 24-bit RGB pictures of 5-6-5 frames in PNG files, for golden pictures. The 5-6-5 channels
// are widened by repeating their top bits, so a picture read back gives the same 16-bit
// pixels again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pelmora::testing {

struct Picture565 {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint16_t> pixels;  // rows top to bottom

  uint16_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

struct Rgb {
  uint8_t r, g, b;
};
static_assert(sizeof(Rgb) == 3, "rows of Rgb are handed to libpng as they are");

Rgb RgbOf565(uint16_t pixel);
uint16_t PixelOfRgb(const Rgb& rgb);

// Writes an RGB picture, compressed as far as zlib goes. False with why on failure.
bool WriteRgbPng(const std::string& path, int32_t width, int32_t height,
                 const std::vector<Rgb>& rgb, std::string& why);
bool WritePng(const std::string& path, const Picture565& picture, std::string& why);
// Reads any PNG as RGB and narrows it to 5-6-5.
bool ReadPng(const std::string& path, Picture565& picture, std::string& why);

}  // namespace pelmora::testing
