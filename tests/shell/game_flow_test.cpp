// Whole normal games on the test theme: every stage to the all clear, lost balls to the miss
// screen and back, and the retry question after the last spare ball.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "flow_rig.h"

namespace pelmora::testing {
namespace {

using GameFlowTest = FlowRig;

// A stage laid out without a single block is cleared by its first play frame.
TEST_F(GameFlowTest, AStageWithoutBlocksIsClearedInItsFirstPlayFrame) {
  FlowForm& form = StartNormalGame();
  RunUntil(form, ScreenServe);
  const std::array<uint8_t, kStageLayoutBytes> empty{};
  LayoutStage(form.Play, empty.data(), form.Flow.CurrentStage);
  EXPECT_EQ(form.Play.Field.BlocksLeft, 0);
  Click(110, 200);  // the launch
  ASSERT_EQ(form.Frame.ScreenState, ScreenPlay);
  Frame();
  EXPECT_EQ(form.Frame.ScreenState, ScreenStageClear);
}

TEST_F(GameFlowTest, TheLaunchMixesTheBarsMoveInRoundingAnExactHalfToEven) {
  // Slide rate 45, a 3-pixel move in the frame of the click: the bar's speed is 45, and the
  // ball keeps 45 - 70 % of 45 = 45 - 31.5, which is 13.
  TForm1& form = StartNormalGame("[Control]\nSlider=45\nFriction=70\n");
  RunUntil(form, ScreenServe);
  MoveMouse(110, 200);
  Frame();
  Click(113, 200);
  ASSERT_EQ(form.Frame.ScreenState, ScreenPlay);
  EXPECT_EQ(form.Play.Bar.BarSpeed, 45);
  EXPECT_EQ(form.Play.Balls.Balls[0].VX, 13);
  EXPECT_EQ(form.Play.Balls.Balls[0].VY, -150);
}

TEST_F(GameFlowTest, TheStageStartFadesInForSixtyThreeFramesWithTheStageNumber) {
  FlowForm& form = StartNormalGame();
  const int32_t barX = form.Play.Bar.BarX;
  MoveMouse(40, 100);
  Frame();
  EXPECT_TRUE(TextAt(form, "Stage : 1 Start !!", 4, 11));
  // The bar stays where it is and will not jump when the ball is served.
  EXPECT_EQ(form.Play.Bar.LastMouseX, 40);
  EXPECT_EQ(form.Play.Bar.BarX, barX);
  EXPECT_EQ(RunUntil(form, ScreenServe), 62);
  EXPECT_EQ(form.Frame.ScreenFrame, 0);
}

TEST_F(GameFlowTest, ThePanelShowsTheThemesBestScoreOrTheStagesRecords) {
  FlowForm& form = StartNormalGame();
  form.Records.NormalTable[0].Score = 4321;
  Frame();
  EXPECT_TRUE(TextAt(form, "4321", 34, 4));
  TearDown();
  SetUp();
  FlowForm& select = StartStageSelectGame();
  select.Records.StageScoreTable[0].Score = 777;
  select.Records.StageTimeTable[0].TimeMs = 83456;
  Frame();
  EXPECT_TRUE(TextAt(select, "777", 35, 4));
  EXPECT_TRUE(TextAt(select, "1", 30, 7));  // 1'23"456, ending before column 38
  EXPECT_TRUE(TextAt(select, "456", 35, 7));
}

TEST_F(GameFlowTest, ANormalGameRunsThroughEveryStageToTheAllClear) {
  FlowForm& form = StartNormalGame();
  const int32_t lastStage = form.Themes.ThemeList[form.Themes.CurrentTheme].LastStage;
  ASSERT_EQ(lastStage, 2);
  for (int32_t stage = 0; stage < lastStage; ++stage) {
    EXPECT_EQ(form.Flow.CurrentStage, stage);
    Serve(form);
    ClearStage(form);
    ASSERT_EQ(form.Frame.ScreenState, ScreenStageClear);
    EXPECT_TRUE(form.HasPlayed(seStageClear));
    // The bonus stands still while the screen shows it.
    const int32_t bonus = form.Play.Score.TimeBonus;
    const int32_t elapsed = form.Play.Score.ElapsedMs;
    EXPECT_GT(bonus, 0);
    Frames(5);
    EXPECT_EQ(form.Play.Score.TimeBonus, bonus);
    EXPECT_EQ(form.Play.Score.ElapsedMs, elapsed);
    EXPECT_TRUE(TextAt(form, "Try Next Stage !", 6, 12));
    EXPECT_TRUE(TextAt(form, "Time Bonus :", 5, 14));
    EXPECT_TRUE(TextAt(form, std::to_string(bonus),
                       23 - static_cast<int32_t>(std::to_string(bonus).size()), 14));

    const int32_t score = form.Play.Score.Score;
    Click(160, 120);
    EXPECT_EQ(form.LastPlayed(), seEnter);
    EXPECT_EQ(form.Frame.ScreenState, ScreenTimeBonus);
    RunUntil(form, ScreenStageStart);
    EXPECT_EQ(form.Play.Score.Score, score + bonus);
    EXPECT_EQ(form.Flow.CurrentStage, stage + 1);
    EXPECT_EQ(form.Flow.Lives, 3);
    EXPECT_EQ(form.Play.Score.ElapsedMs, elapsed);  // the game's time goes on
    EXPECT_GT(form.Play.Field.BlocksLeft, 0);       // the next stage is laid out
    EXPECT_EQ(form.Play.Score.TimeBonus, 1500 * form.Play.Field.BlocksLeft);
  }

  Serve(form);
  ClearStage(form);
  ASSERT_EQ(form.Frame.ScreenState, ScreenAllClear);
  const int32_t bonus = form.Play.Score.TimeBonus;
  const int32_t score = form.Play.Score.Score;
  Frame();
  EXPECT_TRUE(TextAt(form, "Time Bonus :", 5, 14));
  EXPECT_EQ(Music(form), "game1.mid");
  Click(160, 120);
  EXPECT_EQ(form.LastPlayed(), seEnter);
  EXPECT_EQ(form.Play.Score.Score, score + bonus);  // at once, no count-up
  EXPECT_EQ(form.Flow.GameBest.Score, score + bonus);
  EXPECT_EQ(form.Flow.GameBest.StagesCleared, 16);
  EXPECT_EQ(form.Flow.GameBest.BlocksBroken, form.Play.Field.BlocksBroken);
  EXPECT_EQ(form.Flow.GameBest.TimeMs, form.Play.Score.ElapsedMs);
  // Beating the default ranking leads to the name entry with its music; the all clear leaves
  // the name cursor where the last name entry left it.
  EXPECT_EQ(form.Frame.ScreenState, ScreenNameEntry);
  EXPECT_EQ(form.NameEntry.NameCursor, 1);
  EXPECT_EQ(form.Frame.ScreenFrame, 0);
  EXPECT_EQ(Music(form), "nameentry.mid");
  Frame();
  EXPECT_TRUE(TextAt(form, "- Name Entry -", 1, 1));
  EXPECT_TRUE(TextAt(form, "Broken :", 10, 8));
  Click(250, 186);  // "OK": the name as offered
  EXPECT_EQ(form.Frame.ScreenState, ScreenToTitle);
  EXPECT_EQ(Music(form), "");
  EXPECT_EQ(RecordNameText(form.Records.NormalTable[0].Name), "ABCDEFGH");
  EXPECT_EQ(form.Records.NormalTable[0].StagesCleared, 16);
  Frame();
  EXPECT_EQ(form.Frame.ScreenState, ScreenTitle);
  EXPECT_EQ(form.Flow.GameMode, NoGame);
}

TEST_F(GameFlowTest, TheAllClearLeavesTheNameCursorWhereItWas) {
  FlowForm& form = PlayToTheAllClear();
  form.NameEntry.NameCursor = 6;
  Click(160, 120);
  EXPECT_EQ(form.Frame.ScreenState, ScreenNameEntry);
  EXPECT_EQ(form.NameEntry.NameCursor, 6);
}

TEST_F(GameFlowTest, ThreeLostBallsShowTheMissAndTheFourthAsksToRetry) {
  FlowForm& form = StartNormalGame();
  for (int32_t lost = 1; lost <= 3; ++lost) {
    Serve(form);
    BreakBlocks(form, 1);
    const int32_t blocksLeft = form.Play.Field.BlocksLeft;
    LoseBall(form);
    ASSERT_EQ(form.Frame.ScreenState, ScreenMiss);
    EXPECT_EQ(form.Flow.Lives, 3 - lost);
    Frames(3);  // it waits for the button
    EXPECT_EQ(form.Frame.ScreenState, ScreenMiss);
    EXPECT_TRUE(TextAt(form, "Miss !!", 11, 10));
    EXPECT_TRUE(TextAt(form, "Press Button...", 7, 12));
    Click(160, 120);
    EXPECT_EQ(form.LastPlayed(), seChoice);
    EXPECT_EQ(form.Frame.ScreenState, ScreenStageStart);
    // The stage goes on where the ball was lost, with the ball back on the bar.
    EXPECT_EQ(form.Play.Field.BlocksLeft, blocksLeft);
    EXPECT_EQ(form.Play.Balls.Balls[0].Y, 21600);
    EXPECT_EQ(form.Play.Balls.Balls[0].VY, 0);
  }
  Serve(form);
  LoseBall(form);
  EXPECT_EQ(form.Frame.ScreenState, ScreenRetry);
  EXPECT_EQ(form.Flow.Lives, 0);
  Frame();
  EXPECT_TRUE(TextAt(form, "Retry?", 11, 20));
  EXPECT_TRUE(TextAt(form, "Yes", 10, 22));
  EXPECT_TRUE(TextAt(form, "No", 15, 22));
}

TEST_F(GameFlowTest, ABallLostInTheFrameThatClearsTheStageStillCostsALife) {
  FlowForm& form = StartNormalGame();
  Serve(form);
  BreakBlocks(form, PresentBlocks(form).size());
  LoseBall(form);
  EXPECT_EQ(form.Frame.ScreenState, ScreenStageClear);
  EXPECT_EQ(form.Flow.Lives, 2);
}

class RetryTest : public FlowRig {
 protected:
  // Loses every ball of the current attempt, the first after breaking `blocks` blocks.
  void LoseEveryBall(FlowForm& form, size_t blocks) {
    Serve(form);
    BreakBlocks(form, blocks);
    for (int32_t i = 0; i < 4; ++i) {
      if (i > 0) {
        Click(160, 120);
        Serve(form);
      }
      LoseBall(form);
    }
    ASSERT_EQ(form.Frame.ScreenState, ScreenRetry);
  }
};

TEST_F(RetryTest, YesPlaysTheStageAgainFromAFreshResetAndKeepsTheBestAttempt) {
  FlowForm& form = StartNormalGame();
  const int32_t fullLayout = form.Play.Field.BlocksLeft;
  LoseEveryBall(form, 2);
  const int32_t firstScore = form.Play.Score.Score;
  const int32_t firstTime = form.Play.Score.ElapsedMs;
  ASSERT_GT(firstScore, 0);
  form.Play.Tech.TechStock[0] = 5;
  form.Play.Tech.RedBallTimer = 300;

  Click(88, 178);  // "Yes"
  EXPECT_EQ(form.LastPlayed(), seEnter);
  EXPECT_EQ(form.Frame.ScreenState, ScreenStageStart);
  EXPECT_EQ(form.Play.Score.Score, 0);
  EXPECT_EQ(form.Play.Score.ElapsedMs, 0);
  EXPECT_EQ(form.Play.Field.BlocksBroken, 0);
  EXPECT_EQ(form.Flow.Lives, 3);
  EXPECT_EQ(form.Play.Field.BlocksLeft, fullLayout);
  EXPECT_EQ(form.Play.Tech.TechStock[0], 1);
  EXPECT_EQ(form.Play.Tech.RedBallTimer, 0);
  EXPECT_EQ(form.Flow.CurrentStage, 0);
  EXPECT_EQ(form.Flow.GameBest.Score, firstScore);
  EXPECT_EQ(form.Flow.GameBest.TimeMs, firstTime);
  EXPECT_EQ(form.Flow.GameBest.BlocksBroken, 2);
  EXPECT_EQ(Music(form), "game1.mid");  // the stage music goes on

  // A worse second attempt leaves the first as the game's best; "No" ends the game, and the
  // best attempt, ranking in the default table, goes to the name entry.
  LoseEveryBall(form, 1);
  form.NameEntry.NameCursor = 5;
  Click(124, 178);  // "No"
  EXPECT_EQ(form.LastPlayed(), seBack);
  EXPECT_EQ(form.Flow.GameBest.Score, firstScore);
  EXPECT_EQ(form.Flow.GameBest.BlocksBroken, 2);
  ASSERT_GT(firstScore, 100);  // the default table's scores
  EXPECT_EQ(form.Frame.ScreenState, ScreenNameEntry);
  EXPECT_EQ(form.NameEntry.NameCursor, 1);
  EXPECT_EQ(Music(form), "nameentry.mid");
  Frame();
  Click(250, 186);  // "OK"
  EXPECT_EQ(form.Frame.ScreenState, ScreenToTitle);
  EXPECT_EQ(Music(form), "");
  Frame();
  EXPECT_EQ(form.Frame.ScreenState, ScreenTitle);
  EXPECT_EQ(form.Flow.GameMode, NoGame);
}

TEST_F(RetryTest, NoWithABestThatDoesNotRankGoesStraightToTheTitle) {
  FlowForm& form = StartNormalGame();
  LoseEveryBall(form, 1);
  for (NormalRecord& entry : form.Records.NormalTable) entry.Score = 1000000;
  Click(124, 178);  // "No"
  EXPECT_EQ(form.Frame.ScreenState, ScreenToTitle);
  EXPECT_EQ(Music(form), "");
}

TEST_F(RetryTest, AtAnEqualScoreTheShorterAttemptBecomesTheBest) {
  FlowForm& form = StartNormalGame();
  LoseEveryBall(form, 1);
  form.Flow.GameBest = GameResult{form.Play.Score.Score, 0, 1, form.Play.Score.ElapsedMs + 1};
  Click(124, 178);
  EXPECT_EQ(form.Flow.GameBest.TimeMs, form.Play.Score.ElapsedMs);
  // Equal in score and time: fewer blocks broken wins, more does not.
  form.Flow.GameBest = GameResult{form.Play.Score.Score, 5, 2, form.Play.Score.ElapsedMs};
  form.UpdateGameBest();
  EXPECT_EQ(form.Flow.GameBest.BlocksBroken, 1);
  EXPECT_EQ(form.Flow.GameBest.StagesCleared, 0);
  form.Flow.GameBest = GameResult{form.Play.Score.Score, 5, 0, form.Play.Score.ElapsedMs};
  form.UpdateGameBest();
  EXPECT_EQ(form.Flow.GameBest.BlocksBroken, 0);
  EXPECT_EQ(form.Flow.GameBest.StagesCleared, 5);
}

}  // namespace
}  // namespace pelmora::testing
