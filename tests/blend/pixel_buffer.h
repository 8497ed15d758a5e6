// A plain 16-bit pixel buffer with the description a lock would hand out. Rows are padded
// and the first pixel sits two bytes past an aligned address, so the kernels meet unaligned
// words on every row.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/video/video_service.h"

namespace pelmora::blend::testing {

constexpr uint32_t kGreen555 = 0x03E0;
constexpr uint32_t kGreen565 = 0x07E0;

class PixelBuffer {
 public:
  PixelBuffer(uint32_t width, uint32_t height, uint32_t greenMask, uint16_t fill = 0)
      : memory_(2 + (static_cast<size_t>(width) * 2 + kPad) * height + 4) {
    desc.width = width;
    desc.height = height;
    desc.pitch = static_cast<int32_t>(width * 2 + kPad);
    desc.format.bitCount = 16;
    desc.format.gMask = greenMask;
    desc.pixels = memory_.data() + 2;
    for (uint32_t y = 0; y < height; ++y) {
      for (uint32_t x = 0; x < width; ++x) Set(x, y, fill);
    }
  }

  uint16_t At(uint32_t x, uint32_t y) const {
    uint16_t v;
    std::memcpy(&v, Address(x, y), 2);
    return v;
  }
  void Set(uint32_t x, uint32_t y, uint16_t v) { std::memcpy(Address(x, y), &v, 2); }

  std::vector<uint16_t> Row(uint32_t y) const {
    std::vector<uint16_t> row;
    for (uint32_t x = 0; x < desc.width; ++x) row.push_back(At(x, y));
    return row;
  }

  video::SurfaceDesc desc;

 private:
  static constexpr uint32_t kPad = 6;  // keeps every other row off 4-byte alignment
  uint8_t* Address(uint32_t x, uint32_t y) const {
    return static_cast<uint8_t*>(desc.pixels) + y * desc.pitch + x * 2;
  }
  std::vector<uint8_t> memory_;
};

}  // namespace pelmora::blend::testing
