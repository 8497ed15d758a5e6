// Balls and bar: the red ball's afterimages by power, the guide mark, and the blinking ends
// of the wide bar in its last frames.
#include <gtest/gtest.h>

#include <vector>

#include "game/screen/game_screen.h"
#include "tests/game_screen/painted_rig.h"

namespace pelmora {
namespace {

using testing::BallInk;
using testing::BarInk;
using testing::Blended;
using testing::kBackground;
using testing::PaintedRig;

struct AfterimageCase {
  int32_t ball;  // 0 the main ball, else an extra ball
  int32_t power, redBallTimer;
  std::vector<int> alphas;  // of the afterimages along the trail, newest first
};

class RedBallAfterimages : public ::testing::TestWithParam<AfterimageCase> {};

TEST_P(RedBallAfterimages, OneMoreForEveryTwoStepsOfPower) {
  const AfterimageCase& c = GetParam();
  PaintedRig rig;
  PlayState& play = rig.play;
  for (int32_t i = 0; i < kBallCount; ++i) play.Balls.Balls[i] = Ball{11200, 24000, 0, 0};
  play.Balls.Balls[c.ball] = Ball{3000, 3000, 0, 0};
  for (int32_t k = 0; k < kTrailLength; ++k) play.Balls.BallTrail[c.ball][k] = {40 + 20 * k, 100};
  play.Balls.BallPower = c.power;
  play.Tech.RedBallTimer = c.redBallTimer;
  DrawBallsAndBar(rig.screen);

  const bool red = c.redBallTimer > 45;
  const int32_t look = (c.ball == 0 ? 0 : 1) + (red ? 3 : 0);
  EXPECT_EQ(rig.At(30, 30), BallInk(look)) << "the ball, power " << c.power;
  for (int32_t k = 0; k < kTrailLength; ++k) {
    const uint16_t want = k < static_cast<int32_t>(c.alphas.size())
                              ? Blended(kBackground, BallInk(look), draw::kModeAdd, c.alphas[k])
                              : kBackground;
    EXPECT_EQ(rig.At(40 + 20 * k, 100), want) << "trail point " << k << ", power " << c.power;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Powers, RedBallAfterimages,
    ::testing::Values(AfterimageCase{0, 5, 800, {200, 160, 120}},
                      AfterimageCase{0, 4, 800, {200, 160, 120}},
                      AfterimageCase{0, 3, 800, {200, 160}}, AfterimageCase{0, 2, 800, {200, 160}},
                      AfterimageCase{0, 1, 800, {200}}, AfterimageCase{3, 5, 46, {200, 160, 120}},
                      AfterimageCase{7, 1, 300, {200}},
                      // The red look ends 45 frames before the tech does.
                      AfterimageCase{0, 5, 45, {}}, AfterimageCase{5, 5, 45, {}}));

TEST(GuideMark, OverTheMainBallWhileTheGuideHasMoreThan45Frames) {
  for (const int32_t guide : {46, 45}) {
    PaintedRig rig;
    rig.play.Balls.Balls[0] = Ball{3000, 3000, 0, 0};
    rig.play.Tech.GuideTimer = guide;
    DrawBallsAndBar(rig.screen);
    EXPECT_EQ(rig.At(30, 30), guide > 45 ? BallInk(5) : BallInk(0)) << guide;
  }
}

struct BlinkCase {
  int32_t wideBarTimer, halfWidth;
  bool endsWide;
};

class WideBarEnds : public ::testing::TestWithParam<BlinkCase> {};

// The bar at x 110 with half width 6: its ends at 62 and 158 when wide; in the normal place
// (x -+ 16) they lie under the middle pieces.
TEST_P(WideBarEnds, JumpEveryTwoFramesInTheLast59) {
  const BlinkCase& c = GetParam();
  PaintedRig rig;
  rig.kit.VisualEffect = draw::kVisualEffectNormal;
  rig.kit.Shadow = false;
  rig.play.Bar.BarX = 11000;
  rig.play.Bar.BarY = 22000;
  rig.play.Bar.BarHalfWidth = c.halfWidth;
  rig.play.Tech.WideBarTimer = c.wideBarTimer;
  DrawBallsAndBar(rig.screen);
  EXPECT_EQ(rig.At(62, 220), c.endsWide ? BarInk(0) : kBackground) << c.wideBarTimer;
  EXPECT_EQ(rig.At(165, 223), c.endsWide ? BarInk(2) : kBackground) << c.wideBarTimer;
  EXPECT_EQ(rig.At(70, 220), BarInk(1)) << c.wideBarTimer;   // the middle pieces stay
  EXPECT_EQ(rig.At(157, 220), BarInk(1)) << c.wideBarTimer;  // wide all the while
}

INSTANTIATE_TEST_SUITE_P(Timers, WideBarEnds,
                         ::testing::Values(BlinkCase{800, 6, true}, BlinkCase{60, 6, true},
                                           BlinkCase{59, 6, true}, BlinkCase{58, 6, true},
                                           BlinkCase{57, 6, false}, BlinkCase{56, 6, false},
                                           BlinkCase{55, 6, true}, BlinkCase{2, 6, true},
                                           BlinkCase{1, 6, false}));

// Afterimages and the shadow follow the ends too: the shadow runs from x - c + 4 to x + c + 12.
TEST(WideBarEnds, ShadowAndAfterimagesFollowTheEnds) {
  for (const int32_t timer : {58, 57}) {
    PaintedRig rig;
    rig.play.Bar.BarX = 11000;
    rig.play.Bar.BarHalfWidth = 6;
    rig.play.Tech.WideBarTimer = timer;
    for (int32_t k = 0; k < kTrailLength; ++k) rig.play.Bar.BarTrail[k] = {110, 200 - 10 * k};
    DrawBallsAndBar(rig.screen);
    const bool wide = timer == 58;
    const int32_t c = wide ? 48 : 16;
    const uint16_t halved = testing::Averaged(kBackground, 0);
    EXPECT_EQ(rig.At(110 - c + 4, 224), halved) << timer;
    EXPECT_EQ(rig.At(110 + c + 11, 227), halved) << timer;
    EXPECT_EQ(rig.At(110 + c + 12, 227), kBackground) << timer;
    EXPECT_EQ(rig.At(110 - c + 3, 224), kBackground) << timer;
    // The newest afterimage's right end, at strength 150, lies beyond the middle pieces only
    // when the ends are wide.
    EXPECT_EQ(rig.At(165, 200),
              wide ? Blended(kBackground, BarInk(2), draw::kModeAdd, 150) : kBackground)
        << timer;
  }
}

}  // namespace
}  // namespace pelmora
