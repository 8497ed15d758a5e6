// Rounding as the rules use it: to the nearest integer, halves to the even neighbour.
#pragma once

#include <cmath>
#include <cstdint>

namespace pelmora {

// std::nearbyint in the default rounding mode: 2.5 -> 2, 3.5 -> 4, -2.5 -> -2.
inline int32_t Nearest(double v) {
  return static_cast<int32_t>(std::nearbyint(v));
}

// Hundredths of a pixel to the nearest pixel.
inline int32_t PixelOf(int32_t hundredths) {
  return Nearest(hundredths / 100.0);
}

}  // namespace pelmora
