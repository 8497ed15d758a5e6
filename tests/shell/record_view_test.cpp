// The record view: the records of a theme on its five pages, the switch to the previous or
// next theme in place (also to a theme whose file went bad), and the way back to the theme
// select.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "platform/text/text_renderer.h"
#include "select_rig.h"

namespace pelmora::testing {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kRecord = 18;  // the title's "Record" row

class RecordViewTest : public SelectRig {
 protected:
  void ClickBack() { Click(20, 226); }
  void ClickPrevPage() { Click(84, 226); }
  void ClickNextPage() { Click(148, 226); }
  void ClickPrevTheme() { Click(236, 10); }
  void ClickNextTheme() { Click(260, 10); }

  // The quick theme of the test folder with known records, and "zeta" (row 1) without a
  // records file.
  void WriteRecords() {
    WriteTheme("zeta", "Zeta", "Zed", 4);
    RecordsImage image = InitialRecordsImage();
    NormalRecord& best = image.NormalTable[0];
    SetRecordName(best.Name, "ALICE");
    best.Score = 98765;
    best.TimeMs = 61500;
    best.BlocksBroken = 321;
    best.StagesCleared = 16;
    NormalRecord& second = image.NormalTable[1];
    SetRecordName(second.Name, "BOB");
    second.Score = 5000;
    second.TimeMs = 3 * 60000 + 7 * 1000 + 999;
    second.BlocksBroken = 45;
    second.StagesCleared = 3;
    // A name field with no NUL in it: nine bytes of it are shown.
    const std::string twelve = "ABCDEFGHIJKL";
    std::copy(twelve.begin(), twelve.end(), image.NormalTable[2].Name.begin());
    for (int32_t s = 0; s < kStageRecords; ++s) {
      StageRecord& score = image.StageScoreTable[static_cast<size_t>(s)];
      SetRecordName(score.Name, "SC" + std::to_string(s + 1));
      score.Score = 1000 + s;
      score.MaxHit = 20 + s;
      score.TimeMs = 60000 + 23456 + s;
      StageRecord& time = image.StageTimeTable[static_cast<size_t>(s)];
      SetRecordName(time.Name, "TM" + std::to_string(s + 1));
      time.Score = 500 + s;
      time.MaxHit = 40 + s;
      time.TimeMs = 2 * 60000 + 5000 + s;
    }
    SaveRecords(AppDir(), "quick", image);
    quickRecords_ = ReadFile(RecordFile("quick"));
  }

  // From the title through the theme select into the record view of theme row `row`.
  TForm1& OpenRecordView(int32_t row) {
    TForm1& form = StartIn(kRecord);
    Click(200, 16 * row + 58);
    Frame();
    EXPECT_EQ(form.Frame.ScreenState, ScreenRecordView);
    return form;
  }

