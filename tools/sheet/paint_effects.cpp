// The two rows of eleven 16x16 effect frames, indexed by a piece's timer: the hit spark
// where the ball struck and the burst over a block broken by overkill. Both grow outwards
// and fade; they are added onto the screen in the blend mode, so the ground is black.
#include <algorithm>
#include <cmath>

#include "tools/sheet/painters.h"

namespace pelmora::sheet {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Adds light to a pixel, keeping the brighter of what is there and what comes.
void Glow(RegionView& v, int x, int y, Rgb c, double strength) {
  if (strength <= 0) return;
  const Rgb was = v.Get(x, y);
  const Rgb add = Scale(c, std::min(1.0, strength));
  v.Set(x, y, {std::max(was.r, add.r), std::max(was.g, add.g), std::max(was.b, add.b)});
}

}  // namespace

void PaintEffects(Image& sheet, const Look& look) {
  const std::vector<Rgb>& spark = look.Ramp("spark");
  const std::vector<Rgb>& burst = look.Ramp("burst");
  // The frame's middle: (8, 8) lies on the ball's centre and on the broken block's centre.
  const double cx = 8.0, cy = 8.0;
  for (int t = 0; t < 11; ++t) {
    const double age = t / 10.0;

    RegionView s = View(sheet, Use::SparkFrame, t);
    const Rgb sc = RampAt(spark, t, 11);
    // A flash in the middle that shrinks away...
    const double core = 2.6 * (1.0 - age * 1.4);
    // ...and eight sparks flying outwards, the diagonal ones a little slower.
    const double reach = 1.5 + 0.62 * t;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
        const double d = std::hypot(dx, dy);
        if (core > 0 && d < core) Glow(s, x, y, RampAt(spark, 0, 11), 1.2 - d / (core + 0.5));
        for (int i = 0; i < 8; ++i) {
          const double a = i * kPi / 4;
          const double r = (i % 2) ? reach * 0.72 : reach;
          const double px = std::cos(a) * r, py = std::sin(a) * r;
          const double tx = std::cos(a) * (r - 1.6), ty = std::sin(a) * (r - 1.6);
          const double head = std::hypot(dx - px, dy - py);
          const double tail = std::hypot(dx - tx, dy - ty);
          if (head < 0.75)
            Glow(s, x, y, sc, 1.0);
          else if (tail < 0.7 && t < 9)
            Glow(s, x, y, Scale(sc, 0.75), 1.0);
        }
      }

    RegionView b = View(sheet, Use::BurstFrame, t);
    const Rgb bc = RampAt(burst, t, 11);
    const double ring = 1.2 + 0.58 * t;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
        const double d = std::hypot(dx, dy);
        const double off = std::abs(d - ring);
        if (off < 0.6)
          Glow(b, x, y, bc, 1.0);
        else if (off < 1.15)
          Glow(b, x, y, bc, 0.55);
        // A fainter inner ring that trails the first one.
        const double inner = std::abs(d - ring * 0.6);
        if (t >= 2 && inner < 0.5) Glow(b, x, y, RampAt(burst, std::min(10, t + 2), 11), 0.6);
        // A cross flare for the first frames.
        if (t < 4 && (std::abs(dx) < 0.6 || std::abs(dy) < 0.6) && d < 7 - t)
          Glow(b, x, y, RampAt(burst, 0, 11), 1.0 - d / (8.0 - t));
      }
  }
}

}  // namespace pelmora::sheet
