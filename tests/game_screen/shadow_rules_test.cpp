// Which blocks cast shadows, and what each VisualEffect and the Shadow and DrawScore settings
// leave of the shadows, afterimages, fragments, hit frames and points.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/screen/game_screen.h"
#include "tests/game_screen/painted_rig.h"

namespace pelmora {
namespace {

using testing::Averaged;
using testing::Blended;
using testing::kBackground;
using testing::PaintedRig;

using Cells = std::vector<std::pair<int32_t, int32_t>>;

struct ShadowRuleCase {
  const char* what;
  Cells present;
  int32_t x, y;  // the block asked about
  bool casts;
};

class BlockShadowRule : public ::testing::TestWithParam<ShadowRuleCase> {};

TEST_P(BlockShadowRule, ShadowUnlessCoveredRightBelowAndBelowRight) {
  const ShadowRuleCase& c = GetParam();
  PaintedRig rig;
  rig.kit.VisualEffect = draw::kVisualEffectNormal;
  for (const auto& [x, y] : c.present) rig.play.Field.Grid.At(x, y).Present = true;
  DrawBlockShadows(rig.screen);
  // The shadow lies 4 pixels right of and below the block. Where no shadow falls the place
  // keeps the screen, as the neighbours' shadows fall further right and down.
  const int32_t sx = 20 + 16 * c.x, sy = 20 + 8 * c.y;
  const uint16_t want = c.casts ? testing::kShadowInk : kBackground;
  EXPECT_EQ(rig.At(sx, sy), want) << c.what;
  EXPECT_EQ(rig.At(sx + 3, sy + 3), want) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Neighbours, BlockShadowRule,
    ::testing::Values(
        ShadowRuleCase{"alone", {{3, 3}}, 3, 3, true},
        ShadowRuleCase{"all three covering", {{3, 3}, {4, 3}, {3, 4}, {4, 4}}, 3, 3, false},
        ShadowRuleCase{"right missing", {{3, 3}, {3, 4}, {4, 4}}, 3, 3, true},
        ShadowRuleCase{"below missing", {{3, 3}, {4, 3}, {4, 4}}, 3, 3, true},
        ShadowRuleCase{"below-right missing", {{3, 3}, {4, 3}, {3, 4}}, 3, 3, true},
        // The wall cells right of column 11 are present, yet column 11 casts.
        ShadowRuleCase{"column 11 over a block", {{11, 3}, {11, 4}}, 11, 3, true},
        // Rows below 15 are never filled in play; row 15 casts whatever they hold.
        ShadowRuleCase{
            "row 15 over filled cells", {{3, 15}, {4, 15}, {3, 16}, {4, 16}}, 3, 15, true},
        ShadowRuleCase{"an empty cell casts none", {{4, 3}}, 3, 3, false}));

// What a probe of the screen should show.
enum Look {
  kScreen,       // nothing drawn
  kCopy,         // the picture, copied
  kBlack,        // solid black
  kHalf,         // averaged with the picture (black for the fills)
  kAdd,          // the picture added at full strength
  kAddStrength,  // the picture added with the probe's strength
};

struct Probe {
  const char* what;
  int32_t x, y;
  uint16_t ink;  // the picture's colour there (0 for the black fills)
  uint8_t alpha;
};

constexpr uint16_t kBlackFill = 0;

// One block at (5, 5), the main ball at (50, 150), the bar at (110, 220) with its trail at
// y 200, and a piece at T 4 (s 1: fragments 1 pixel apart and 1 pixel down) in cell (2, 10),
// broken without overkill, with its hit frame at (150, 100) and 50 points.
void SetScene(PaintedRig& rig) {
  PlayState& play = rig.play;
  BlockCell& block = play.Field.Grid.At(5, 5);
  block.Present = true;
  block.Kind = 3;
  play.Balls.Balls[0] = Ball{5000, 15000, 0, 0};
  for (int32_t i = 1; i < kBallCount; ++i) play.Balls.Balls[i] = Ball{11200, 24000, 0, 0};
  play.Bar.BarX = 11000;
  play.Bar.BarY = 22000;
  play.Bar.BarHalfWidth = 2;
  for (int32_t k = 0; k < kTrailLength; ++k) play.Bar.BarTrail[k] = {60 + 40 * k, 200};
  BlockCell& broken = play.Field.Grid.At(2, 10);
  broken.Kind = 1;
  broken.Hits = 0;
  play.Score.Pieces[0] = Piece{50, 2, 10, 150, 100, 0, 0, 1, 4};
}

const Probe kProbes[] = {
    {"top wall shadow", 100, 17, kBlackFill, 0},
    {"left wall shadow", 17, 100, kBlackFill, 0},
    {"block shadow, below-right of the block", 112, 64, testing::kShadowInk, 0},
    {"ball shadow", 54, 154, testing::BallInk(2), 0},
    {"bar shadow", 130, 226, kBlackFill, 0},
    {"bar afterimage, left end", 44, 200, testing::BarInk(0), 150},
    {"fragment", 47, 96, testing::BlockInk(1, 0), 255 - 8 * 4},
    {"hit frame", 150, 100, testing::EffectLowInk(4), 0},
    {"points", 60, 88, testing::SmallDigitInk(0), 0},
};
constexpr size_t kProbeCount = std::size(kProbes);

struct ModeCase {
  const char* what;
  int32_t visualEffect;
  bool shadow, drawScore;
  Look looks[kProbeCount];
};

class SettingsLeaveOut : public ::testing::TestWithParam<ModeCase> {};

TEST_P(SettingsLeaveOut, WhatEachSettingDraws) {
  const ModeCase& c = GetParam();
  PaintedRig rig;
  SetScene(rig);
  rig.kit.VisualEffect = c.visualEffect;
  rig.kit.Shadow = c.shadow;
  rig.screen.DrawScore = c.drawScore;
  DrawBallShadow(rig.screen);
  DrawBlocks(rig.screen);
  DrawBallsAndBar(rig.screen);
  DrawEffects(rig.screen);
  for (size_t i = 0; i < kProbeCount; ++i) {
    const Probe& p = kProbes[i];
    uint16_t want = kBackground;
    switch (c.looks[i]) {
      case kScreen:
        break;
      case kCopy:
        want = p.ink;
        break;
      case kBlack:
        want = 0;
        break;
      case kHalf:
        want = Averaged(kBackground, p.ink);
        break;
      case kAdd:
        want = Blended(kBackground, p.ink, draw::kModeAdd);
        break;
      case kAddStrength:
        want = Blended(kBackground, p.ink, draw::kModeAdd, p.alpha);
        break;
    }
    EXPECT_EQ(rig.At(p.x, p.y), want) << c.what << ": " << p.what;
  }
}

// Probes: top wall, left wall, block, ball, bar shadows; bar afterimage; fragment; hit frame;
// points.
INSTANTIATE_TEST_SUITE_P(
    Modes, SettingsLeaveOut,
    ::testing::Values(
        ModeCase{"Blend",
                 draw::kVisualEffectBlend,
                 true,
                 true,
                 {kHalf, kHalf, kHalf, kHalf, kHalf, kAddStrength, kAddStrength, kAdd, kCopy}},
        ModeCase{"Normal",
                 draw::kVisualEffectNormal,
                 true,
                 true,
                 {kBlack, kBlack, kCopy, kCopy, kBlack, kScreen, kCopy, kCopy, kCopy}},
        ModeCase{"None",
                 draw::kVisualEffectNone,
                 true,
                 true,
                 {kBlack, kBlack, kCopy, kScreen, kScreen, kScreen, kScreen, kScreen, kCopy}},
        ModeCase{"Blend, shadows and points off",
                 draw::kVisualEffectBlend,
                 false,
                 false,
                 {kScreen, kScreen, kScreen, kScreen, kScreen, kAddStrength, kAddStrength, kAdd,
                  kScreen}},
        ModeCase{"Normal, shadows off",
                 draw::kVisualEffectNormal,
                 false,
                 true,
                 {kScreen, kScreen, kScreen, kScreen, kScreen, kScreen, kCopy, kCopy, kCopy}},
        ModeCase{"None, shadows off",
                 draw::kVisualEffectNone,
                 false,
                 true,
                 {kScreen, kScreen, kScreen, kScreen, kScreen, kScreen, kScreen, kScreen, kCopy}}));

// In Normal mode the fragments flicker: drawn on even frames only.
TEST(SettingsLeaveOut, NormalFragmentsOnEvenFramesOnly) {
  for (const int32_t t : {4, 5, 6, 7}) {
    PaintedRig rig;
    SetScene(rig);
    rig.kit.VisualEffect = draw::kVisualEffectNormal;
    rig.play.Score.Pieces[0].Timer = t;
    DrawEffects(rig.screen);
    EXPECT_EQ(rig.At(47, 96), t % 2 == 0 ? testing::BlockInk(1, 0) : kBackground) << t;
  }
}

}  // namespace
}  // namespace pelmora
