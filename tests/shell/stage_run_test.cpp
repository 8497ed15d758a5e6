// A whole stage played on the headless backends by a scripted player who follows the ball and
// nudges it towards the blocks: the same run gives the same result every time, in every build.
// The pinned numbers guard the rules of play the way a recorded replay would.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ball_follower.h"
#include "game_rig.h"

namespace pelmora::testing {
namespace {

using platform::MouseButton;

struct RunResult {
  int32_t frames = 0;  // play frames until the last block broke
  int32_t score = 0;
  int32_t ballsLost = 0;
};

class StageRunTest : public GameRig {
 protected:
  // Plays the first stage of the test theme until its blocks are gone (or a frame limit).
  RunResult PlayFirstStage() {
    // One pixel of mouse movement moves the bar one pixel.
    WriteSettings("[Control]\nSlider=300\n[Audio]\nEnableSE=1\n");
    TForm1& form = Start();
    form.Random.RandSeed = 1234;
    system_->PushMouseMove(120, 114);
    Click(120, 114);  // "Normal Game" on the title
    EXPECT_EQ(form.Frame.ScreenState, ScreenThemeSelect);
    system_->PushMouseMove(120, 60);
    Click(120, 60);  // the first theme's row
    // The stage start fades the stage in, then the ball waits on the bar.
    for (int32_t frame = 0; frame < 200 && form.Frame.ScreenState != ScreenServe; ++frame)
      EXPECT_FALSE(app_->Idle());
    EXPECT_EQ(form.Frame.ScreenState, ScreenServe);
    const int32_t blocks = form.Play.Field.BlocksLeft;
    const int32_t brokenBefore = form.Play.Field.BlocksBroken;
    Click();  // serve: launch
    EXPECT_EQ(form.Frame.ScreenState, ScreenPlay);

    RunResult result;
    for (int32_t frame = 0; frame < 20000; ++frame) {
      Follow(form);
      const uint8_t before = form.Frame.ScreenState;
      EXPECT_FALSE(app_->Idle());
      if (form.Play.Field.BlocksBroken - brokenBefore >= blocks) {
        result.frames = frame + 1;
        result.score = form.Play.Score.Score;
        return result;
      }
      if (before == ScreenPlay && form.Frame.ScreenState == ScreenServe) {
        ++result.ballsLost;
        Click();
      }
    }
    ADD_FAILURE() << "the stage was not cleared";
    return result;
  }

  void Click(int32_t x = 160, int32_t y = 200) {
    system_->PushMouseDown(MouseButton::Left, x, y);
    EXPECT_FALSE(app_->Idle());
    system_->PushMouseUp(MouseButton::Left, x, y);
    EXPECT_FALSE(app_->Idle());
  }

  void Follow(TForm1& form) {
    const PixelPoint at = form.Input.MousePos;
    system_->PushMouseMove(at.x + FollowBallStep(form), at.y);
  }
};

TEST_F(StageRunTest, TheScriptedPlayerClearsTheStageTheSameWayEveryTime) {
  const RunResult first = PlayFirstStage();
  app_.reset();
  SetUp();
  const RunResult second = PlayFirstStage();
  EXPECT_EQ(first.frames, second.frames);
  EXPECT_EQ(first.score, second.score);
  EXPECT_EQ(first.ballsLost, 0);
  // The run itself, pinned: a change to the rules of play shows here first.
  EXPECT_EQ(first.frames, 1144);
  EXPECT_EQ(first.score, 300);
}

}  // namespace
}  // namespace pelmora::testing
