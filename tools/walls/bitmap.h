// Turning a wall canvas into the 24-bit BMP the game loads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/walls/canvas.h"

namespace pelmora::walls {

// 8-bit RGB, top row first.
struct Picture {
  int width = kWidth;
  int height = kHeight;
  std::vector<uint8_t> rgb;  // width * height * 3
};

// Dithers the canvas onto the 16-bit screen's levels (5 bits red and blue, 6 green), so the
// game's conversion, which drops low bits, shows a fine dither instead of bands. Each value
// is written with its top bits repeated below, so other viewers see the full range.
Picture Quantise(const Canvas& canvas);

// The loader takes the top-left pixel as the surface's colour key. Walls are copied without
// it, but a key that matches nothing else keeps the picture whole should that ever change:
// the top-left pixel is moved to the nearest 15-bit colour found nowhere else in the picture.
void MakeCornerKeyUnique(Picture& picture);

// Uncompressed bottom-up 24-bit BMP: 14-byte file header, 40-byte information header, rows
// padded to 4 bytes.
std::vector<uint8_t> EncodeBmp(const Picture& picture);

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace pelmora::walls
