// Drawing helpers for the back-wall pictures: a float RGB canvas, value noise and palettes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace pelmora::walls {

constexpr int kWidth = 192;
constexpr int kHeight = 224;

struct Rgb {
  double r = 0.0, g = 0.0, b = 0.0;  // 0..1
};

Rgb Mix(const Rgb& a, const Rgb& b, double t);
Rgb Scale(const Rgb& c, double k);
Rgb Add(const Rgb& a, const Rgb& b);
// A colour from 0..255 components, as palettes are written.
Rgb Hex(int r, int g, int b);

class Canvas {
 public:
  Canvas() : pixels_(static_cast<size_t>(kWidth) * kHeight) {}
  Rgb& At(int x, int y) { return pixels_[static_cast<size_t>(y) * kWidth + x]; }
  const Rgb& At(int x, int y) const { return pixels_[static_cast<size_t>(y) * kWidth + x]; }
  // Adds `c` weighted by `w` (0..1) at (x, y), ignoring points off the canvas.
  void Blend(int x, int y, const Rgb& c, double w);

 private:
  std::vector<Rgb> pixels_;
};

// Smooth value noise on a lattice of `cell` pixels, 0..1, deterministic for a seed.
double ValueNoise(double x, double y, uint32_t seed);
// Fractal sum of value noise (octaves halving in size and weight), 0..1.
double Fbm(double x, double y, uint32_t seed, int octaves);
// A hash of a lattice point, 0..1.
double Hash01(int x, int y, uint32_t seed);

// A colour ramp through evenly spaced stops.
class Palette {
 public:
  Palette(std::initializer_list<Rgb> stops) : stops_(stops) {}
  Rgb At(double t) const;

 private:
  std::vector<Rgb> stops_;
};

double Clamp01(double v);
double SmoothStep(double e0, double e1, double x);

}  // namespace pelmora::walls
