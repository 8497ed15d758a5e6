// Rounding as the rules use it: to the nearest integer, halves to the even neighbour.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace pelmora {

// std::nearbyint in the default rounding mode: 2.5 -> 2, 3.5 -> 4, -2.5 -> -2.
inline int32_t Nearest(double v) {
  return static_cast<int32_t>(std::nearbyint(v));
}

// Hundredths of a pixel to the nearest pixel.
inline int32_t PixelOf(int32_t hundredths) {
  return Nearest(hundredths / 100.0);
}

// num / den to the nearest integer, halves to the even neighbour, computed exactly: a product
// that is exactly x.5 is a half here, where a double may make it x.4999... or x.5000...1.
// den must not be 0. Results beyond the 32-bit range are held at its ends.
inline int32_t NearestRatio(__int128 num, __int128 den) {
  if (den < 0) {
    num = -num;
    den = -den;
  }
  __int128 q = num / den;  // towards zero
  __int128 r = num % den;
  if (r < 0) {  // to the floor, so that 0 <= r < den
    q -= 1;
    r += den;
  }
  if (2 * r > den || (2 * r == den && (q & 1) != 0)) q += 1;
  if (q > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (q < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(q);
}

}  // namespace pelmora
