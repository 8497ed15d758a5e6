// The stage select: the preview and the two records of the stage, browsing stages and
// themes (also to a theme gone bad), the way back, and starting a stage.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>

#include "game/block_grid.h"
#include "select_rig.h"

namespace pelmora::testing {
namespace {

namespace fs = std::filesystem;

// Drives the stage select with clicks at fixed pixels and checks both the form's state and the
// text and blocks drawn on screen. Open goes through the theme select to reach the screen, and the
// small click helpers then browse from there. Theme and record files are written before Open, and
// a frame is run after a change before the drawn text is read. Flow.CurrentStage counts from 0
// while the screen shows it from 1, so stage 12 is index 11.
class StageSelectTest : public SelectRig {
 protected:
  // The stage select of theme row i.
  TForm1& Open(int32_t i) {
    TForm1& form = StartIn(16);
    // Theme rows are 16 pixels apart: row 0 is clicked at y 58, row 1 at y 74.
    Click(200, 16 * i + 58);
    EXPECT_EQ(form.Frame.ScreenState, ScreenStageSelect);
    Frame();
    return form;
  }
  // Click points lie inside the labels on a grid of 8-pixel cells: "Next" at column 11, row 24
  // starts at (88, 192). Moving a label means moving its point here too.
  void NextStage() { Click(92, 194); }
  void PrevStage() { Click(36, 194); }
  void StartStage() { Click(150, 194); }
  void Back() { Click(36, 210); }
  void PrevTheme() { Click(92, 210); }
  void NextTheme() { Click(116, 210); }

  // "alpha" with 16 stages and "beta" with 5, beta with a record of its own on stage 5.
  void AlphaAndBeta() {
    RemoveAllThemes();
    // The last argument is the index of the last stage, so 15 makes 16 stages. Stage n has n
    // blocks in the stages checked below, so BlocksLeft tells which one was laid out.
    WriteTheme("alpha", "Alpha", "Al", 15);
    WriteTheme("beta", "Beta", "Bea", 4);
    RecordsImage image = InitialRecordsImage();
    image.StageScoreTable[4].Score = 4444;
    SaveRecords(AppDir(), "beta", image);
    // Kept byte for byte, to show later that browsing leaves an existing record file alone.
    betaRecords_ = ReadFile(RecordFile("beta"));
  }

