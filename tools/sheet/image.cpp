/*
 * Holds the pixel loops and the colour arithmetic used for painting. Loops over rectangles stay
 * within the picture, so shapes may run over its edges, and mixed or scaled colours are worked out
 * in floating point and brought back to 0..255 by Clamp8.
 */
#include "tools/sheet/image.h"

#include <algorithm>
#include <cmath>

namespace pelmora::sheet {

Image::Image(int width, int height, Rgb fill)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(static_cast<size_t>(width_) * height_, fill) {}

void Image::Fill(const Rect& r, Rgb c) {
  for (int y = std::max(0, r.top); y < std::min(height_, r.bottom); ++y)
    for (int x = std::max(0, r.left); x < std::min(width_, r.right); ++x) pixels_[Index(x, y)] = c;
}

void Image::Blit(const Image& from, const Rect& src, int x, int y, bool keyed) {
  for (int sy = src.top; sy < src.bottom; ++sy)
    for (int sx = src.left; sx < src.right; ++sx) {
      // Without this test an unkeyed copy would write the black that Get returns outside the
      // source.
      if (!from.Inside(sx, sy)) continue;
      Rgb c = from.Get(sx, sy);
      if (keyed && c.IsBlack()) continue;
      Set(x + sx - src.left, y + sy - src.top, c);
    }
}

// Repeats each pixel factor times both ways, with no smoothing, so single pixels stay sharp.
Image Image::Enlarged(int factor) const {
  Image out(width_ * factor, height_ * factor);
  for (int y = 0; y < out.height_; ++y)
    for (int x = 0; x < out.width_; ++x) out.pixels_[out.Index(x, y)] = Get(x / factor, y / factor);
  return out;
}

uint16_t To565(Rgb c) {
  return static_cast<uint16_t>(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3));
}

uint16_t To555(Rgb c) {
  return static_cast<uint16_t>(((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3));
}

// Rounds before clamping: 254.6 gives 255, and a Scale factor above 1 saturates instead of
// wrapping.
static uint8_t Clamp8(double v) {
  return static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(v)), 0, 255));
}

Rgb Mix(Rgb a, Rgb b, double t) {
  return {Clamp8(a.r + (b.r - a.r) * t), Clamp8(a.g + (b.g - a.g) * t),
          Clamp8(a.b + (b.b - a.b) * t)};
}

Rgb Scale(Rgb c, double f) {
  return {Clamp8(c.r * f), Clamp8(c.g * f), Clamp8(c.b * f)};
}

}  // namespace pelmora::sheet
