/*
 * Colour arithmetic, seeded noise and ramps for painting walls, with channels as doubles where 1.0
 * is full. Mix, Scale and Add do not clamp, so values may leave 0..1 between steps. The noise
 * keeps no state: Fbm layers ValueNoise, which smooths Hash01 values, so equal arguments give
 * equal results.
 */
#include "tools/walls/canvas.h"

#include <algorithm>
#include <cmath>

namespace pelmora::walls {

Rgb Mix(const Rgb& a, const Rgb& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb Scale(const Rgb& c, double k) {
  return {c.r * k, c.g * k, c.b * k};
}

Rgb Add(const Rgb& a, const Rgb& b) {
  return {a.r + b.r, a.g + b.g, a.b + b.b};
}

Rgb Hex(int r, int g, int b) {
  return {r / 255.0, g / 255.0, b / 255.0};
}

void Canvas::Blend(int x, int y, const Rgb& c, double w) {
  // Pixels outside the canvas are dropped, so callers may draw over its edges.
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
  Rgb& p = At(x, y);
  p = Mix(p, c, Clamp01(w));
}

double Hash01(int x, int y, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B1u;
  h ^= static_cast<uint32_t>(x) * 0x85EBCA77u;
  h = (h ^ (h >> 15)) * 0x2C1B3C6Du;
  h ^= static_cast<uint32_t>(y) * 0xC2B2AE3Du;
  h = (h ^ (h >> 13)) * 0x297A2D39u;
  h ^= h >> 16;
  // The top 24 bits over 2^24 give a value in [0, 1).
  return static_cast<double>(h >> 8) / 16777216.0;
}

double ValueNoise(double x, double y, uint32_t seed) {
  // Floor, not a plain cast, keeps cells continuous below zero: x = -0.25 lies in cell -1 at 0.75.
  const double fx = std::floor(x);
  const double fy = std::floor(y);
  const int ix = static_cast<int>(fx);
  const int iy = static_cast<int>(fy);
  const double tx = x - fx;
  const double ty = y - fy;
  const double sx = tx * tx * (3.0 - 2.0 * tx);
  const double sy = ty * ty * (3.0 - 2.0 * ty);
  const double a = Hash01(ix, iy, seed);
  const double b = Hash01(ix + 1, iy, seed);
  const double c = Hash01(ix, iy + 1, seed);
  const double d = Hash01(ix + 1, iy + 1, seed);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

double Fbm(double x, double y, uint32_t seed, int octaves) {
  double sum = 0.0;
  double weight = 0.5;
  double total = 0.0;
  for (int i = 0; i < octaves; ++i) {
    sum += weight * ValueNoise(x, y, seed + 101u * static_cast<uint32_t>(i));
    total += weight;
    x *= 2.0;
    y *= 2.0;
    weight *= 0.5;
  }
  // Dividing by the weights used keeps the range at [0, 1); octaves must be at least 1.
  return sum / total;
}

Rgb Palette::At(double t) const {
  if (stops_.size() == 1) return stops_[0];
  t = Clamp01(t) * static_cast<double>(stops_.size() - 1);
  // The cap lets t = 1 reach the last stop: with three stops, t becomes 2, i stays 1 and the blend
  // is 1.
  const size_t i = std::min(static_cast<size_t>(t), stops_.size() - 2);
  return Mix(stops_[i], stops_[i + 1], t - static_cast<double>(i));
}

double Clamp01(double v) {
  return std::clamp(v, 0.0, 1.0);
}

// The edges must differ; e0 above e1 gives a falling curve.
double SmoothStep(double e0, double e1, double x) {
  const double t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3.0 - 2.0 * t);
}

}  // namespace pelmora::walls
