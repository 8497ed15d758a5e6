// The canvas draws under one lock what the display layer's copies and DrawSprite draw one
// call at a time: the same pixels, clipping and refusals included.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/screen/game_screen_copies.h"
#include "tests/game_screen/painted_rig.h"

namespace pelmora {
namespace {

using testing::PaintedRig;

// Draws the same copies and sprites into two separate rigs, one through the call-at-a-time
// functions and one through screen::Canvas, then compares the two work surfaces pixel by pixel.
// Both rigs must start from the same scrambled contents, and the canvas must be done with its
// surface before the pixels are read back. The last test takes away one surface at a time and
// checks that drawing through the canvas still runs to its end.
std::vector<uint16_t> Pixels(display::TVexaGenSurface& s) {
  std::vector<uint16_t> out;
  for (int32_t y = 0; y < s.Height(); ++y) {
    for (int32_t x = 0; x < s.Width(); ++x) out.push_back(static_cast<uint16_t>(s.GetPixel(x, y)));
  }
  return out;
}

// A sheet of noise with key-coloured pixels strewn in it, and a screen of other noise.
void Scramble(PaintedRig& rig) {
  // The seed restarts at 7 on each call, so two rigs scrambled separately hold identical noise;
  // without that the comparisons would fail before anything was drawn.
  uint32_t seed = 7;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<uint16_t>(seed >> 16);
  };
  for (int32_t y = 0; y < 240; ++y) {
    for (int32_t x = 0; x < 320; ++x) {
      const uint16_t v = next();
      // Roughly one pixel in five becomes 0, the key colour, so keyed and opaque copies of the
      // same rectangle give different pictures.
      rig.Set(rig.sheet, x, y, v % 5 == 0 ? 0 : v);
      rig.Set(rig.work, x, y, next());
    }
  }
}

struct CopyCase {
  const char* what;
  int32_t x, y;
  video::Rect src;
};

// Rectangles are left, top, right, bottom, with right and bottom exclusive: {5, 104, 10, 112} is 5
// wide and 8 high.
const CopyCase kCopies[] = {
    {"inside", 37, 51, {128, 0, 144, 8}},
    {"wide, odd width", 3, 200, {0, 64, 41, 72}},
    {"4 wide", 30, 30, {0, 64, 4, 72}},
    {"5 wide", 31, 30, {5, 104, 10, 112}},
    {"7 wide", 33, 29, {17, 3, 24, 11}},
    {"off the left and top", -5, -3, {160, 16, 176, 32}},
    {"off the right and bottom", 312, 236, {160, 16, 176, 32}},
    {"wholly off", 400, 10, {0, 0, 8, 8}},
    {"wholly off above", 10, -20, {0, 0, 8, 8}},
    {"source reversed", 20, 20, {144, 8, 128, 0}},
    {"source off the sheet", 20, 20, {310, 0, 330, 8}},
    {"empty source", 20, 20, {50, 50, 50, 60}},
    {"the whole sheet", 0, 0, {0, 0, 320, 240}},
};

class CanvasCopies : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CanvasCopies, SameAsTheDisplayLayer) {
  const CopyCase& c = GetParam();
  for (const bool keyed : {false, true}) {
    for (const bool clipped : {false, true}) {
      PaintedRig viaLayer, viaCanvas;
      for (PaintedRig* rig : {&viaLayer, &viaCanvas}) {
        Scramble(*rig);
        // This cuts into the edge cases further: the 16x16 copy at (-5, -3) covers x up to 10 and
        // y up to 12, so just the pixel (10, 12) lies inside the rectangle.
        if (clipped) rig->work.SetClipRect({10, 12, 300, 230});
      }
      if (keyed) {
        screen::KeyedCopy(viaLayer.kit, c.x, c.y, c.src);
      } else {
        screen::OpaqueCopy(viaLayer.kit, viaLayer.kit.SpriteSheet, c.x, c.y, c.src);
      }
      {
        // The inner block ends the canvas before Pixels reads the work surface.
        screen::Canvas canvas(viaCanvas.kit);
        if (keyed) {
          canvas.Keyed(c.x, c.y, c.src);
        } else {
          canvas.Opaque(c.x, c.y, c.src);
        }
      }
      EXPECT_TRUE(Pixels(viaLayer.work) == Pixels(viaCanvas.work))
          << c.what << (keyed ? ", keyed" : ", opaque") << (clipped ? ", clip rectangle" : "");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rectangles, CanvasCopies, ::testing::ValuesIn(kCopies));

struct SpriteCase {
  int32_t effect;
  uint8_t alpha, mode;
  bool visible, useAlpha;
};

// Sprites of every kind, one after another under one lock, against DrawSprite's calls.
TEST(CanvasSprites, SameAsDrawSprite) {
  const SpriteCase kSprites[] = {
      {draw::kVisualEffectBlend, 200, draw::kModeAdd, true, true},
      {draw::kVisualEffectBlend, 128, draw::kModeAverage, true, false},
      {draw::kVisualEffectBlend, 128, draw::kModeAdd, true, false},
      {draw::kVisualEffectBlend, 255, draw::kModeAdd, true, true},
      {draw::kVisualEffectBlend, 63, draw::kModeAdd, false, true},
      {draw::kVisualEffectNormal, 100, draw::kModeAdd, true, true},
      {draw::kVisualEffectNone, 100, draw::kModeAverage, true, false},
  };
  PaintedRig viaSprite, viaCanvas;
  Scramble(viaSprite);
  Scramble(viaCanvas);
  // This canvas stays open through both loops while DrawSprite works on the other rig, so the two
  // never compete for a surface.
  screen::Canvas canvas(viaCanvas.kit);
  int32_t n = 0;
  for (const SpriteCase& s : kSprites) {
    for (const CopyCase& c : kCopies) {
      // Each sprite partly over the one before, so the order shows.
      const int32_t x = c.x + n % 7, y = c.y + n % 5;
      // Strength comes before effect here, the reverse of their order in SpriteCase; both are
      // integers, so a swap would still compile.
      draw::DrawSprite(viaSprite.kit, x, y, s.alpha, s.effect, c.src, s.mode, s.visible,
                       s.useAlpha);
      canvas.Sprite(x, y, s.alpha, s.effect, c.src, s.mode, s.visible, s.useAlpha);
      // Runs on across both loops, so the offsets differ between rounds: the whole sheet is the
      // 13th case, first drawn with n 12 at (5, 2), next with n 25 at (4, 0).
      ++n;
    }
  }
  canvas.BlendFill({5, 5, 100, 60}, 0, draw::kModeAverage);
  viaSprite.blender.BlendFill(viaSprite.work, {5, 5, 100, 60}, 0, draw::kModeAverage);
  canvas.BlendBlt(-3, 150, {0, 0, 64, 48}, draw::kModeAdd);
  viaSprite.blender.BlendBlt(viaSprite.work, -3, 150, viaSprite.sheet, {0, 0, 64, 48},
                             draw::kModeAdd);
  // The canvas is still in scope here, so it has to be released by hand before the pixels are
  // read.
  canvas.Release();
  EXPECT_TRUE(Pixels(viaSprite.work) == Pixels(viaCanvas.work));
}

// Lost surfaces are not locked (a refused lock ends the program) and take no drawing.
TEST(CanvasSprites, LostSurfacesAreLeftAlone) {
  for (const bool loseSheet : {true, false}) {
    PaintedRig rig;
    Scramble(rig);
    const std::vector<uint16_t> before = Pixels(rig.work);
    if (loseSheet) {
      rig.Lose(rig.sheet);
    } else {
      rig.Lose(rig.work);
    }
    {
      screen::Canvas canvas(rig.kit);
      canvas.Keyed(10, 10, {0, 0, 32, 32});
      canvas.Opaque(50, 10, {0, 0, 32, 32});
      canvas.Sprite(90, 10, 100, draw::kVisualEffectBlend, {0, 0, 32, 32}, draw::kModeAdd, true,
                    true);
      canvas.BlendFill({0, 0, 320, 240}, 0, draw::kModeAverage);
    }
    // With the work surface lost there are no pixels to compare; that round passes by getting
    // through the calls.
    if (loseSheet) {
      EXPECT_TRUE(Pixels(rig.work) == before);
    }
  }
}

}  // namespace
}  // namespace pelmora
