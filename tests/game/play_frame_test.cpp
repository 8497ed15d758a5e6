// The play frame's own numbers: play time in 16/17/17 ms steps, the time bonus of a normal game,
// and the frame counter.
#include "game/play_frame.h"

#include <gtest/gtest.h>

#include "play_rig.h"

namespace pelmora::testing {
namespace {

// The steps run 16, 17, 17, so 20 rounds make exactly 1000 ms with no drift; frame 61 starts a new
// round with 16.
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

// Four blocks start at 6000. At 12999 ms, 11 full seconds have passed since 1000, leaving 6000 -
// 5500 = 500; the twelfth takes the rest, and later seconds hold it at 0.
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

TEST(PlayFrame, OnlyANormalGameCountsTheBonusDownAndTheFrameCounterWraps) {
  for (uint8_t mode : {Normal, StageSelect}) {
    PlayRig rig;
    rig.state.Score.BlocksAtStart = 2;
    rig.state.Score.TimeBonus = 3000;
    // The frame's first step adds 16 ms, giving 1006, so this one frame completes a second and
    // takes 500 from a normal game's bonus.
    rig.state.Score.ElapsedMs = 990;
    InputState input;
    // 255 is the counter's last value, so one frame brings it to 0 in both modes.
    int32_t screenFrame = 255;
    PlayFrameRules(rig.state, rig.tuning, input, rig.host, mode, screenFrame);
    EXPECT_EQ(screenFrame, 0);
    EXPECT_EQ(rig.state.Score.ElapsedMs, 1006);
    EXPECT_EQ(rig.state.Score.TimeBonus, mode == Normal ? 2500 : 3000);
  }
}

}  // namespace
}  // namespace pelmora::testing
