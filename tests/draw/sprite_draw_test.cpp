// DrawSprite's choice between a keyed copy, an alpha blend and a plain blend; the shadow box;
// the rectangle tables.
#include <gtest/gtest.h>

#include "draw/draw_kit.h"
#include "tests/draw/draw_rig.h"

namespace pelmora::draw {
namespace {

using testing::DrawRig;

// Four columns by two rows, as right and bottom are exclusive.
constexpr video::Rect kSprite{200, 100, 204, 102};  // a free corner of the rig's sheet
constexpr uint16_t kInk = 0x4208;                   // r 8, g 16, b 8
constexpr uint16_t kScreen = 0x2105;                // r 4, g 8, b 5

// wantInk is expected where the sprite has ink, wantKeyPixel where it has its key-coloured pixel;
// the second tells a keyed copy from a blend.
struct SpriteCase {
  const char* what;
  uint8_t alpha;
  int32_t effect;
  uint8_t mode;
  bool visible, useAlpha;
  uint16_t wantInk, wantKeyPixel;
};

class DrawSpriteModes : public ::testing::TestWithParam<SpriteCase> {};

TEST_P(DrawSpriteModes, ChoosesCopyOrBlend) {
  const SpriteCase& c = GetParam();
  DrawRig rig;
  rig.Paint(kSprite, kInk);  // key pixel at (201, 101)
  rig.work.Fill({0, 0, 320, 240}, kScreen);
  // Drawn at x = -1, the sprite loses its first column at the screen's left edge. This also checks
  // that clipping moves the source along with the target.
  DrawSprite(rig.kit, -1, 10, c.alpha, c.effect, kSprite, c.mode, c.visible, c.useAlpha);
  // Column 0 of the screen shows sprite column 1, which holds the key pixel in its row 1.
  EXPECT_EQ(rig.work.GetPixel(0, 10), c.wantInk) << c.what;
  EXPECT_EQ(rig.work.GetPixel(0, 11), c.wantKeyPixel) << c.what;
  // The sprite has two rows, 10 and 11, so row 12 must keep the screen's colour.
  EXPECT_EQ(rig.work.GetPixel(0, 12), kScreen) << c.what;
}

// Per channel: r 4 + 8 = 12, g 8 + 16 = 24, b 4 + 8 = 12, where the screen's blue 5 has lost its
// lowest bit.
constexpr uint16_t kAdded = 0x630C;      // screen + ink
// r 4 + 2, g 8 + 4, b 4 + 2 gives (6, 12, 6). The average gives r 12 / 2, g 24 / 2, b 13 / 2
// rounded down, the same colour.
constexpr uint16_t kQuarter = 0x3186;    // screen + ink / 4, and also (screen + ink) / 2
constexpr uint16_t kAddMasked = 0x2104;  // screen + black: the lowest blue bit goes
// (4, 8, 5) halved and rounded down is (2, 4, 2).
constexpr uint16_t kHalved = 0x1082;     // (screen + black) / 2

// Blends take no notice of the key, so the key pixel takes part as black: adding it merely drops
// the low blue bit, averaging it darkens the screen to half. Without useAlpha the strength 64 has
// no effect, and the full ink is added in mode 2 or averaged in mode 4.
INSTANTIATE_TEST_SUITE_P(
    AllPaths, DrawSpriteModes,
    ::testing::Values(
        SpriteCase{"opaque alpha copies with the key", 255, 0, 2, true, true, kInk, kScreen},
        SpriteCase{"Normal copies", 64, 1, 2, true, true, kInk, kScreen},
        SpriteCase{"None copies", 64, 2, 4, true, false, kInk, kScreen},
        SpriteCase{"opaque without alpha copies", 255, 0, 4, true, false, kInk, kScreen},
        SpriteCase{"Blend with alpha adds a quarter, key pixel too", 64, 0, 2, true, true, kQuarter,
                   kAddMasked},
        SpriteCase{"Blend without alpha adds", 64, 0, 2, true, false, kAdded, kAddMasked},
        SpriteCase{"Blend without alpha averages in mode 4", 64, 0, 4, true, false, kQuarter,
                   kHalved},
        SpriteCase{"invisible", 255, 1, 2, false, true, kScreen, kScreen},
        SpriteCase{"invisible blend", 64, 0, 2, false, false, kScreen, kScreen}));

struct ShadowCase {
  const char* what;
  bool shadow;
  int32_t visualEffect;
  uint16_t want;
};

class DrawShadowBoxCases : public ::testing::TestWithParam<ShadowCase> {};

TEST_P(DrawShadowBoxCases, DarkensTheCells) {
  const ShadowCase& c = GetParam();
  DrawRig rig;
  // White makes each outcome distinct: halved it is 0x7BEF (31 / 2 = 15, 63 / 2 = 31), solid black
  // is 0, and untouched it stays 0xFFFF.
  rig.work.Fill({0, 0, 320, 240}, 0xFFFF);
  rig.kit.Shadow = c.shadow;
  rig.kit.VisualEffect = c.visualEffect;
  DrawShadowBox(rig.kit, 1, 2, 3, 4);  // pixels (8, 16)-(24, 32)
  // The first and last pixel of the box and one inside it.
  for (const auto& [x, y] : {std::pair{8, 16}, {23, 31}, {15, 20}}) {
    EXPECT_EQ(rig.work.GetPixel(x, y), c.want) << c.what << " at " << x << "," << y;
  }
  // One pixel just outside each side; columns 24 and row 32 show that cells 3 and 4 are exclusive
  // ends.
  for (const auto& [x, y] : {std::pair{7, 16}, {24, 16}, {8, 15}, {8, 32}}) {
    EXPECT_EQ(rig.work.GetPixel(x, y), 0xFFFFu) << c.what << " at " << x << "," << y;
  }
}

// With shadows on, the effect picks halving, solid black or nothing for a value such as 3. With
// shadows off, neither Blend nor Normal draws.
INSTANTIATE_TEST_SUITE_P(
    Settings, DrawShadowBoxCases,
    ::testing::Values(ShadowCase{"Blend halves", true, kVisualEffectBlend, 0x7BEF},
                      ShadowCase{"Normal is solid black", true, kVisualEffectNormal, 0x0000},
                      ShadowCase{"None is solid black", true, kVisualEffectNone, 0x0000},
                      ShadowCase{"other values draw nothing", true, 3, 0xFFFF},
                      ShadowCase{"shadows off, Blend", false, kVisualEffectBlend, 0xFFFF},
                      ShadowCase{"shadows off, Normal", false, kVisualEffectNormal, 0xFFFF}));

TEST(SpriteRects, EveryEntryLiesOnTheSheetWithItsCellSize) {
  const SpriteRects r = BuildSpriteRects();
  // A generic lambda, because the tables have different lengths and so different types.
  auto check = [](const auto& table, int32_t w, int32_t h, const char* name) {
    for (const video::Rect& e : table) {
      EXPECT_EQ(e.right - e.left, w) << name;
      EXPECT_EQ(e.bottom - e.top, h) << name;
      EXPECT_TRUE(e.left >= 0 && e.top >= 0 && e.right <= kSheetWidth && e.bottom <= kSheetHeight)
          << name << " " << e.left << "," << e.top;
    }
  };
  check(r.FontRects, 8, 8, "font");
  check(r.BigDigitRects, 8, 16, "big digits");
  check(r.SmallDigitRects, 4, 8, "small digits");
  // The block table has two levels, so its inner tables are checked one at a time.
  for (const auto& kind : r.BlockRects) check(kind, 16, 8, "blocks");
  check(r.BallRects, 4, 4, "balls");
  check(r.BarRects, 8, 4, "bar");
  check(r.TechIconRects, 16, 16, "tech icons");
  check(r.WallTileRects, 192, 16, "wall tiles");
  check(r.EffectRectsHigh, 16, 16, "effects high");
  check(r.EffectRectsLow, 16, 16, "effects low");

  // Size and bounds alone would miss cells in the wrong order, so some entries are pinned. The
  // font has 16 cells a row: 'A' - 32 = 33 is column 1 of row 2, at (8, 16), and entry 95 is
  // column 15 of row 5, at (120, 40).
  const struct {
    video::Rect got, want;
  } spots[] = {
      {r.FontRects['A' - 32], {8, 16, 16, 24}},     {r.FontRects[95], {120, 40, 128, 48}},
      {r.BigDigitRects[9], {72, 48, 80, 64}},       {r.SmallDigitRects[3], {12, 64, 16, 72}},
      {r.BlockRects[11][1], {304, 8, 320, 16}},     {r.BallRects[1], {133, 16, 137, 20}},
      {r.BarRects[2], {144, 24, 152, 28}},          {r.TechIconRects[6], {256, 16, 272, 32}},
      {r.WallTileRects[7], {128, 144, 320, 160}},   {r.EffectRectsHigh[0], {144, 208, 160, 224}},
      {r.EffectRectsLow[10], {304, 224, 320, 240}},
  };
  // Comparing edge by edge shows in the failure which edge is off.
  for (const auto& s : spots) {
    EXPECT_EQ(s.got.left, s.want.left);
    EXPECT_EQ(s.got.top, s.want.top);
    EXPECT_EQ(s.got.right, s.want.right);
    EXPECT_EQ(s.got.bottom, s.want.bottom);
  }
}

}  // namespace
}  // namespace pelmora::draw
