#include "tools/walls/wall_designs.h"

#include <algorithm>
#include <cmath>

namespace pelmora::walls {

namespace {

constexpr double kPi = 3.14159265358979323846;

template <typename F>
Canvas Paint(F colour_at) {
  Canvas c;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x)
      c.At(x, y) = colour_at(static_cast<double>(x), static_cast<double>(y));
  }
  return c;
}

// Darkens towards the edges a little, which keeps the middle of the field in focus.
Rgb Vignette(const Rgb& c, double x, double y, double strength) {
  const double dx = (x - kWidth / 2.0) / (kWidth / 2.0);
  const double dy = (y - kHeight / 2.0) / (kHeight / 2.0);
  return Scale(c, 1.0 - strength * std::min(1.0, 0.5 * (dx * dx + dy * dy)));
}

// A soft round speck of light: stars, embers.
void Speck(Canvas& c, double cx, double cy, const Rgb& colour, double strength, double radius) {
  const int r = static_cast<int>(std::ceil(radius * 2.0));
  for (int y = -r; y <= r; ++y) {
    for (int x = -r; x <= r; ++x) {
      const int px = static_cast<int>(std::floor(cx)) + x;
      const int py = static_cast<int>(std::floor(cy)) + y;
      const double d2 = (px + 0.5 - cx) * (px + 0.5 - cx) + (py + 0.5 - cy) * (py + 0.5 - cy);
      c.Blend(px, py, colour, strength * std::exp(-d2 / (radius * radius)));
    }
  }
}

// 1. Midnight clouds: slow value-noise clouds in navy and indigo.
Canvas MidnightClouds() {
  const Palette sky{Hex(6, 8, 26), Hex(16, 20, 52), Hex(34, 40, 82), Hex(52, 58, 100)};
  return Paint([&](double x, double y) {
    const double warp = Fbm(x / 90.0, y / 90.0, 11, 3);
    const double n = Fbm(x / 56.0 + warp * 1.5, y / 40.0, 12, 5);
    const double t = SmoothStep(0.25, 0.8, n) * (0.75 + 0.25 * y / kHeight);
    return Vignette(sky.At(t), x, y, 0.25);
  });
}

// 2. Night sky: a deep gradient, a trace of nebula and a few dim stars.
Canvas Starfield() {
  const Palette sky{Hex(3, 4, 14), Hex(6, 8, 24), Hex(12, 12, 34)};
  const Rgb nebula = Hex(46, 24, 60);
  Canvas c = Paint([&](double x, double y) {
    const double n = SmoothStep(0.5, 0.85, Fbm(x / 70.0, y / 50.0, 21, 5));
    return Mix(sky.At(y / kHeight), nebula, 0.5 * n);
  });
  for (int i = 0; i < 70; ++i) {
    const double x = Hash01(i, 0, 22) * kWidth;
    const double y = Hash01(i, 1, 22) * kHeight;
    const double bright = 0.18 + 0.3 * Hash01(i, 2, 22) * Hash01(i, 3, 22);
    const Rgb tint = Mix(Hex(170, 180, 230), Hex(230, 210, 170), Hash01(i, 4, 22));
    Speck(c, x, y, tint, bright, i % 9 == 0 ? 0.9 : 0.45);
  }
  return c;
}

// 3. Sea: gentle waves rolling across in dark teal.
Canvas GentleWaves() {
  const Palette sea{Hex(4, 18, 28), Hex(8, 32, 44), Hex(18, 50, 62)};
  return Paint([&](double x, double y) {
    const double wobble = 3.0 * std::sin(2.0 * kPi * x / 110.0 + y * 0.045);
    const double wave = 0.5 + 0.5 * std::sin(2.0 * kPi * y / 26.0 + wobble);
    const double shimmer = Fbm(x / 30.0, y / 12.0, 31, 3);
    const double t = 0.15 + 0.5 * wave * wave * shimmer + 0.35 * y / kHeight;
    return sea.At(t);
  });
}

