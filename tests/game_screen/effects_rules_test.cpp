// The effects of broken blocks (where fragments fly, which hit frames show, where the points
// stand and sink), "You Got Tech !" and the selected tech beside the bar, frame by frame.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/screen/game_screen.h"
#include "tests/game_screen/painted_rig.h"

namespace pelmora {
namespace {

using testing::Blended;
using testing::kBackground;
using testing::PaintedRig;
using testing::SmallDigitInk;
using testing::TechIconInk;

// The box around every pixel of the screen that is not the background.
video::Rect DrawnBox(PaintedRig& rig) {
  video::Rect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (int32_t y = 0; y < 240; ++y) {
    for (int32_t x = 0; x < 320; ++x) {
      if (rig.At(x, y) == kBackground) continue;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
             std::max(box.bottom, y + 1)};
    }
  }
  return box;
}

struct DriftCase {
  int32_t timer, vx, vy;
  int32_t dx, dy;  // the drift the fragments take
};

class FragmentDrift : public ::testing::TestWithParam<DriftCase> {};

// A piece of cell (4, 6), whose block lies at (80, 64): the eight fragments spread s = T div 4
// pixels to either side and up and down, and all move by (dx, dy).
TEST_P(FragmentDrift, NearestWithHalvesToEven) {
  const DriftCase& c = GetParam();
  PaintedRig rig;
  rig.kit.VisualEffect = draw::kVisualEffectNormal;
  rig.screen.DrawScore = false;
  rig.play.Field.Grid.At(4, 6).Hits = -100;  // a blast: no hit frames
  rig.play.Score.Pieces[0] = Piece{0, 4, 6, 0, 0, c.vx, c.vy, 2, c.timer};
  DrawEffects(rig.screen);
  const int32_t s = c.timer / 4;
  const video::Rect box = DrawnBox(rig);
  EXPECT_EQ(box.left, 80 + c.dx - s) << c.timer << " " << c.vx << " " << c.vy;
  EXPECT_EQ(box.right, 96 + c.dx + s) << c.timer << " " << c.vx << " " << c.vy;
  EXPECT_EQ(box.top, 64 + c.dy - s) << c.timer << " " << c.vx << " " << c.vy;
  EXPECT_EQ(box.bottom, 72 + c.dy + s) << c.timer << " " << c.vx << " " << c.vy;
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, FragmentDrift,
    ::testing::Values(DriftCase{2, 0, 0, 0, 0},              // s 0: still in place
                      DriftCase{4, 50, -65, 0, 0},           // 0.5 -> 0; -0.65 + 0.65 = 0
                      DriftCase{4, 150, -15, 2, 0},          // 1.5 -> 2; 0.5 -> 0
                      DriftCase{4, -50, 85, 0, 2},           // -0.5 -> 0; 1.5 -> 2
                      DriftCase{4, -150, -115, -2, 0},       // -1.5 -> -2; -0.5 -> 0
                      DriftCase{8, 125, -5, 2, 2},           // 2.5 -> 2; -0.1 + 2.6 = 2.5 -> 2
                      DriftCase{8, 0, -205, 0, -2},          // -4.1 + 2.6 = -1.5 -> -2
                      DriftCase{8, 0, -305, 0, -4},          // -6.1 + 2.6 = -3.5 -> -4
                      DriftCase{12, 250, -300, 8, -3},       // 7.5 -> 8; -9 + 5.85 = -3.15
                      DriftCase{30, -300, -300, -21, 11}));  // s 7: -21; -21 + 31.85 = 10.85

struct HitFrameCase {
  int32_t hits;  // what the cell fell to
  int32_t timer;
  bool burst, hit;
};

class HitFrames : public ::testing::TestWithParam<HitFrameCase> {};

// The burst of an overkill over the block's place, the hit frame where the ball was; a blast
// break shows neither.
TEST_P(HitFrames, ByTheHitsTheBlockFellTo) {
  const HitFrameCase& c = GetParam();
  PaintedRig rig;
  rig.kit.VisualEffect = draw::kVisualEffectNormal;
  rig.screen.DrawScore = false;
  rig.play.Field.Grid.At(4, 6).Hits = c.hits;
  rig.play.Score.Pieces[5] = Piece{0, 4, 6, 200, 150, 0, 0, 20, c.timer};  // no face: no fragments
  DrawEffects(rig.screen);
  const int32_t t = std::min(c.timer, 10);
  EXPECT_EQ(rig.At(80, 60), c.burst ? testing::EffectHighInk(t) : kBackground) << c.hits;
  EXPECT_EQ(rig.At(215, 165), c.hit ? testing::EffectLowInk(t) : kBackground) << c.hits;
}

INSTANTIATE_TEST_SUITE_P(
    Breaks, HitFrames,
    ::testing::Values(HitFrameCase{0, 2, false, true}, HitFrameCase{-1, 2, true, true},
                      HitFrameCase{-49, 5, true, true}, HitFrameCase{-50, 5, true, false},
                      HitFrameCase{-51, 5, false, false}, HitFrameCase{-100, 5, false, false},
                      HitFrameCase{-3, 10, true, true}, HitFrameCase{-3, 11, false, false}));

struct PointsCase {
  int32_t timer;
  int32_t top, rows;  // where the digits stand and how many of their rows show
};

class PieceScore : public ::testing::TestWithParam<PointsCase> {};

// 1250 points of cell (0, 3): the digits 1, 2, 5, 0 at x 16, 20, 24 and 28, on the row above
// the block (y 32..39), then sinking into the block's top edge at y 40.
TEST_P(PieceScore, StandsAboveTheBlockThenSinks) {
  const PointsCase& c = GetParam();
  PaintedRig rig;
  // Each row of the digits a colour of its own, to see which rows are left.
  for (int32_t d = 0; d < 10; ++d) {
    const video::Rect& r = rig.kit.Rects.SmallDigitRects[d];
    for (int32_t row = 0; row < 8; ++row) {
      rig.sheet.Fill({r.left, r.top + row, r.right, r.top + row + 1},
                     static_cast<uint16_t>(SmallDigitInk(d) + 16 * row));
    }
  }
  DrawPieceScore(rig.screen, Piece{1250, 0, 3, 0, 0, 0, 0, 1, c.timer});
  constexpr int32_t kDigits[] = {1, 2, 5, 0};
  for (int32_t i = 0; i < 4; ++i) {
    for (int32_t y = 30; y < 42; ++y) {
      const int32_t row = y - c.top;
      const uint16_t want = row >= 0 && row < c.rows
                                ? static_cast<uint16_t>(SmallDigitInk(kDigits[i]) + 16 * row)
                                : kBackground;
      EXPECT_EQ(rig.At(16 + 4 * i, y), want) << "T " << c.timer << ", digit " << i << ", y " << y;
      EXPECT_EQ(rig.At(19 + 4 * i, y), want) << "T " << c.timer << ", digit " << i << ", y " << y;
    }
  }
  EXPECT_EQ(rig.At(15, c.top), kBackground);
  EXPECT_EQ(rig.At(32, c.top), kBackground);
}

INSTANTIATE_TEST_SUITE_P(Ages, PieceScore,
                         ::testing::Values(PointsCase{1, 32, 8}, PointsCase{10, 32, 8},
                                           PointsCase{51, 32, 8}, PointsCase{52, 32, 8},
                                           PointsCase{55, 35, 5}, PointsCase{59, 39, 1},
                                           PointsCase{60, 40, 0}));

// The bar at x 110 with half width 2: the selected tech's icon at (138, 220).
bool SelectedTechShown(PaintedRig& rig) {
  return rig.At(138, 220) == TechIconInk(rig.play.Tech.SelectedTech);
}

TEST(SelectedTech, ShownFor179FramesAfterTheChoice) {
  PaintedRig rig;
  Techs& tech = rig.play.Tech;
  tech.SelectedTech = 3;
  tech.TechStock[3] = 1;
  tech.SelectedTechTimer = 1;
  int32_t shown = 0;
  for (int32_t frame = 0; frame < 200; ++frame) {
    rig.ClearScreen();
    DrawEffects(rig.screen);
    if (!SelectedTechShown(rig)) break;
    ++shown;
    EXPECT_EQ(tech.SelectedTechTimer, frame + 2);
  }
  EXPECT_EQ(shown, 179);
  EXPECT_EQ(tech.SelectedTechTimer, 0);
}

TEST(SelectedTech, GoneAtOnceWhenItsStockRunsOut) {
  PaintedRig rig;
  Techs& tech = rig.play.Tech;
  tech.SelectedTech = 6;
  tech.TechStock[6] = 2;
  tech.SelectedTechTimer = 1;
  for (int32_t frame = 0; frame < 50; ++frame) {
    rig.ClearScreen();
    DrawEffects(rig.screen);
    ASSERT_TRUE(SelectedTechShown(rig)) << frame;
  }
  tech.TechStock[6] = 0;
  rig.ClearScreen();
  DrawEffects(rig.screen);
  EXPECT_FALSE(SelectedTechShown(rig));
  EXPECT_EQ(tech.SelectedTechTimer, 0);
  // Stock again later does not bring it back: only a new choice does.
  tech.TechStock[6] = 1;
  rig.ClearScreen();
  DrawEffects(rig.screen);
  EXPECT_FALSE(SelectedTechShown(rig));
}

TEST(SelectedTech, FollowsTheBarAndItsWidth) {
  PaintedRig rig;
  Techs& tech = rig.play.Tech;
  tech.SelectedTech = 0;
  tech.TechStock[0] = 1;
  tech.SelectedTechTimer = 1;
  rig.play.Bar.BarX = 5049;  // pixel 50
  rig.play.Bar.BarHalfWidth = 6;
  DrawEffects(rig.screen);
  EXPECT_EQ(rig.At(50 + 48 + 12, 220), TechIconInk(0));
  EXPECT_EQ(rig.At(50 + 48 + 11, 220), kBackground);
}

// "You Got Tech !" from the frame after the tech was gained: the icon first 30x30 about the
// 16x16 place (104, 152), shrinking, and the text at column 7 of row 22 fading out.
TEST(GotTech, ShrinkingIconAndFadingTextUntilFrame64) {
  PaintedRig rig;
  Techs& tech = rig.play.Tech;
  tech.GotTechTimer = 1;
  tech.GotTechIndex = 2;
  const uint16_t letterY = draw::testing::kFontInk + 'Y';
  int32_t frames = 0;
  for (; frames < 70; ++frames) {
    rig.ClearScreen();
    DrawEffects(rig.screen);
    const int32_t g = tech.GotTechTimer;
    if (g == 0) break;
    ASSERT_EQ(g, frames + 2);
    // The growth z about the 16x16 place: 7 at G 2, then down to 0 at G 29 and after.
    const int32_t z = g == 2 ? 7 : g == 16 ? 4 : g >= 29 ? 0 : -1;
    if (z >= 0) {
      EXPECT_EQ(rig.At(104 - z, 152 - z), TechIconInk(2)) << g;
      EXPECT_EQ(rig.At(119 + z, 167 + z), TechIconInk(2)) << g;
      EXPECT_EQ(rig.At(103 - z, 152), kBackground) << g;
      EXPECT_EQ(rig.At(120 + z, 167), kBackground) << g;
    }
    EXPECT_EQ(rig.At(56, 176), Blended(kBackground, letterY, draw::kModeAdd, 255 - 3 * g)) << g;
  }
  EXPECT_EQ(frames, 63);  // the last frame drawn had G 64, the text at strength 63
  EXPECT_EQ(rig.At(56, 176), kBackground);
  EXPECT_EQ(rig.At(110, 160), kBackground);
}

TEST(GotTech, NothingOutsideItsFrames) {
  for (const int32_t g : {0, 64, 65, -3}) {
    PaintedRig rig;
    rig.play.Tech.GotTechTimer = g;
    DrawEffects(rig.screen);
    EXPECT_EQ(rig.play.Tech.GotTechTimer, 0) << g;
    EXPECT_EQ(rig.At(56, 176), kBackground) << g;
    EXPECT_EQ(rig.At(110, 160), kBackground) << g;
  }
}

}  // namespace
}  // namespace pelmora
