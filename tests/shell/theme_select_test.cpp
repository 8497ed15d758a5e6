// The theme select: its pages, the theme rows, the way back, and what choosing a theme does in
// each game mode, also when the theme's file went bad after start-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "select_rig.h"

namespace pelmora::testing {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kNormalGame = 14, kStageSelect = 16, kRecord = 18;

// Where row i of the list is clicked, and the page buttons.
constexpr int32_t RowY(int32_t i) {
  return 16 * i + 58;
}

class ThemeSelectTest : public SelectRig {
 protected:
  void ClickRow(int32_t i) { Click(200, RowY(i)); }
  void ClickBack() { Click(20, 226); }
  void ClickPrev() { Click(84, 226); }
  void ClickNext() { Click(148, 226); }

  // The quick theme of the test folder with records of its own, and "zeta" without: listed as
  // rows 0 and 1, so after start-up zeta's stage set is the one in memory.
  void QuickWithRecordsAndZeta() {
    WriteTheme("zeta", "Zeta", "Zed", 3);
    RecordsImage image = InitialRecordsImage();
    image.StageScoreTable[0].Score = 777;
    image.NormalTable[0].Score = 5000;
    SaveRecords(AppDir(), "quick", image);
    quickRecords_ = ReadFile(RecordFile("quick"));
  }