// 4. Aurora: soft green-to-violet curtains over a dark northern sky.
Canvas Aurora() {
  const Rgb sky_top = Hex(4, 6, 16);
  const Rgb sky_low = Hex(8, 16, 24);
  const Rgb green = Hex(40, 130, 96);
  const Rgb violet = Hex(80, 46, 120);
  Canvas c = Paint([&](double x, double y) {
    Rgb c = Mix(sky_top, sky_low, y / kHeight);
    for (int band = 0; band < 2; ++band) {
      const double base = band == 0 ? 70.0 : 120.0;
      const double centre = base + 22.0 * std::sin(x / (34.0 + 10 * band) + band * 2.0) +
                            30.0 * (Fbm(x / 60.0, band * 7.0, 41, 3) - 0.5);
      const double d = y - centre;
      // Sharp lower edge, long fading rays above it.
      const double shape = d > 0 ? std::exp(-(d * d) / 60.0) : std::exp(d / 38.0);
      const double rays = 0.55 + 0.45 * Fbm(x / 3.5, y / 90.0, 42 + band, 3);
      const double k = (band == 0 ? 0.42 : 0.28) * shape * rays;
      const Rgb hue = Mix(green, violet, Clamp01(-d / 60.0));
      c = Mix(c, hue, k);
    }
    return c;
  });
  // A few faint stars, mostly in the dark sky low down.
  for (int i = 0; i < 30; ++i) {
    const double x = Hash01(i, 0, 43) * kWidth;
    const double y = kHeight * (1.0 - std::pow(Hash01(i, 1, 43), 2.0));
    Speck(c, x, y, Hex(190, 200, 230), 0.15 + 0.2 * Hash01(i, 2, 43), 0.45);
  }
  return c;
}

// 5. Basketwork: strands woven over and under, in muted browns.
Canvas Woven() {
  const Rgb dark = Hex(22, 16, 12);
  const Rgb light = Hex(60, 46, 32);
  constexpr int kCell = 12;
  return Paint([&](double x, double y) {
    const int cx = static_cast<int>(x) / kCell;
    const int cy = static_cast<int>(y) / kCell;
    const double fx = (static_cast<int>(x) % kCell + 0.5) / kCell;
    const double fy = (static_cast<int>(y) % kCell + 0.5) / kCell;
    const bool horizontal = ((cx + cy) & 1) == 0;
    // Rounded strand across its width, darker where it dives under its neighbour.
    const double across = horizontal ? fy : fx;
    const double along = horizontal ? fx : fy;
    const double round = std::sin(kPi * across);
    const double dive = 0.75 + 0.25 * std::sin(kPi * along);
    const double grain =
        0.9 + 0.1 * ValueNoise(horizontal ? x / 6 : x / 1.5, horizontal ? y / 1.5 : y / 6, 51);
    return Mix(dark, light, round * dive * grain * 0.85);
  });
}

// 6. Slate: diamond tiles of slightly different greys with soft grout.
Canvas SlateTiles() {
  const Rgb slate = Hex(34, 38, 48);
  const Rgb grout = Hex(16, 18, 24);
  constexpr double kSize = 24.0;
  return Paint([&](double x, double y) {
    // Rotate by 45 degrees so the squares stand on their corners.
    const double u = (x + y) / kSize;
    const double v = (x - y) / kSize + 100.0;
    const int iu = static_cast<int>(std::floor(u));
    const int iv = static_cast<int>(std::floor(v));
    const double fu = u - iu;
    const double fv = v - iv;
    const double edge = std::min({fu, 1.0 - fu, fv, 1.0 - fv}) * kSize;
    const double tint = 0.8 + 0.35 * Hash01(iu, iv, 61);
    const double bevel = 1.0 + 0.12 * (0.5 - fu);  // light from the top left
    const Rgb tile = Scale(slate, tint * bevel * (0.92 + 0.16 * Fbm(x / 9, y / 9, 62, 2)));
    return Mix(grout, tile, SmoothStep(0.4, 1.8, edge));
  });
}

// 7. Dusk: violet sky sinking into a low, dull rose glow, with long haze.
Canvas Dusk() {
  const Palette sky{Hex(12, 8, 30), Hex(32, 16, 50), Hex(60, 26, 56), Hex(82, 38, 46)};
  const Rgb haze = Hex(90, 60, 80);
  return Paint([&](double x, double y) {
    const double t = y / kHeight;
    const double n = SmoothStep(0.55, 0.85, Fbm(x / 90.0, y / 14.0, 71, 4));
    return Mix(sky.At(t * t * 0.4 + t * 0.6), haze, 0.22 * n * t);
  });
}