  std::string quickRecords_;
};

using Texts = std::vector<std::tuple<std::string, int32_t, int32_t>>;

// The help lines' text as drawn, with where each went.
class RecordingText : public text::TextRenderer {
 public:
  void DrawText(const video::SurfaceDesc&, int32_t x, int32_t y, const std::string& text,
                const text::TextFont&, uint32_t) override {
    drawn.emplace_back(text, x, y);
  }
  Texts drawn;
};

TEST_F(RecordViewTest, EveryPageShowsItsTable) {
  WriteRecords();
  TForm1& form = OpenRecordView(0);
  EXPECT_EQ(form.Frame.ScreenFrame, 1);
  EXPECT_EQ(form.Themes.CurrentTheme, 0);
  EXPECT_EQ(Music(form), "select.mid");

  const Texts everyPage = {{"- Record -", 1, 1}, {"Quick", 12, 1}, {"<<", 29, 1},
                           {">>", 32, 1},        {"1/2", 36, 1},   {"Prev", 10, 28},
                           {"Next", 18, 28},     {"Back", 2, 28}};
  const std::vector<Texts> pages = {
      {{"[Normal Mode]", 1, 2},
       {"Name", 5, 5},
       {"Score", 14, 5},
       {"Time", 22, 5},
       {"Block", 29, 5},
       {"Stg", 35, 5},
       {"1", 3, 7},
       {"ALICE", 5, 7},
       {"98765", 16, 7},
       {"1'01", 24, 7},  // 61500 ms
       {"321", 31, 7},
       {"All", 35, 7},  // the whole theme cleared
       {"2", 3, 9},
       {"BOB", 5, 9},
       {"5000", 17, 9},
       {"3'07", 24, 9},
       {"45", 32, 9},
       {"3", 37, 9},  // stages cleared
       {"ABCDEFGHI", 5, 11},
       {"999'59", 22, 11},  // the longest time
       {"AAAAAAAA", 5, 25},
       {"10", 2, 25},
       {"100", 18, 25},
       {"10", 32, 25},
       {"0", 37, 25}},
      {{"[Stage Select Mode / Score]", 1, 2},
       {"Stg", 2, 5},
       {"Name", 6, 5},
       {"Score", 15, 5},
       {"Time", 23, 5},
       {"Hit", 34, 5},
       {"1", 4, 7},
       {"SC1", 6, 7},
       {"1000", 18, 7},
       {"1'23\"456", 25, 7},
       {"20", 35, 7},
       {"8", 4, 21},
       {"SC8", 6, 21},
       {"1007", 18, 21},
       {"1'23\"463", 25, 21},
       {"27", 35, 21}},
      {{"[Stage Select Mode / Score]", 1, 2},
       {"9", 4, 7},
       {"SC9", 6, 7},
       {"1008", 18, 7},
       {"1'23\"464", 25, 7},
       {"28", 35, 7},
       {"16", 3, 21},
       {"SC16", 6, 21},
       {"1015", 18, 21},
       {"1'23\"471", 25, 21},
       {"35", 35, 21}},
      {{"[Stage Select Mode / Time]", 1, 2},
       {"Stg", 2, 5},
       {"Name", 6, 5},
       {"Time", 15, 5},
       {"Score", 26, 5},
       {"Hit", 34, 5},
       {"1", 4, 7},
       {"TM1", 6, 7},
       {"2'05\"000", 17, 7},
       {"500", 30, 7},
       {"40", 35, 7},
       {"8", 4, 21},
       {"TM8", 6, 21},
       {"2'05\"007", 17, 21},
       {"507", 30, 21},
       {"47", 35, 21}},
      {{"[Stage Select Mode / Time]", 1, 2},
       {"9", 4, 7},
       {"TM9", 6, 7},
       {"2'05\"008", 17, 7},
       {"508", 30, 7},
       {"48", 35, 7},
       {"16", 3, 21},
       {"TM16", 6, 21},
       {"2'05\"015", 17, 21},
       {"515", 30, 21},
       {"55", 35, 21}},
  };
  for (size_t p = 0; p < pages.size(); ++p) {
    ASSERT_EQ(form.Frame.ScreenFrame, static_cast<int32_t>(p) + 1);
    for (const auto& [text, col, row] : everyPage)
      EXPECT_TRUE(TextAt(form, text, col, row)) << "page " << p + 1 << ": " << text;
    for (const auto& [text, col, row] : pages[p])
      EXPECT_TRUE(TextAt(form, text, col, row)) << "page " << p + 1 << ": " << text;
    form.Sound.NextSeChannel = 0;
    ClickNextPage();
    EXPECT_EQ(EffectOnChannel0(form), seChoice);
    Frame();
  }
  // Page 5 goes round to page 1, and back.
  EXPECT_EQ(form.Frame.ScreenFrame, 1);
  EXPECT_TRUE(TextAt(form, "[Normal Mode]", 1, 2));
  EXPECT_FALSE(TextAt(form, "J", 14, 11));  // the tenth byte of the name is not shown
  ClickPrevPage();
  EXPECT_EQ(form.Frame.ScreenFrame, 5);
  ClickPrevPage();
  Frame();
  EXPECT_EQ(form.Frame.ScreenFrame, 4);
  EXPECT_TRUE(TextAt(form, "TM1", 6, 7));
  EXPECT_EQ(ReadFile(RecordFile("quick")), quickRecords_);  // only read, never written
}

TEST_F(RecordViewTest, TheThemeSwitchKeepsThePageAndReadsOnlyTheRecords) {
  WriteRecords();
  TForm1& form = OpenRecordView(0);
  const std::string stageSetTheme = form.Themes.StageSet.ThemeName();
  ClickNextPage();
  ClickNextPage();
  ClickNextPage();
  ASSERT_EQ(form.Frame.ScreenFrame, 4);
  ASSERT_FALSE(fs::exists(RecordFile("zeta")));

  form.Sound.NextSeChannel = 0;
  ClickNextTheme();
  EXPECT_EQ(EffectOnChannel0(form), seChoice);
  Frame();
  EXPECT_EQ(form.Themes.CurrentTheme, 1);
  EXPECT_EQ(form.Frame.ScreenFrame, 4);
  EXPECT_EQ(form.Themes.StageSet.ThemeName(), stageSetTheme);  // no stage set read
  EXPECT_TRUE(fs::exists(RecordFile("zeta")));                 // made with the defaults
  EXPECT_TRUE(TextAt(form, "Zeta", 12, 1));
  EXPECT_TRUE(TextAt(form, "2/2", 36, 1));
  EXPECT_TRUE(TextAt(form, "[Stage Select Mode / Time]", 1, 2));
  // All sixteen stages are listed, though zeta has five.
  EXPECT_TRUE(TextAt(form, "AAAAAAAA", 6, 7));
  EXPECT_TRUE(TextAt(form, "999'59\"999", 15, 7));
  EXPECT_TRUE(TextAt(form, "0", 32, 7));

  // The last theme goes round to the first, and the first back to the last.
  ClickNextTheme();
  Frame();
  EXPECT_EQ(form.Themes.CurrentTheme, 0);
  EXPECT_TRUE(TextAt(form, "Quick", 12, 1));
  EXPECT_TRUE(TextAt(form, "1/2", 36, 1));
  EXPECT_TRUE(TextAt(form, "TM1", 6, 7));
  ClickPrevTheme();
  EXPECT_EQ(form.Themes.CurrentTheme, 1);
  EXPECT_EQ(form.Records.StageTimeTable[0].Score, 0);
  ClickPrevTheme();
  EXPECT_EQ(form.Themes.CurrentTheme, 0);
  EXPECT_EQ(form.Records.StageTimeTable[0].Score, 500);
  EXPECT_EQ(form.Frame.ScreenFrame, 4);
  EXPECT_EQ(ReadFile(RecordFile("quick")), quickRecords_);
}

TEST_F(RecordViewTest, AThemeGoneBadIsNotSwitchedTo) {
  WriteRecords();
  TForm1& form = OpenRecordView(0);
  DamageTheme("zeta");
  ClickNextPage();
  const RecordsBytes records = EncodeRecords(form.Records);
  for (int32_t x : {260, 236}) {  // ">>", then "<<"
    const auto lines = StderrLines([&] {
      Click(x, 10);
      Frame();
    });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("pelmora: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("zeta.pth"), std::string::npos) << lines[0];
    EXPECT_EQ(form.Frame.ScreenState, ScreenRecordView);
    EXPECT_EQ(form.Frame.ScreenFrame, 2);
    EXPECT_EQ(form.Themes.CurrentTheme, 0);
    EXPECT_EQ(EncodeRecords(form.Records), records);
    EXPECT_TRUE(TextAt(form, "Quick", 12, 1));
    EXPECT_TRUE(TextAt(form, "SC1", 6, 7));
    EXPECT_FALSE(fs::exists(RecordFile("zeta")));
  }
}

TEST_F(RecordViewTest, EveryItemHasItsHelpLine) {
  WriteRecords();
  TForm1& form = OpenRecordView(0);
  RecordingText recording;
  form.SetTextRenderer(&recording);
  // The pointer over each item, and the help that comes with it at its cell.
  const std::vector<std::tuple<int32_t, int32_t, std::string, int32_t, int32_t>> items = {
      {20, 226, "テーマセレクトに戻る。", 2, 26}, {84, 226, "前のページに戻る", 10, 26},
      {148, 226, "次のページに進む", 18, 26},     {236, 10, "前のテーマに切り替え", 16, 2},
      {260, 10, "次のテーマに切り替え", 24, 2},
  };
  for (const auto& [x, y, help, col, row] : items) {
    recording.drawn.clear();
    system_->PushMouseMove(x, y);
    app_->ProcessMessages();
    EXPECT_FALSE(app_->Idle());
    ASSERT_FALSE(recording.drawn.empty()) << help;
    const auto& [text, tx, ty] = recording.drawn.back();
    EXPECT_EQ(text, help);
    EXPECT_EQ(tx, 8 * col) << help;
    EXPECT_EQ(ty, 8 * row + 1) << help;
  }
  recording.drawn.clear();
  Frame();  // nothing hovered, no help
  EXPECT_TRUE(recording.drawn.empty());
  EXPECT_EQ(form.Frame.ScreenState, ScreenRecordView);
  form.SetTextRenderer(nullptr);
}

TEST_F(RecordViewTest, BackAndEscapeGoToTheSilentThemeSelect) {
  WriteRecords();
  TForm1& form = OpenRecordView(0);
  for (bool escape : {false, true}) {
    ClickNextPage();
    form.Sound.NextSeChannel = 0;
    if (escape) {
      Escape();
      EXPECT_FALSE(form.Input.EscapeRequested);
    } else {
      ClickBack();
    }
    EXPECT_EQ(EffectOnChannel0(form), seBack) << escape;
    EXPECT_EQ(form.Frame.ScreenState, ScreenThemeSelect) << escape;
    EXPECT_EQ(form.Frame.ScreenFrame, 0) << escape;
    EXPECT_EQ(form.Flow.GameMode, ViewRecords) << escape;
    EXPECT_EQ(Music(form), "") << escape;
    Frame();
    EXPECT_TRUE(TextAt(form, "- Select Theme  -", 1, 1));
    EXPECT_EQ(Music(form), "");

    // Choosing a theme again opens the view on its first page with the music.
    Click(200, 16 * 0 + 58);
    EXPECT_EQ(form.Frame.ScreenState, ScreenRecordView);
    EXPECT_EQ(form.Frame.ScreenFrame, 1);
    EXPECT_EQ(Music(form), "select.mid");
  }
}

}  // namespace
}  // namespace pelmora::testing
