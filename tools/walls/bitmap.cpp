/*
 * Turns canvas colours held as doubles into 8-bit RGB that survives a 16-bit screen, then gives
 * the top-left pixel a colour of its own. Quantise must run first, because MakeCornerKeyUnique
 * compares finished pixels. The two work at different depths: green is dithered to 6 bits but
 * compared at 5.
 */
#include "tools/walls/bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pelmora::walls {

namespace {

// 4x4 ordered-dither thresholds.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Thresholds run from 1/32 to 31/32, so exact levels never dither. At v = 0.5 and max = 31 the sum
// is 15.5 plus the threshold, giving 15 in half the cells and 16 in the others.
int Level(double v, int max, double threshold) {
  const int q = static_cast<int>(std::floor(Clamp01(v) * max + threshold));
  return std::clamp(q, 0, max);
}

uint8_t Widen5(int q) {
  return static_cast<uint8_t>((q << 3) | (q >> 2));
}
uint8_t Widen6(int q) {
  return static_cast<uint8_t>((q << 2) | (q >> 4));
}

// The 15-bit colour a pixel becomes on a 5-5-5 screen; distinct here means distinct on a
// 5-6-5 screen as well.
int Key15(const uint8_t* p) {
  return ((p[0] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[2] >> 3);
}

}  // namespace

Picture Quantise(const Canvas& canvas) {
  Picture pic;
  pic.width = kWidth;
  pic.height = kHeight;
  pic.rgb.resize(static_cast<size_t>(pic.width) * pic.height * 3);
  for (int y = 0; y < pic.height; ++y) {
    for (int x = 0; x < pic.width; ++x) {
      const double threshold = (kBayer[y & 3][x & 3] + 0.5) / 16.0;
      const Rgb& c = canvas.At(x, y);
      uint8_t* p = &pic.rgb[(static_cast<size_t>(y) * pic.width + x) * 3];
      p[0] = Widen5(Level(c.r, 31, threshold));
      p[1] = Widen6(Level(c.g, 63, threshold));
      p[2] = Widen5(Level(c.b, 31, threshold));
    }
  }
  return pic;
}

void MakeCornerKeyUnique(Picture& picture) {
  std::vector<bool> used(1 << 15, false);
  const size_t count = static_cast<size_t>(picture.width) * picture.height;
  // Starts at 1 so that the corner does not count as its own duplicate.
  for (size_t i = 1; i < count; ++i) used[Key15(&picture.rgb[i * 3])] = true;
  uint8_t* corner = picture.rgb.data();
  const int r = corner[0] >> 3;
  const int g = corner[1] >> 3;
  const int b = corner[2] >> 3;
  if (!used[(r << 10) | (g << 5) | b]) return;
  // Nearest first: try every step up to `reach` levels away, smallest total change first.
  for (int reach = 1; reach <= 31; ++reach) {
    for (int dr = -reach; dr <= reach; ++dr) {
      for (int dg = -reach; dg <= reach; ++dg) {
        for (int db = -reach; db <= reach; ++db) {
          // Smaller totals were tried in earlier rounds. If nothing is free within 31 steps, the
          // corner stays as it was.
          if (std::abs(dr) + std::abs(dg) + std::abs(db) != reach) continue;
          const int nr = r + dr, ng = g + dg, nb = b + db;
          if (nr < 0 || ng < 0 || nb < 0 || nr > 31 || ng > 31 || nb > 31) continue;
          if (used[(nr << 10) | (ng << 5) | nb]) continue;
          corner[0] = Widen5(nr);
          // Doubling turns the 5-bit green into a 6-bit level whose top five bits are still ng, so
          // the pixel lands on the key just tested.
          corner[1] = Widen6(ng << 1);
          corner[2] = Widen5(nb);
          return;
        }
      }
    }
  }
}

}  // namespace pelmora::walls