// 8. Forest: dark trunks standing in green mist that thickens near the ground.
Canvas ForestMist() {
  const Rgb deep = Hex(6, 16, 12);
  const Rgb mist = Hex(44, 64, 56);
  const Rgb trunk = Hex(4, 8, 6);
  Canvas c = Paint([&](double x, double y) {
    const double t = y / kHeight;
    const double fog = Fbm(x / 50.0, y / 30.0, 81, 4);
    return Mix(deep, mist, Clamp01(0.15 + 0.45 * t * t + 0.3 * (fog - 0.5)));
  });
  for (int i = 0; i < 9; ++i) {
    const double centre = Hash01(i, 0, 82) * kWidth;
    const double width = 3.0 + 9.0 * Hash01(i, 1, 82);
    const double depth = 0.25 + 0.45 * Hash01(i, 2, 82);  // far trunks are paler
    for (int y = 0; y < kHeight; ++y) {
      const double sway = 2.0 * std::sin(y / 40.0 + i);
      for (int x = 0; x < kWidth; ++x) {
        const double d = std::fabs(x - centre - sway) / (width / 2.0);
        if (d < 1.6) {
          const double fade = depth * (1.0 - 0.55 * y / kHeight);
          c.Blend(x, y, trunk, fade * (1.0 - SmoothStep(0.8, 1.6, d)));
        }
      }
    }
  }
  return c;
}

// 9. Marble: dark stone with pale veins drifting through it.
Canvas Marble() {
  const Rgb stone = Hex(30, 24, 28);
  const Rgb vein = Hex(76, 64, 68);
  return Paint([&](double x, double y) {
    const double turbulence = Fbm(x / 48.0, y / 48.0, 91, 5);
    const double v = std::sin((x + 0.6 * y) / 16.0 + 7.0 * turbulence);
    const double veins = std::pow(1.0 - std::fabs(v), 5.0);
    const double cloud = Fbm(x / 24.0, y / 24.0, 92, 3);
    return Vignette(Mix(Scale(stone, 0.85 + 0.3 * cloud), vein, 0.45 * veins), x, y, 0.2);
  });
}

// 10. Pond: rings spreading from a few drops on dark water.
Canvas Ripples() {
  const Palette water{Hex(4, 20, 26), Hex(10, 36, 44), Hex(22, 56, 64)};
  const double drops[][2] = {{52, 60}, {150, 130}, {70, 190}};
  return Paint([&](double x, double y) {
    double sum = 0.0;
    for (const auto& d : drops) {
      const double r = std::hypot(x - d[0], y - d[1]);
      sum += std::cos(r / 5.0) * std::exp(-r / 70.0);
    }
    const double t = 0.35 + 0.3 * sum + 0.15 * (Fbm(x / 40, y / 40, 101, 3) - 0.5);
    return water.At(t);
  });
}

// 11. Honeycomb: faint hexagon outlines on olive.
Canvas Honeycomb() {
  const Rgb base = Hex(22, 26, 14);
  const Rgb line = Hex(54, 60, 30);
  constexpr double kR = 12.0;  // hexagon size
  const double w = std::sqrt(3.0) * kR;
  return Paint([&](double x, double y) {
    // Nearest hexagon centre among the two offset rectangular lattices.
    double best = 1e9;
    double second = 1e9;
    for (int lattice = 0; lattice < 2; ++lattice) {
      const double ox = lattice * w / 2.0;
      const double oy = lattice * 1.5 * kR;
      const double cx = std::round((x - ox) / w) * w + ox;
      const double cy = std::round((y - oy) / (3.0 * kR)) * 3.0 * kR + oy;
      for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
          const double d = std::hypot(x - (cx + i * w), y - (cy + j * 3.0 * kR));
          if (d < best) {
            second = best;
            best = d;
          } else if (d < second) {
            second = d;
          }
        }
      }
    }
    // Near the border between two cells their centres are almost equally far.
    const double edge = (second - best) / 2.0;
    const double glow = 1.0 - SmoothStep(0.0, 1.6, edge);
    const double cell = 0.85 + 0.25 * (1.0 - best / (kR * 1.2));
    return Mix(Scale(base, cell), line, 0.7 * glow);
  });
}

// 12. Plum: a slow, muted plasma of wine and violet.
Canvas Plasma() {
  const Palette plum{Hex(22, 8, 26), Hex(54, 18, 46), Hex(32, 14, 56), Hex(68, 30, 58)};
  return Paint([&](double x, double y) {
    const double v = std::sin(x / 23.0) + std::sin(y / 31.0) + std::sin((x + y) / 37.0) +
                     std::sin(std::hypot(x - 120.0, y - 60.0) / 19.0);
    return plum.At(0.5 + v / 6.5);
  });
}

