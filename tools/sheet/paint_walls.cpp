// The tiled back-wall strips, the menu backdrop tile and the field frame. Everything here is
// repeated on screen, so each pattern's period divides the size it is tiled at: the strips
// repeat every 16 rows, the tile every 40 pixels, the side walls every 32 rows.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "tools/sheet/painters.h"

namespace pelmora::sheet {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr Rgb kWhite{255, 255, 255};

// A small integer hash, so "random" details are the same on every build.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  return h ^ (h >> 15);
}

double Wave(double v) {
  return 0.5 + 0.5 * std::sin(2 * kPi * v);
}

// The value 0..1 of pattern `style` at (x, y); y is taken modulo 16 by the caller.
double StripValue(const std::string& style, int x, int y, int seed) {
  if (style == "bricks") {
    // 24x8 bricks, every other row shifted by half a brick.
    const int row = y / 8;
    const int bx = (x + (row % 2) * 12) % 24;
    const int by = y % 8;
    if (by == 7 || bx == 23) return 0.0;  // mortar
    double v = 0.55 + 0.1 * ((Hash((x + (row % 2) * 12) / 24, row, seed) % 5) / 4.0);
    if (by == 0) v += 0.25;
    if (bx == 0) v += 0.12;
    if (by == 6) v -= 0.15;
    return v;
  }
  if (style == "stripes") {
    const int d = (x + y) % 16;
    if (d == 0) return 0.9;
    if (d < 7) return 0.55;
    if (d == 7) return 0.25;
    return 0.12;
  }
  if (style == "studs") {
    // Raised four-sided studs, 16x16, lit from the top left: the top face brightest.
    const double lx = (x % 16) + 0.5 - 8.0, ly = (y % 16) + 0.5 - 8.0;
    if (std::abs(std::abs(lx) - std::abs(ly)) < 0.6) return 0.62;  // the ridges
    if (std::abs(ly) > std::abs(lx)) return ly < 0 ? 0.82 : 0.12;
    return lx < 0 ? 0.5 : 0.28;
  }
  if (style == "scales") {
    // Rows of half discs 16 wide and 8 tall, the next row shifted by 8.
    double best = 0;
    for (int row = -1; row <= 2; ++row) {
      const double cy = row * 8.0;
      const double shift = (row % 2 != 0) ? 8.0 : 0.0;
      const double cx = std::floor((x - shift) / 16.0) * 16.0 + 8.0 + shift;
      const double d = std::hypot(x + 0.5 - cx, (y + 0.5 - cy) * 1.0);
      if (d < 8.0 && y + 0.5 >= cy) best = d > 6.8 ? 0.95 : 0.3 + 0.4 * (1 - (y + 0.5 - cy) / 8.0);
    }
    return best;
  }
  if (style == "circuit") {
    double v = 0.15;
    if (x % 16 == 8 || y % 16 == 8) v = 0.45;
    if ((x % 16 == 8 && y % 16 == 8)) v = 1.0;
    if (std::abs(x % 16 - 8) <= 1 && std::abs(y % 16 - 8) <= 1 && v < 1.0) v = 0.7;
    // Short traces between some nodes.
    if (Hash(x / 16, 0, seed) % 3 == 0 && y % 16 == 3) v = 0.4;
    return v;
  }
  if (style == "waves") {
    const double shift = 2.5 * std::sin(2 * kPi * x / 48.0);
    const double v = Wave((y + shift) / 16.0);
    return std::floor(v * 4.0) / 4.0 * 0.8 + 0.1;
  }
  if (style == "stars") {
    const uint32_t h = Hash(x, y % 16, seed);
    if (h % 97 == 0) return 1.0;
    if (h % 41 == 0) return 0.55;
    return 0.05 + 0.1 * Wave(x / 96.0);
  }
  if (style == "plasma") {
    const double v = Wave(x / 64.0 + y / 16.0) + Wave(x / 96.0) + Wave(y / 16.0 - x / 32.0);
    return v / 3.0;
  }
  throw SourceError("look.txt: unknown wall style '" + style + "'");
}

}  // namespace

void PaintWallStrips(Image& sheet, const Look& look) {
  for (int n = 0; n < 8; ++n) {
    RegionView v = View(sheet, Use::WallStrip, n);
    const std::string name = "wall" + std::to_string(n);
    const std::string& style = look.Text(name + ".style");
    const std::vector<Rgb>& ramp = look.Ramp(name);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 192; ++x) {
        const double t = std::clamp(StripValue(style, x, y, n), 0.0, 1.0);
        v.Set(x, y, RampAt(ramp, static_cast<int>(std::lround(t * 255)), 256));
      }
  }
}

void PaintBackdropTile(Image& sheet, const Look& look) {
  RegionView v = View(sheet, Use::BackdropTile, 0);
  const std::vector<Rgb>& ramp = look.Ramp("backdrop");
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      // A bevelled square with an embossed diamond in its middle, lit from the top left.
      double t = 0.42 - 0.12 * (x + y) / 78.0;
      if (x == 0 || y == 0) t = 0.75;
      if (x == 39 || y == 39) t = 0.08;
      if ((x == 1 || y == 1) && x < 39 && y < 39) t = 0.58;
      const double d = std::abs(x - 19.5) + std::abs(y - 19.5);
      if (d > 10 && d < 12) t = (x + y < 39) ? 0.62 : 0.16;
      if (d < 3) t = 0.6;
      v.Set(x, y, RampAt(ramp, static_cast<int>(std::lround(t * 255)), 256));
    }
}

void PaintFieldFrame(Image& sheet, const Look& look) {
  const std::vector<Rgb>& ramp = look.Ramp("frame");
  // The cross-section of the frame bar, outside to inside, as positions on the ramp.
  static const double kProfile[8] = {0.15, 0.55, 0.85, 1.0, 0.7, 0.5, 0.32, 0.1};
  auto shade = [&](double t) { return RampAt(ramp, static_cast<int>(std::lround(t * 255)), 256); };
  // A joint every 32 pixels along the bar: a bright ridge and a dark groove.
  auto along = [&](double t, int pos) {
    const int j = pos % 32;
    if (j == 0) return std::min(1.0, t + 0.3);
    if (j == 1) return t * 0.45;
    return t;
  };
  for (int side : {0, 2}) {
    RegionView v = View(sheet, Use::FrameSide, side);
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 8; ++x) v.Set(x, y, shade(along(kProfile[x], y)));
  }
  RegionView top = View(sheet, Use::FrameTop, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 192; ++x) top.Set(x, y, shade(along(kProfile[y], x + 16)));
  // Corners: a bolted plate where the top bar meets a side bar.
  for (int c = 0; c < 2; ++c) {
    RegionView v = View(sheet, Use::FrameCorner, c);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        double t = 0.55;
        if (x == 0 || y == 0) t = 0.95;
        if (x == 7 || y == 7) t = 0.12;
        if ((x == 1 || y == 1) && x < 7 && y < 7) t = 0.75;
        v.Set(x, y, shade(t));
      }
    v.Set(3, 3, Mix(shade(1.0), kWhite, 0.5));
    v.Set(4, 3, shade(0.85));
    v.Set(3, 4, shade(0.85));
    v.Set(4, 4, shade(0.2));
  }
}

}  // namespace pelmora::sheet
