// The play frame's own numbers: play time in 16/17/17 ms steps, the time bonus of a normal game,
// the frame counter, and the diagnostic overlay in its text cells.
#include "game/play_frame.h"

#include <gtest/gtest.h>

#include "play_rig.h"
#include "tests/draw/draw_rig.h"

namespace pelmora::testing {
namespace {

// A cycle of 16, 17 and 17 ms makes 50 ms in whole numbers, so twenty cycles give exactly 1000.
// The phase is then back at 0 and the next step is 16 again.
TEST(PlayTime, ThreeFramesAreFiftyMillisecondsAndSixtyASecond) {
  ScoreState score;
  for (int i = 0; i < 3; ++i) AdvancePlayTime(score);
  EXPECT_EQ(score.ElapsedMs, 50);
  EXPECT_EQ(score.FrameMs, 17);
  for (int i = 3; i < 60; ++i) AdvancePlayTime(score);
  EXPECT_EQ(score.ElapsedMs, 1000);
  EXPECT_EQ(score.TimeStepPhase, 0);
  AdvancePlayTime(score);
  EXPECT_EQ(score.FrameMs, 16);
}

// The bonus is 1500 a block less 500 for each full second since startMs. At 12999 ms, 11999 have
// passed, which is 11 full seconds: 6000 - 5500 = 500.
TEST(TimeBonus, FallsBy500EachFullSecondOnTheStageNeverBelowZero) {
  const struct {
    int32_t blocks, startMs, elapsedMs, bonus;
  } cases[] = {
      {4, 1000, 1000, 6000}, {4, 1000, 1999, 6000}, {4, 1000, 2000, 5500}, {4, 1000, 12999, 500},
      {4, 1000, 13000, 0},   {4, 1000, 900000, 0},  {0, 0, 5, 0},
  };
  for (const auto& c : cases) {
    ScoreState score;
    score.BlocksAtStart = c.blocks;
    score.TimeAtStart = c.startMs;
    score.ElapsedMs = c.elapsedMs;
    UpdateTimeBonus(score);
    EXPECT_EQ(score.TimeBonus, c.bonus) << c.elapsedMs;
  }
}

// The time advances before the bonus is worked out: 990 + 16 = 1006 passes the first full second
// and costs 500, while 990 itself would not. In stage select the time advances just the same but
// the bonus stays.
TEST(PlayFrame, OnlyANormalGameCountsTheBonusDownAndTheFrameCounterWraps) {
  for (uint8_t mode : {kPlayModeNormal, kPlayModeStageSelect}) {
    PlayRig rig;
    rig.state.Score.BlocksAtStart = 2;
    rig.state.Score.TimeBonus = 3000;
    rig.state.Score.ElapsedMs = 990;
    InputState input;
    int32_t screenFrame = 255;
    PlayFrameRules(rig.state, rig.tuning, input, rig.host, mode, screenFrame);
    EXPECT_EQ(screenFrame, 0);
    EXPECT_EQ(rig.state.Score.ElapsedMs, 1006);
    EXPECT_EQ(rig.state.Score.TimeBonus, mode == kPlayModeNormal ? 2500 : 3000);
  }
}

// Speeds are right-aligned in four characters, so -150 fills them and 12 leaves two empty. A mode
// that is neither of the two named ones shows no name.
TEST(DebugOverlay, ModeAndSpeedsSitInTheirCells) {
  const struct {
    uint8_t mode;
    int32_t vx, vy;
    const char *row0, *row1, *row2;
  } cases[] = {
      {kPlayModeNormal, -150, 151, "Mode :.Normal....", "vx :-150", "vy :.151"},
      {kPlayModeStageSelect, 0, -400, "Mode :.StageSelet", "vx :...0", "vy :-400"},
      {3, 12, 7, "Mode :...........", "vx :..12", "vy :...7"},
  };
  for (const auto& c : cases) {
    draw::testing::DrawRig rig;
    Ball ball;
    ball.VX = c.vx;
    ball.VY = c.vy;
    DrawDebugOverlay(rig.kit, c.mode, ball);
    EXPECT_EQ(rig.ScreenText(0, 0, 17), c.row0);
    EXPECT_EQ(rig.ScreenText(1, 0, 8), c.row1);  // the last digit covers pixels 56..63
    EXPECT_EQ(rig.ScreenText(2, 0, 8), c.row2);
  }
}

}  // namespace
}  // namespace pelmora::testing
