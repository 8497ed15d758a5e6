// 5-6-5 pictures into a 32-bit window surface, every picture pixel a scale x scale block:
// one table look-up per picture pixel, each picture row written once and copied for the
// other scale - 1 rows. This is the whole per-frame cost of the window-surface route.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pelmora::platform {

class Rgb565Scaler {
 public:
  // The masks of a 32-bit pixel format. Each colour must be 8 contiguous bits (XRGB8888,
  // ARGB8888, XBGR8888, RGBX8888, ...); alpha, if any, is written opaque.
  static bool Supports(uint32_t rMask, uint32_t gMask, uint32_t bMask);
  Rgb565Scaler(uint32_t rMask, uint32_t gMask, uint32_t bMask, uint32_t aMask);

  // The target pixel for a 5-6-5 value: each channel widened to 8 bits as v * 255 / max,
  // rounded (what SDL and GL make of 5-6-5, so both routes show the same colours).
  uint32_t Convert(uint16_t pixel) const { return table_[pixel]; }

  // width x height picture pixels at src (rows pitch bytes apart) become a width * scale x
  // height * scale block at dst (rows dstPitch bytes apart, 4-byte aligned).
  void Scale(const uint8_t* src, ptrdiff_t srcPitch, int32_t width, int32_t height, uint8_t* dst,
             ptrdiff_t dstPitch, int32_t scale) const;

 private:
  std::vector<uint32_t> table_;  // all 65536 values
};

}  // namespace pelmora::platform
