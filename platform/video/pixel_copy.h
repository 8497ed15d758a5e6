// What an unscaled copy is on the pixels: where the display service takes one, and its rows of
// 16-bit pixels with and without a colour key. The surfaces' own copies are made of these,
// and so are the display layer's batches of small copies under one lock. The rows are inline,
// so that a loop over a sprite's rows keeps them in registers.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/video/video_service.h"

namespace pelmora::video {

constexpr Result kErrInvalidRect = 0x88760096;

// An unscaled copy of srcRect to (x, y) is taken when srcRect is normalised and lies inside
// the source (srcWidth x srcHeight) and its destination lies inside the destination surface
// (destWidth x destHeight); anything else is refused with kErrInvalidRect. Worked out in 64
// bits: a position near the end of the range must not wrap back onto the surface.
inline bool UnscaledCopyFits(const Rect& srcRect, uint32_t srcWidth, uint32_t srcHeight, int32_t x,
                             int32_t y, uint32_t destWidth, uint32_t destHeight) {
  if (srcRect.left > srcRect.right || srcRect.top > srcRect.bottom || srcRect.left < 0 ||
      srcRect.top < 0 || srcRect.right > static_cast<int64_t>(srcWidth) ||
      srcRect.bottom > static_cast<int64_t>(srcHeight)) {
    return false;
  }
  const int64_t right = int64_t{x} + (srcRect.right - srcRect.left);
  const int64_t bottom = int64_t{y} + (srcRect.bottom - srcRect.top);
  return x >= 0 && y >= 0 && right <= destWidth && bottom <= destHeight;
}

namespace rows {
// Eight 16-bit pixels side by side in one vector register (GCC and Clang vector extensions;
// SSE2 on x86-64, NEON on ARM).
typedef uint16_t Lanes16 __attribute__((vector_size(16)));
constexpr int64_t kLanes = 8;
}  // namespace rows

// A keyed copy of count pixels: the key leaves the destination as it was. Sprites mix key
// and colour pixels in no pattern a branch predictor can follow, so eight pixels at a time
// pick between source and destination with a mask instead (pixels under the key are written
// back unchanged). s and d must not overlap.
inline void KeyedRow16(const uint8_t* s, uint8_t* d, int64_t count, uint16_t key) {
  using namespace rows;
  const Lanes16 keys = Lanes16{} + key;
  int64_t x = 0;
  for (; x + kLanes <= count; x += kLanes) {
    Lanes16 from, to;
    std::memcpy(&from, s + 2 * x, sizeof from);
    std::memcpy(&to, d + 2 * x, sizeof to);
    const Lanes16 transparent = reinterpret_cast<Lanes16>(from == keys);
    to = (to & transparent) | (from & ~transparent);
    std::memcpy(d + 2 * x, &to, sizeof to);
  }
  for (; x < count; ++x) {
    uint16_t v;
    std::memcpy(&v, s + 2 * x, 2);
    if (v != key) std::memcpy(d + 2 * x, &v, 2);
  }
}

// An opaque copy of count pixels; the block faces, 16 pixels wide, in one fixed-size move. s
// and d must not overlap.
inline void CopyRow16(const uint8_t* s, uint8_t* d, int64_t count) {
  if (count == 16) {
    std::memcpy(d, s, 32);
  } else {
    std::memcpy(d, s, static_cast<size_t>(count) * 2);
  }
}

}  // namespace pelmora::video
