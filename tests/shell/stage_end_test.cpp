// The end of a stage: the time bonus counted into the score, the stage-select result against
// the stage's two records, the retry that follows it, and the best result at the all clear.
#include <gtest/gtest.h>

#include <string>

#include "flow_rig.h"

namespace pelmora::testing {
namespace {

class TimeBonusTest : public FlowRig {
 protected:
  // A normal game on the stage clear of its first stage, its bonus set to `bonus`.
  FlowForm& OnStageClear(int32_t bonus) {
    FlowForm& form = StartNormalGame();
    Serve(form);
    ClearStage(form);
    EXPECT_EQ(form.Frame.ScreenState, ScreenStageClear);
    form.Play.Score.TimeBonus = bonus;
    return form;
  }
  static int32_t Count(const FlowForm& form, int32_t effect) {
    int32_t n = 0;
    for (int32_t e : form.Played) n += e == effect;
    return n;
  }
};

TEST_F(TimeBonusTest, ABonusCountsIntoTheScore500AFrameWithATickEach) {
  FlowForm& form = OnStageClear(54000);
  const int32_t score = form.Play.Score.Score;
  Click(160, 120);
  ASSERT_EQ(form.Frame.ScreenState, ScreenTimeBonus);
  const int32_t ticks = Count(form, seReflect);
  Frame();
  EXPECT_EQ(form.Play.Score.Score, score + 500);
  EXPECT_EQ(form.Play.Score.TimeBonus, 53500);
  EXPECT_TRUE(TextAt(form, "54000", 18, 14));  // the value before the frame's step
  EXPECT_EQ(RunUntil(form, ScreenStageStart), 107);
  EXPECT_EQ(form.Play.Score.Score, score + 54000);
  EXPECT_EQ(Count(form, seReflect) - ticks, 108);
  EXPECT_EQ(form.Flow.CurrentStage, 1);
}

TEST_F(TimeBonusTest, AClickAddsTheRestAndTheNextStageStartsInTheSameFrame) {
  FlowForm& form = OnStageClear(54000);
  const int32_t score = form.Play.Score.Score;
  Click(160, 120);
  Frames(10);
  EXPECT_EQ(form.Play.Score.Score, score + 5000);
  Click(160, 120);
  EXPECT_EQ(form.Frame.ScreenState, ScreenStageStart);
  EXPECT_EQ(form.Play.Score.Score, score + 54000);
  EXPECT_EQ(form.Flow.CurrentStage, 1);
  EXPECT_EQ(form.Frame.ScreenFrame, 0);  // the fade-in runs from its start
}

TEST_F(TimeBonusTest, NoBonusLastsOneFrameAndAddsNothing) {
  FlowForm& form = OnStageClear(0);
  const int32_t score = form.Play.Score.Score;
  Click(160, 120);
  Frame();
  EXPECT_EQ(form.Frame.ScreenState, ScreenStageStart);
  EXPECT_EQ(form.Play.Score.Score, score);
  // The next layout sets the next stage's bonus.
  EXPECT_EQ(form.Play.Score.TimeBonus, 1500 * form.Play.Field.BlocksLeft);
}

class StageSelectEndTest : public FlowRig {
 protected:
  // A stage-select game of the first stage, cleared with the stage's records set by `setUp`.
  template <typename SetUp>
  FlowForm& ClearWithRecords(SetUp setUp) {
    FlowForm& form = StartStageSelectGame();
    setUp(form.Records);
    Serve(form);
    ClearStage(form);
    EXPECT_EQ(form.Frame.ScreenState, ScreenStageClear);
    return form;
  }
  // The result the clear of ClearWithRecords gives: the same moves give the same result.
  ScoreState FirstClear() {
    FlowForm& form = ClearWithRecords([](RecordsImage&) {});
    const ScoreState s = form.Play.Score;
    TearDown();
    SetUp();
    return s;
  }
};

TEST_F(StageSelectEndTest, TheFirstClearBeatsBothDefaultRecordsAndSaysSo) {
  FlowForm& form = ClearWithRecords([](RecordsImage&) {});
  EXPECT_TRUE(form.StageEnd.NewScoreRecord);
  EXPECT_TRUE(form.StageEnd.NewTimeRecord);
  Frame();
  EXPECT_TRUE(TextAt(form, "- Result -", 9, 12));
  EXPECT_TRUE(TextAt(form, "Score   :", 4, 14));
  EXPECT_TRUE(TextAt(form, "It's a new record !!", 4, 15));
  EXPECT_TRUE(TextAt(form, "Time    :", 4, 16));
  EXPECT_TRUE(TextAt(form, "It's a new record !!", 4, 17));
  EXPECT_TRUE(TextAt(form, "Max Hit :", 4, 18));
  const std::string score = std::to_string(form.Play.Score.Score);
  EXPECT_TRUE(TextAt(form, score, 24 - static_cast<int32_t>(score.size()), 14));
  // The records are only written by the name entry, which comes next with its cursor on the
  // first character and its music.
  form.NameEntry.NameCursor = 4;
  Click(160, 120);
  EXPECT_EQ(form.LastPlayed(), seEnter);
  EXPECT_EQ(form.Frame.ScreenState, ScreenNameEntry);
  EXPECT_EQ(form.Frame.ScreenFrame, 0);
  EXPECT_EQ(form.NameEntry.NameCursor, 1);
  EXPECT_EQ(Music(form), "nameentry.mid");
  EXPECT_EQ(form.Records.StageScoreTable[0].Score, 0);
}

TEST_F(StageSelectEndTest, EachRecordFallsToTheTieBreaksInItsOwnOrder) {
  const ScoreState r = FirstClear();
  ASSERT_GT(r.Score, 0);
  ASSERT_GT(r.MaxHit, 0);
  auto record = [](int32_t score, int32_t maxHit, int32_t timeMs) {
    StageRecord e;
    e.Score = score;
    e.MaxHit = maxHit;
    e.TimeMs = timeMs;
    return e;
  };
  struct Case {
    const char* what;
    StageRecord score, time;
    bool newScore, newTime;
  };
  const Case cases[] = {
      {"equal in everything", record(r.Score, r.MaxHit, r.ElapsedMs),
       record(r.Score, r.MaxHit, r.ElapsedMs), false, false},
      {"same score, the record slower", record(r.Score, r.MaxHit + 9, r.ElapsedMs + 1),
       record(r.Score + 1, 0, r.ElapsedMs), true, false},
      {"same score and time, a shorter chain on record", record(r.Score, r.MaxHit - 1, r.ElapsedMs),
       record(r.Score, r.MaxHit - 1, r.ElapsedMs), true, true},
      {"same time, a lower score on record", record(r.Score + 1, 0, 0),
       record(r.Score - 1, r.MaxHit + 9, r.ElapsedMs), false, true},
      {"a higher score on record but slower", record(r.Score + 1, 0, r.ElapsedMs + 1),
       record(r.Score + 1, 0, r.ElapsedMs + 1), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FlowForm& form = ClearWithRecords([&](RecordsImage& records) {
      records.StageScoreTable[0] = c.score;
      records.StageTimeTable[0] = c.time;
    });
    ASSERT_EQ(form.Play.Score.Score, r.Score);
    ASSERT_EQ(form.Play.Score.ElapsedMs, r.ElapsedMs);
    EXPECT_EQ(form.StageEnd.NewScoreRecord, c.newScore);
    EXPECT_EQ(form.StageEnd.NewTimeRecord, c.newTime);
    TearDown();
    SetUp();
  }
}

TEST_F(StageSelectEndTest, WithNoRecordBeatenTheRetryFollowsAndNoGoesBackToTheStage) {
  FlowForm& form = ClearWithRecords([](RecordsImage& records) {
    records.StageScoreTable[0].Score = 1000000;
    records.StageTimeTable[0].TimeMs = 1;
  });
  EXPECT_FALSE(form.StageEnd.NewScoreRecord);
  EXPECT_FALSE(form.StageEnd.NewTimeRecord);
  Frame();
  EXPECT_FALSE(TextAt(form, "It's a new record !!", 4, 15));
  Click(160, 120);
  ASSERT_EQ(form.Frame.ScreenState, ScreenRetry);
  EXPECT_EQ(form.Frame.ScreenFrame, 0);

  // "Yes" plays the stage again from a fresh start.
  Click(88, 178);
  ASSERT_EQ(form.Frame.ScreenState, ScreenStageStart);
  EXPECT_EQ(form.Play.Score.Score, 0);
  EXPECT_GT(form.Play.Field.BlocksLeft, 0);
  Serve(form);
  ClearStage(form);
  Click(160, 120);
  ASSERT_EQ(form.Frame.ScreenState, ScreenRetry);
  Click(124, 178);  // "No"
  EXPECT_EQ(form.LastPlayed(), seBack);
  EXPECT_EQ(form.Frame.ScreenState, ScreenStageSelect);
  EXPECT_EQ(form.Flow.GameMode, StageSelect);
  EXPECT_GT(form.Play.Field.BlocksLeft, 0);  // the stage's preview, laid out afresh
  EXPECT_EQ(Music(form), "select.mid");
}

using AllClearTest = FlowRig;

TEST_F(AllClearTest, TheAllClearKeepsTheBetterOfTheGamesBestAndTheFinalResult) {
  FlowForm& form = PlayToTheAllClear();
  const int32_t finalScore = form.Play.Score.Score + form.Play.Score.TimeBonus;
  // An earlier attempt of the same score, with more blocks broken but a shorter time: the
  // final result is taken for its fewer blocks.
  form.Flow.GameBest =
      GameResult{finalScore, 1, form.Play.Field.BlocksBroken + 1, form.Play.Score.ElapsedMs - 1};
  Click(160, 120);
  EXPECT_EQ(form.Flow.GameBest.StagesCleared, 16);
  EXPECT_EQ(form.Flow.GameBest.BlocksBroken, form.Play.Field.BlocksBroken);
}

TEST_F(AllClearTest, ABetterEarlierAttemptStaysTheGamesBest) {
  FlowForm& form = PlayToTheAllClear();
  const int32_t finalScore = form.Play.Score.Score + form.Play.Score.TimeBonus;
  form.Flow.GameBest = GameResult{finalScore + 1, 2, 99, 99};
  Click(160, 120);
  EXPECT_EQ(form.Play.Score.Score, finalScore);
  EXPECT_EQ(form.Flow.GameBest.Score, finalScore + 1);
  EXPECT_EQ(form.Flow.GameBest.StagesCleared, 2);
  // The earlier attempt ranks in the default table: it is the one offered a name.
  EXPECT_EQ(form.Frame.ScreenState, ScreenNameEntry);
  Frame();
  EXPECT_TRUE(TextAt(form, std::to_string(finalScore + 1),
                     29 - static_cast<int32_t>(std::to_string(finalScore + 1).size()), 4));
}

TEST_F(AllClearTest, AResultThatDoesNotQualifyEndsAtTheTitle) {
  FlowForm& form = PlayToTheAllClear();
  form.Records.NormalTable[kNormalRecords - 1].Score = 1000000;
  Click(160, 120);
  EXPECT_EQ(form.Frame.ScreenState, ScreenToTitle);
  EXPECT_EQ(Music(form), "");
}

}  // namespace
}  // namespace pelmora::testing