  std::string betaRecords_;
};

TEST_F(StageSelectTest, TheStagesTwoRecordsAreShown) {
  RecordsImage image = InitialRecordsImage();
  StageRecord& best = image.StageScoreTable[1];
  SetRecordName(best.Name, "HERO");
  best.Score = 12345;
  best.MaxHit = 17;
  best.TimeMs = 83456;
  StageRecord& fastest = image.StageTimeTable[1];
  // Fills the whole array and leaves no room for a NUL, so drawing the name must stop by length.
  for (size_t i = 0; i < fastest.Name.size(); ++i) fastest.Name[i] = static_cast<char>('A' + i);
  fastest.Score = 999;
  fastest.MaxHit = 5;
  fastest.TimeMs = 61234;
  // Saved before Open, so that the screen finds these records when it comes up.
  SaveRecords(AppDir(), "quick", image);

  TForm1& form = Open(0);
  // The upper block is the record by score and the lower one the record by time, which therefore
  // lists Time before Score. Each value stands one row below its label.
  for (auto [text, col, row] : {std::tuple{"Quick", 4, 20},
                                {"Stage : ", 4, 22},
                                {"1", 14, 22},
                                {"/3", 15, 22},
                                {"Prev", 4, 24},
                                {"Next", 11, 24},
                                {"Start", 18, 24},
                                {"Back", 4, 26},
                                {"<<", 11, 26},
                                {">>", 14, 26},
                                {"1/1", 20, 26},
                                {"- Record -", 28, 2},
                                {"Name", 28, 4},
                                {"Score", 28, 7},
                                {"Time", 28, 10},
                                {"Max Hit", 28, 13},
                                {"Name", 28, 16},
                                {"Time", 28, 19},
                                {"Score", 28, 22},
                                {"Max Hit", 28, 25}})
    EXPECT_TRUE(TextAt(form, text, col, row)) << text << " at " << col << ", " << row;
  // Stage 1 has the defaults.
  EXPECT_TRUE(TextAt(form, "AAAAAAAA", 30, 5));
  // Values are right-aligned to end in column 37: "0" starts at 37, "12345" at 33 and the ten
  // characters of the default time at 28.
  EXPECT_TRUE(TextAt(form, "0", 37, 8));
  EXPECT_TRUE(TextAt(form, "999'59\"999", 28, 11));
  EXPECT_TRUE(TextAt(form, "999'59\"999", 28, 20));

  NextStage();
  Frame();
  EXPECT_TRUE(TextAt(form, "2", 14, 22));
  EXPECT_TRUE(TextAt(form, "HERO", 30, 5));
  EXPECT_TRUE(TextAt(form, "12345", 33, 8));
  // 83456 ms is 60000 + 23000 + 456, shown as 1 minute, 23 seconds and 456 thousandths.
  EXPECT_TRUE(TextAt(form, "1'23\"456", 30, 11));
  EXPECT_TRUE(TextAt(form, "17", 36, 14));
  // A name without its NUL shows its first nine bytes.
  EXPECT_TRUE(TextAt(form, "ABCDEFGHI", 30, 17));
  EXPECT_FALSE(TextAt(form, "J", 39, 17));
  EXPECT_TRUE(TextAt(form, "1'01\"234", 30, 20));
  EXPECT_TRUE(TextAt(form, "999", 35, 23));
  EXPECT_TRUE(TextAt(form, "5", 37, 26));
}

TEST_F(StageSelectTest, StartPlaysTheStageShownFromAFreshGame) {
  TForm1& form = Open(0);
  NextStage();
  ASSERT_EQ(form.Flow.CurrentStage, 1);
  PlayState expected;
  // Lays the same stage out in a separate state, as the reference for the started game's grid.
  LayoutStage(expected, form.Themes.StageSet.Stages(1), 1);
  // What an earlier game left.
  form.Flow.Lives = 0;
  form.Play.Score.Score = 500;
  form.Play.Score.ElapsedMs = 9000;
  form.Play.Tech.TechStock.fill(0);
  form.Play.Tech.RedBallTimer = 300;
  form.Play.Balls.Balls[0].Y = 23500;
  // The next effect then goes to channel 0, the one EffectOnChannel0 reads.
  form.Sound.NextSeChannel = 0;

  StartStage();
  EXPECT_EQ(EffectOnChannel0(form), seEnter);
  EXPECT_EQ(form.Frame.ScreenState, ScreenStageStart);
  EXPECT_EQ(form.Frame.ScreenFrame, 0);
  // A fresh game resets score, lives and techniques but must keep the chosen stage instead of
  // going back to the first.
  EXPECT_EQ(form.Flow.CurrentStage, 1);
  EXPECT_EQ(form.Flow.Lives, 3);
  EXPECT_EQ(form.Play.Score.Score, 0);
  EXPECT_EQ(form.Play.Score.ElapsedMs, 0);
  EXPECT_EQ(form.Play.Tech.RedBallTimer, 0);
  for (int32_t t = 0; t < kTechCount; ++t) EXPECT_EQ(form.Play.Tech.TechStock[t], 1);
  EXPECT_EQ(form.Play.Balls.Balls[0].Y, 21600);
  EXPECT_EQ(form.Play.Field.BlocksLeft, expected.Field.BlocksLeft);
  for (int32_t x = 0; x < kStageColumns; ++x)
    for (int32_t y = 0; y < kStageRows; ++y) {
      EXPECT_EQ(form.Play.Field.Grid.At(x, y).Present, expected.Field.Grid.At(x, y).Present);
      EXPECT_EQ(form.Play.Field.Grid.At(x, y).Kind, expected.Field.Grid.At(x, y).Kind);
    }
  EXPECT_EQ(Music(form), "game1.mid");

  // The limit of 200 frames turns a fade that never ends into a failed check rather than a hang.
  for (int32_t i = 0; i < 200 && form.Frame.ScreenState == ScreenStageStart; ++i) Frame();
  EXPECT_EQ(form.Frame.ScreenState, ScreenServe);
  EXPECT_EQ(form.Flow.CurrentStage, 1);
}

TEST_F(StageSelectTest, StagesAndThemesGoRoundAndTheStageStaysWithinTheTheme) {
  AlphaAndBeta();
  TForm1& form = Open(0);
  EXPECT_TRUE(BlockAt(form, 1, 0, 0));
  EXPECT_FALSE(BlockAt(form, 1, 1, 0));

  form.Sound.NextSeChannel = 0;
  PrevStage();  // from the first stage to the last
  EXPECT_EQ(EffectOnChannel0(form), seChoice);
  EXPECT_EQ(form.Flow.CurrentStage, 15);
  Frame();
  // The number is right-aligned against "/16", so two digits start at column 13 where one digit
  // starts at 14.
  EXPECT_TRUE(TextAt(form, "16", 13, 22));
  EXPECT_TRUE(TextAt(form, "/16", 15, 22));
  EXPECT_TRUE(BlockAt(form, 1, 11, 0));
  NextStage();  // and back round
  EXPECT_EQ(form.Flow.CurrentStage, 0);
  EXPECT_EQ(form.Play.Field.BlocksLeft, 1);

  // Five steps back from index 0 go 15, 14, 13, 12, 11.
  for (int32_t i = 0; i < 5; ++i) PrevStage();
  ASSERT_EQ(form.Flow.CurrentStage, 11);  // stage 12
  form.Sound.NextSeChannel = 0;
  // Index 11 does not exist in beta, so the stage is cut to its last index, 4.
  NextTheme();  // beta has five stages: its last
  EXPECT_EQ(EffectOnChannel0(form), seChoice);
  EXPECT_EQ(form.Themes.CurrentTheme, 1);
  EXPECT_EQ(form.Themes.StageSet.ThemeName(), "Beta");
  EXPECT_EQ(form.Flow.CurrentStage, 4);
  EXPECT_EQ(form.Play.Field.BlocksLeft, 5);
  EXPECT_EQ(form.Records.StageScoreTable[4].Score, 4444);
  Frame();
  EXPECT_TRUE(TextAt(form, "Beta", 4, 20));
  EXPECT_TRUE(TextAt(form, "5", 14, 22));
  EXPECT_TRUE(TextAt(form, "/5", 15, 22));
  EXPECT_TRUE(TextAt(form, "2/2", 20, 26));
  EXPECT_TRUE(TextAt(form, "4444", 34, 8));
  EXPECT_TRUE(BlockAt(form, 1, 4, 0));

  NextTheme();  // from the last theme to the first; the stage fits
  EXPECT_EQ(form.Themes.CurrentTheme, 0);
  EXPECT_EQ(form.Themes.StageSet.ThemeName(), "Alpha");
  EXPECT_EQ(form.Flow.CurrentStage, 4);
  // Alpha's own record replaces beta's 4444, so the records change along with the theme.
  EXPECT_EQ(form.Records.StageScoreTable[4].Score, 0);
  PrevTheme();  // and from the first to the last
  EXPECT_EQ(form.Themes.CurrentTheme, 1);
  PrevTheme();
  EXPECT_EQ(form.Themes.CurrentTheme, 0);

  EXPECT_TRUE(fs::exists(RecordFile("alpha")));  // made with the defaults
  EXPECT_EQ(ReadFile(RecordFile("beta")), betaRecords_);
}

TEST_F(StageSelectTest, AThemeGoneBadIsNotSwitchedTo) {
  AlphaAndBeta();
  TForm1& form = Open(1);
  NextStage();
  NextStage();
  // Damaged only after start-up, so alpha is still in the theme list and the failure comes when
  // switching to it.
  DamageTheme("alpha");
  // Copies rather than references, so a failed load that had overwritten the form's data would
  // show up below.
  const StageSetRecord stageSet = form.Themes.StageSet;
  const RecordsBytes records = EncodeRecords(form.Records);

  // With two themes both directions lead to alpha. Each attempt logs one line, and the frames
  // between them add none.
  const auto lines = StderrLines([&] {
    NextTheme();  // round to alpha
    Frame();
    PrevTheme();  // alpha the other way
    Frame();
  });
  ASSERT_EQ(lines.size(), 2u);
  for (const std::string& line : lines) {
    EXPECT_EQ(line.rfind("pelmora: ", 0), 0u) << line;
    EXPECT_NE(line.find("alpha.pth"), std::string::npos) << line;
  }
  EXPECT_EQ(form.Frame.ScreenState, ScreenStageSelect);
  EXPECT_EQ(form.Themes.CurrentTheme, 1);
  EXPECT_EQ(form.Flow.CurrentStage, 2);
  EXPECT_EQ(form.Play.Field.BlocksLeft, 3);
  EXPECT_EQ(form.Themes.StageSet.Bytes, stageSet.Bytes);
  EXPECT_EQ(EncodeRecords(form.Records), records);
  EXPECT_TRUE(TextAt(form, "Beta", 4, 20));
  EXPECT_TRUE(TextAt(form, "2/2", 20, 26));
}

TEST_F(StageSelectTest, BackAndEscapeReturnToTheThemeSelectWithTheMusicOn) {
  TForm1& form = Open(0);
  form.Sound.NextSeChannel = 0;
  Back();
  EXPECT_EQ(EffectOnChannel0(form), seBack);
  EXPECT_EQ(form.Frame.ScreenState, ScreenThemeSelect);
  EXPECT_EQ(Music(form), "select.mid");
  Frame();
  EXPECT_TRUE(TextAt(form, "Quick/3", 2, 7));

  Click(200, 58);
  ASSERT_EQ(form.Frame.ScreenState, ScreenStageSelect);
  form.Sound.NextSeChannel = 0;
  Escape();
  // The request is used up by this screen, otherwise the theme select would act on the same key
  // press.
  EXPECT_FALSE(form.Input.EscapeRequested);
  EXPECT_EQ(EffectOnChannel0(form), seBack);
  EXPECT_EQ(form.Frame.ScreenState, ScreenThemeSelect);
  EXPECT_EQ(form.Flow.GameMode, StageSelect);
}

}  // namespace
}  // namespace pelmora::testing