  std::string quickRecords_;
};

TEST_F(ThemeSelectTest, TwentyFiveThemesComeTenToAPageAndThePagesGoRound) {
  RemoveAllThemes();
  WriteTheme("t00", "Seventeen chars!!", "By 00", 15);
  for (int32_t i = 1; i < 25; ++i) {
    const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
    WriteTheme("t" + n, "Theme " + n, "By " + n, i % 16);
  }
  TForm1& form = StartIn(kNormalGame);
  for (auto [text, col, row] : {std::tuple{"- Select Theme  -", 1, 1},
                                {"[Theme/Included]", 2, 5},
                                {"[Creater]", 22, 5},
                                {"Back", 2, 28},
                                {"Prev", 10, 28},
                                {"Next", 18, 28}})
    EXPECT_TRUE(TextAt(form, text, col, row)) << text;
  EXPECT_TRUE(TextAt(form, "1/3", 36, 1));
  EXPECT_TRUE(TextAt(form, "Seventeen chars!!/16", 2, 7));  // the whole name and 16 stages
  EXPECT_TRUE(TextAt(form, "By 00", 22, 7));
  EXPECT_TRUE(TextAt(form, "Theme 09/10", 2, 25));
  EXPECT_TRUE(TextAt(form, "By 09", 22, 25));

  form.Sound.NextSeChannel = 0;
  ClickNext();
  EXPECT_EQ(EffectOnChannel0(form), seChoice);
  Frame();
  EXPECT_TRUE(TextAt(form, "2/3", 36, 1));
  EXPECT_TRUE(TextAt(form, "Theme 10/11", 2, 7));

  ClickNext();
  Frame();
  EXPECT_TRUE(TextAt(form, "3/3", 36, 1));
  EXPECT_TRUE(TextAt(form, "Theme 20/5", 2, 7));
  EXPECT_TRUE(TextAt(form, "Theme 24/9", 2, 15));
  EXPECT_FALSE(TextAt(form, "T", 2, 17));  // five themes on the last page
  ClickRow(5);                             // an empty row is no item
  EXPECT_EQ(form.Frame.ScreenState, ScreenThemeSelect);
  EXPECT_EQ(form.Themes.CurrentTheme, 0);

  ClickNext();  // the last page goes round to the first and back
  EXPECT_EQ(form.Frame.ScreenFrame, 0);
  ClickPrev();
  EXPECT_EQ(form.Frame.ScreenFrame, 2);
  ClickPrev();
  Frame();
  EXPECT_TRUE(TextAt(form, "2/3", 36, 1));

  // A row stands for its theme on the page shown.
  ClickRow(3);
  EXPECT_EQ(form.Frame.ScreenState, ScreenStageStart);
  EXPECT_EQ(form.Themes.CurrentTheme, 13);
  EXPECT_EQ(form.Themes.StageSet.ThemeName(), "Theme 13");
}

TEST_F(ThemeSelectTest, WithNoThemeThereIsOneEmptyPage) {
  RemoveAllThemes();
  TForm1& form = StartIn(kStageSelect);
  EXPECT_TRUE(TextAt(form, "1/1", 36, 1));
  ClickNext();
  ClickPrev();
  ClickRow(0);
  Frame();
  EXPECT_EQ(form.Frame.ScreenState, ScreenThemeSelect);
  EXPECT_EQ(form.Frame.ScreenFrame, 0);
  EXPECT_TRUE(TextAt(form, "1/1", 36, 1));
}

TEST_F(ThemeSelectTest, APageLeftOverByAnotherScreenOpensTheFirstPage) {
  TForm1& form = StartIn(kNormalGame);
  form.Frame.ScreenFrame = 40;  // as a game's screens may leave it
  Frame();
  EXPECT_EQ(form.Frame.ScreenFrame, 0);
  EXPECT_TRUE(TextAt(form, "1/1", 36, 1));
  EXPECT_TRUE(TextAt(form, "Quick/3", 2, 7));
  EXPECT_TRUE(TextAt(form, "Pelmora Team", 22, 7));
}

TEST_F(ThemeSelectTest, ANormalGameStartsAtTheThemesFirstStageWithItsRecords) {
  QuickWithRecordsAndZeta();
  TForm1& form = StartIn(kNormalGame);
  ASSERT_EQ(form.Themes.StageSet.ThemeName(), "Zeta");
  // What an earlier game left.
  form.Themes.CurrentTheme = 1;
  form.Flow.CurrentStage = 2;
  form.Flow.GameBest = GameResult{900, 2, 30, 4000};
  form.Flow.Lives = 0;
  form.Play.Score.Score = 1234;
  form.Play.Score.ElapsedMs = 5000;
  form.Play.Tech.TechStock.fill(0);
  form.Play.Tech.TechGauge.fill(9);
  form.Play.Bar.BarHalfWidth = 6;
  form.Sound.NextSeChannel = 0;

  ClickRow(0);
  EXPECT_EQ(EffectOnChannel0(form), seChoice);
  EXPECT_EQ(form.Frame.ScreenState, ScreenStageStart);
  EXPECT_EQ(form.Frame.ScreenFrame, 0);
  EXPECT_EQ(form.Themes.CurrentTheme, 0);
  EXPECT_EQ(form.Themes.StageSet.ThemeName(), "Quick");
  EXPECT_EQ(form.Records.StageScoreTable[0].Score, 777);
  EXPECT_EQ(form.Records.NormalTable[0].Score, 5000);
  EXPECT_EQ(form.Flow.CurrentStage, 0);
  EXPECT_EQ(form.Flow.GameBest.Score, 0);
  EXPECT_EQ(form.Flow.GameBest.StagesCleared, 0);
  EXPECT_EQ(form.Flow.GameBest.BlocksBroken, 0);
  EXPECT_EQ(form.Flow.GameBest.TimeMs, 0);
  EXPECT_EQ(form.Flow.Lives, 3);
  EXPECT_EQ(form.Play.Score.Score, 0);
  EXPECT_EQ(form.Play.Score.ElapsedMs, 0);
  for (int32_t t = 0; t < kTechCount; ++t) {
    EXPECT_EQ(form.Play.Tech.TechStock[t], 1);
    EXPECT_EQ(form.Play.Tech.TechGauge[t], 0);
  }
  EXPECT_EQ(form.Play.Bar.BarHalfWidth, 2);
  EXPECT_EQ(form.Play.Field.BlocksLeft, 4);  // the first stage's row of four
  EXPECT_EQ(Music(form), "game1.mid");
  EXPECT_EQ(ReadFile(RecordFile("quick")), quickRecords_);

  for (int32_t i = 0; i < 200 && form.Frame.ScreenState == ScreenStageStart; ++i) Frame();
  EXPECT_EQ(form.Frame.ScreenState, ScreenServe);
  EXPECT_EQ(form.Play.Balls.Balls[0].Y, 21600);  // on the bar
}

TEST_F(ThemeSelectTest, StageSelectModeOpensTheStageSelectOnTheFirstStage) {
  QuickWithRecordsAndZeta();
  TForm1& form = StartIn(kStageSelect);
  form.Themes.StageSet = StageSetRecord{};
  form.Flow.CurrentStage = 3;
  form.Records.StageScoreTable[0].Score = 55;  // stale: zeta has no records yet
  ClickRow(1);
  EXPECT_EQ(form.Frame.ScreenState, ScreenStageSelect);
  EXPECT_EQ(form.Frame.ScreenFrame, 0);
  EXPECT_EQ(form.Themes.CurrentTheme, 1);
  EXPECT_EQ(form.Themes.StageSet.ThemeName(), "Zeta");
  EXPECT_EQ(form.Flow.CurrentStage, 0);
  EXPECT_EQ(form.Play.Field.BlocksLeft, 1);  // zeta's first stage
  EXPECT_EQ(form.Records.StageScoreTable[0].Score, 0);
  EXPECT_EQ(Music(form), "select.mid");
  // A theme without records gets its file of defaults at once.
  EXPECT_TRUE(fs::exists(RecordFile("zeta")));
}

TEST_F(ThemeSelectTest, TheRecordsModeReadsTheRecordsAndNothingElse) {
  QuickWithRecordsAndZeta();
  TForm1& form = StartIn(kRecord);
  ClickRow(0);
  EXPECT_EQ(form.Records.StageScoreTable[0].Score, 777);
  EXPECT_EQ(form.Themes.CurrentTheme, 0);
  EXPECT_EQ(form.Themes.StageSet.ThemeName(), "Zeta");  // no stage set read
  EXPECT_EQ(form.Frame.ScreenState, ScreenRecordView);
  EXPECT_EQ(form.Frame.ScreenFrame, 1);  // its first page
  EXPECT_EQ(form.Flow.GameMode, ViewRecords);
  EXPECT_EQ(Music(form), "select.mid");

  Escape();  // back to the theme select
  ClickRow(1);
  EXPECT_EQ(form.Themes.CurrentTheme, 1);
  EXPECT_EQ(form.Records.StageScoreTable[0].Score, 0);
  EXPECT_TRUE(fs::exists(RecordFile("zeta")));
  EXPECT_EQ(ReadFile(RecordFile("quick")), quickRecords_);  // good records are never rewritten
}

TEST_F(ThemeSelectTest, BackAndEscapeGoToTheTitleAndStopTheMusic) {
  TForm1& form = StartIn(kNormalGame);
  EXPECT_EQ(Music(form), "select.mid");
  form.Sound.NextSeChannel = 0;
  ClickBack();
  EXPECT_EQ(EffectOnChannel0(form), seBack);
  EXPECT_EQ(form.Frame.ScreenState, ScreenTitle);
  EXPECT_EQ(form.Flow.GameMode, NoGame);
  EXPECT_EQ(Music(form), "");

  Click(120, 8 * kStageSelect + 2);
  Frame();
  ASSERT_EQ(form.Frame.ScreenState, ScreenThemeSelect);
  form.Sound.NextSeChannel = 0;
  Escape();
  EXPECT_FALSE(form.Input.EscapeRequested);
  EXPECT_EQ(EffectOnChannel0(form), seBack);
  EXPECT_EQ(form.Frame.ScreenState, ScreenTitle);
  EXPECT_EQ(form.Flow.GameMode, NoGame);
  EXPECT_EQ(Music(form), "");
}

TEST_F(ThemeSelectTest, AThemeGoneBadSinceStartUpLeavesTheScreenAsItWas) {
  QuickWithRecordsAndZeta();
  TForm1& form = StartIn(kNormalGame);
  DamageTheme("quick");
  for (int32_t mode : {kNormalGame, kStageSelect}) {
    if (mode == kStageSelect) {
      Escape();
      Click(120, 8 * mode + 2);
      Frame();
    }
    form.Themes.CurrentTheme = 1;
    form.Flow.CurrentStage = 2;
    form.Flow.Lives = 1;
    form.Records.NormalTable[3].Score = 42;
    const StageSetRecord stageSet = form.Themes.StageSet;
    const RecordsBytes records = EncodeRecords(form.Records);
    const int32_t blocksLeft = form.Play.Field.BlocksLeft;

    const auto lines = StderrLines([&] {
      ClickRow(0);
      Frame();
    });
    ASSERT_EQ(lines.size(), 1u) << mode;
    EXPECT_EQ(lines[0].rfind("pelmora: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("quick.pth"), std::string::npos) << lines[0];

    EXPECT_EQ(form.Frame.ScreenState, ScreenThemeSelect);
    EXPECT_EQ(form.Flow.GameMode, mode == kNormalGame ? Normal : StageSelect);
    EXPECT_EQ(form.Themes.CurrentTheme, 1);
    EXPECT_EQ(form.Flow.CurrentStage, 2);
    EXPECT_EQ(form.Flow.Lives, 1);
    EXPECT_EQ(form.Themes.StageSet.Bytes, stageSet.Bytes);
    EXPECT_EQ(EncodeRecords(form.Records), records);
    EXPECT_EQ(form.Play.Field.BlocksLeft, blocksLeft);
    EXPECT_TRUE(TextAt(form, "Quick/3", 2, 7));  // still listed, still drawn
    EXPECT_EQ(ReadFile(RecordFile("quick")), quickRecords_);
  }
  ClickRow(1);  // the good one still works
  EXPECT_EQ(form.Frame.ScreenState, ScreenStageSelect);
  EXPECT_EQ(form.Themes.StageSet.ThemeName(), "Zeta");
}

}  // namespace
}  // namespace pelmora::testing
