// Cells of the 8x8 text grid to work-screen pixels.
#pragma once

#include <algorithm>
#include <cstdint>

namespace pelmora::draw {

constexpr int32_t kCellSize = 8;

// Far-off cells are pulled in to a million pixels from the screen. The pictures are never
// larger than the 320x240 sheet, so what is drawn does not change, and the display layer's
// clipping never meets a position near the end of the 32-bit range.
constexpr int32_t ClampPixel(int64_t pixel) {
  constexpr int64_t kFar = 1 << 20;
  return static_cast<int32_t>(std::clamp<int64_t>(pixel, -kFar, kFar));
}

constexpr int32_t CellPixel(int64_t cell) {
  return ClampPixel(cell * kCellSize);
}

}  // namespace pelmora::draw
