// The pause: from play and from the serve, back by Escape or "Restart", and "EndGame" in both
// game modes.
#include <gtest/gtest.h>

#include <filesystem>

#include "flow_rig.h"

namespace pelmora::testing {
namespace {

class PauseTest : public FlowRig {
 protected:
  // One frame with the left button pressed at (x, y), and the button still down after it.
  void HoldButtonOver(int32_t x, int32_t y) {
    MoveMouse(x, y);
    system_->PushMouseDown(platform::MouseButton::Left, x, y);
    app_->ProcessMessages();
    Frame();
  }
};

TEST_F(PauseTest, EscapeInPlayPausesTheGameAndEscapeOrRestartGoesOn) {
  FlowForm& form = StartNormalGame();
  Serve(form);
  Frames(3);
  Escape();
  ASSERT_EQ(form.Frame.ScreenState, ScreenPause);
  EXPECT_EQ(form.Frame.PauseReturnScreen, ScreenPlay);
  EXPECT_EQ(form.LastPlayed(), sePause);
  EXPECT_FALSE(form.Input.EscapeRequested);

  // Nothing moves while paused.
  const Ball ball = form.Play.Balls.Balls[0];
  const int32_t elapsed = form.Play.Score.ElapsedMs;
  MoveMouse(30, 150);
  Frames(10);
  EXPECT_EQ(form.Play.Balls.Balls[0].X, ball.X);
  EXPECT_EQ(form.Play.Balls.Balls[0].Y, ball.Y);
  EXPECT_EQ(form.Play.Score.ElapsedMs, elapsed);
  EXPECT_TRUE(TextAt(form, "Restart", 11, 12));
  EXPECT_TRUE(TextAt(form, "EndGame", 11, 14));
  EXPECT_TRUE(TextAt(form, "Option", 11, 16));
  // The bar will not jump to where the pointer went meanwhile.
  EXPECT_EQ(form.Play.Bar.LastMouseX, 30);

  const size_t sounds = form.Played.size();
  Escape();
  EXPECT_EQ(form.Frame.ScreenState, ScreenPlay);
  EXPECT_EQ(form.Played.size(), sounds);  // going on makes no sound

  Escape();
  ASSERT_EQ(form.Frame.ScreenState, ScreenPause);
  // "Restart", the button held on into play: the press that went on uses no tech.
  const int32_t stock = form.Play.Tech.TechStock[0];
  ASSERT_GT(stock, 0);
  HoldButtonOver(100, 98);
  EXPECT_EQ(form.Frame.ScreenState, ScreenPlay);
  EXPECT_EQ(form.Frame.ScreenFrame, 0);
  Frame();
  EXPECT_EQ(form.Play.Tech.TechStock[0], stock);
}

TEST_F(PauseTest, PausedFromTheServeRestartLeavesTheBallOnTheBar) {
  FlowForm& form = StartNormalGame();
  RunUntil(form, ScreenServe);
  Escape();
  ASSERT_EQ(form.Frame.ScreenState, ScreenPause);
  EXPECT_EQ(form.Frame.PauseReturnScreen, ScreenServe);
  EXPECT_EQ(form.LastPlayed(), sePause);
  // The press on "Restart" does not launch the ball, even while the button stays down.
  HoldButtonOver(100, 98);
  EXPECT_EQ(form.Frame.ScreenState, ScreenServe);
  EXPECT_FALSE(form.Input.LeftButtonDown);
  Frames(3);
  EXPECT_EQ(form.Frame.ScreenState, ScreenServe);
  EXPECT_EQ(form.Play.Balls.Balls[0].VY, 0);
}

TEST_F(PauseTest, TheOptionItemOpensTheOptionsWhichComeBackToThePause) {
  FlowForm& form = StartNormalGame();
  Serve(form);
  Escape();
  Click(100, 130);
  EXPECT_EQ(form.Frame.ScreenState, ScreenOption);
  EXPECT_EQ(form.Menu.OptionPage, 0);
  EXPECT_FALSE(form.Input.LeftButtonDown);
  Escape();
  EXPECT_EQ(form.Frame.ScreenState, ScreenPause);
}

TEST_F(PauseTest, EndGameInANormalGameGoesToTheThemeSelectAndWritesNoRecord) {
  FlowForm& form = StartNormalGame();
  Serve(form);
  BreakBlocks(form, 2);
  Escape();
  Click(100, 114);  // "EndGame"
  EXPECT_EQ(form.Frame.ScreenState, ScreenThemeSelect);
  EXPECT_EQ(form.Frame.ScreenFrame, 0);
  EXPECT_FALSE(form.Input.LeftButtonDown);
  EXPECT_EQ(form.Flow.GameMode, Normal);
  EXPECT_EQ(Music(form), "select.mid");
  // Only the theme's file of defaults, made when it was chosen: the game's result is not in it.
  RecordsImage records = InitialRecordsImage();
  EXPECT_TRUE(LoadRecords(dir_.string() + "/", "quick", records));
  EXPECT_EQ(records.NormalTable[0].Score, 100);
  EXPECT_EQ(RecordNameText(records.NormalTable[0].Name), "AAAAAAAA");
}

TEST_F(PauseTest, EndGameInAStageSelectGameGoesBackToTheStageLaidOutAfresh) {
  FlowForm& form = StartStageSelectGame();
  const int32_t fullLayout = form.Play.Field.BlocksLeft;
  Serve(form);
  BreakBlocks(form, 2);
  Escape();
  Click(100, 114);
  EXPECT_EQ(form.Frame.ScreenState, ScreenStageSelect);
  EXPECT_EQ(form.Play.Field.BlocksLeft, fullLayout);
  EXPECT_EQ(form.Flow.CurrentStage, 0);
  EXPECT_EQ(Music(form), "select.mid");
}

}  // namespace
}  // namespace pelmora::testing