// 13. Rain: thin slanting streaks through a cold, foggy night.
Canvas Rain() {
  const Rgb top = Hex(12, 16, 24);
  const Rgb bottom = Hex(22, 28, 36);
  const Rgb streak = Hex(70, 84, 104);
  Canvas c = Paint([&](double x, double y) {
    const double fog = Fbm(x / 60.0, y / 40.0, 131, 4);
    return Scale(Mix(top, bottom, y / kHeight), 0.8 + 0.4 * fog);
  });
  for (int i = 0; i < 150; ++i) {
    const double x0 = Hash01(i, 0, 132) * (kWidth + 60);
    const double y0 = Hash01(i, 1, 132) * kHeight;
    const int length = 6 + static_cast<int>(14 * Hash01(i, 2, 132));
    const double strength = 0.15 + 0.2 * Hash01(i, 3, 132);
    for (int k = 0; k < length; ++k) {
      const double fade = std::sin(kPi * (k + 0.5) / length);
      c.Blend(static_cast<int>(x0 - k * 0.3), static_cast<int>(y0 + k), streak, strength * fade);
    }
  }
  return c;
}

// 14. Dunes: layered sand ridges under a dim evening sky.
Canvas Dunes() {
  const Rgb sky = Hex(20, 16, 26);
  const Rgb sand_dark = Hex(34, 24, 18);
  const Rgb sand_light = Hex(72, 52, 34);
  return Paint([&](double x, double y) {
    Rgb c = Mix(sky, Hex(38, 26, 32), y / 80.0 > 1 ? 1 : y / 80.0);
    // Ridges from back to front; a nearer one covers the ones behind it.
    for (int k = 0; k < 5; ++k) {
      const double crest = 60.0 + k * 36.0 + 12.0 * std::sin(x / (40.0 + 9 * k) + k * 1.7) +
                           10.0 * (Fbm(x / 50.0, k * 3.0, 141, 3) - 0.5);
      if (y < crest) continue;
      const double below = y - crest;
      const double lit = std::exp(-below / 14.0);  // the crest catches the light
      const double near = 0.6 + 0.1 * k;
      c = Scale(Mix(sand_dark, sand_light, 0.25 + 0.5 * lit), near);
      const double ripple =
          0.5 + 0.5 * std::sin((y + 0.3 * x) / 2.5 + 4.0 * Fbm(x / 20, y / 20, 142, 2));
      c = Scale(c, 0.94 + 0.08 * ripple);
    }
    return c;
  });
}

// 15. Blueprint: a faint drafting grid on deep blue.
Canvas Blueprint() {
  const Rgb paper = Hex(10, 22, 52);
  const Rgb ink = Hex(40, 70, 120);
  return Paint([&](double x, double y) {
    const int ix = static_cast<int>(x);
    const int iy = static_cast<int>(y);
    double line = 0.0;
    if (ix % 8 == 0 || iy % 8 == 0) line = 0.12;
    if (ix % 32 == 0 || iy % 32 == 0) line = 0.3;
    const double blotch = 0.9 + 0.2 * Fbm(x / 70.0, y / 70.0, 151, 3);
    return Vignette(Mix(Scale(paper, blotch), ink, line), x, y, 0.35);
  });
}

// 16. Embers: warm smoke over a dull glow, a few sparks drifting up.
Canvas Embers() {
  const Palette smoke{Hex(14, 6, 6), Hex(30, 12, 10), Hex(52, 20, 12), Hex(70, 30, 14)};
  Canvas c = Paint([&](double x, double y) {
    const double t = y / kHeight;
    const double n = Fbm(x / 45.0, y / 60.0 - 0.0, 161, 5);
    return smoke.At(Clamp01(0.15 + 0.6 * t * t + 0.4 * (n - 0.5)));
  });
  for (int i = 0; i < 36; ++i) {
    const double y = kHeight * (1.0 - std::pow(Hash01(i, 1, 162), 1.8));  // more low down
    const double x = Hash01(i, 0, 162) * kWidth;
    const double strength = 0.2 + 0.35 * Hash01(i, 2, 162);
    Speck(c, x, y, Hex(230, 120, 50), strength, i % 6 == 0 ? 0.9 : 0.5);
  }
  return c;
}

}  // namespace

const std::vector<WallDesign>& WallDesigns() {
  static const std::vector<WallDesign> designs = {
      {"midnight clouds", MidnightClouds},
      {"night sky", Starfield},
      {"sea", GentleWaves},
      {"aurora", Aurora},
      {"basketwork", Woven},
      {"slate", SlateTiles},
      {"dusk", Dusk},
      {"forest mist", ForestMist},
      {"marble", Marble},
      {"pond", Ripples},
      {"honeycomb", Honeycomb},
      {"plum", Plasma},
      {"rain", Rain},
      {"dunes", Dunes},
      {"blueprint", Blueprint},
      {"embers", Embers},
  };
  return designs;
}

}  // namespace pelmora::walls
