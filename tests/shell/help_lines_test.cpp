// Every menu item's help line on every screen, in Japanese and in English: one walk through the
// game per language (the title, the four option pages, the theme select, the record view, the
// stage select, the pause, the name entry and the retry question), the pointer on each item in
// turn. The Japanese lines are the game's own, byte for byte; the English ones are the English
// table's. Both are drawn at the same cell. And a golden picture of the title in each language,
// with the real font.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "flow_rig.h"
#include "platform/text/freetype_text_renderer.h"
#include "platform/text/text_renderer.h"
#include "shell/texts.h"
#include "tests/game_screen/golden.h"

namespace pelmora::testing {
namespace {

using H = HelpLine;

// The text drawing's calls, with where each went.
class RecordingText : public text::TextRenderer {
 public:
  void DrawText(const video::SurfaceDesc&, int32_t x, int32_t y, const std::string& text,
                const text::TextFont&, uint32_t) override {
    drawn.emplace_back(text, x, y);
  }
  std::vector<std::tuple<std::string, int32_t, int32_t>> drawn;
};

struct Item {
  H line;
  int32_t x, y;    // a point inside the item
  const char* ja;  // its help line as the game has always shown it
  int32_t col, row;
};

const std::vector<Item> kTitle = {
    {H::TitleNormalGame, 120, 114, "ノーマルモードです。", 1, 24},
    {H::TitleStageSelect, 120, 130, "ステージセレクトです。", 1, 24},
    {H::TitleRecord, 120, 146, "今までの記録を表示します。", 1, 24},
    {H::TitleOption, 120, 162, "Pelmoraの設定を変更します。", 1, 24},
    {H::TitleQuit, 120, 178, "Pelmoraを終了します。", 1, 24},
};
const std::vector<Item> kOptionEveryPage = {
    {H::OptionDefaults, 100, 58, "初期設定に戻します。", 12, 5},
    {H::OptionBack, 20, 226, "戻る", 2, 26},
    {H::OptionTabControl, 20, 34, "操作に関する項目", 2, 2},
    {H::OptionTabGraphic, 84, 34, "グラフィックに関する項目", 10, 2},
    {H::OptionTabAudio, 148, 34, "サウンドに関する項目", 18, 2},
    {H::OptionTabOther, 212, 34, "その他の項目", 26, 2},
};
// The pages' items, each at row r (pixel row 8r) with its help line at row r - 2.
const std::vector<std::vector<Item>> kOptionPages = {
    {
        {H::OptionSlideRate, 100, 74, "バーの移動量。大きいほど速く動く。", 2, 7},
        {H::OptionBallSpeed, 100, 90, "ボールの速さ。タイム短縮にどうぞ。", 2, 9},
        {H::OptionFriction, 100, 106, "バーに当たった時のボールのはね返り具合が変わる。", 2, 11},
    },
    {
        {H::OptionVisualEffect, 100, 74, "描画の仕方を変えます。", 2, 7},
        {H::OptionBackWall, 100, 90, "背景を変更します。", 2, 9},
        {H::OptionShadow, 100, 106, "影を表示します。", 2, 11},
        {H::OptionGotScore, 100, 122, "ブロックを壊した時の得点を表示します。", 2, 13},
        {H::OptionPieces, 100, 138, "ブロック破壊後の表示の制限をします。", 2, 15},
        {H::OptionStretch, 100, 154, "640x480時、拡大して表示します。", 2, 17},
        {H::OptionVsync, 100, 170, "垂直帰線期間に合わせて画面を描き換える。", 2, 19},
        {H::OptionSurface, 100, 194, "メモリの取り方を設定します（要再起動）。", 2, 22},
        {H::OptionResolution, 100, 210, "解像度を変更します（要再起動）。", 2, 24},
    },
    {
        {H::OptionSoundEffect, 100, 74, "効果音を鳴らします。", 2, 7},
        {H::OptionChannels, 100, 90, "効果音の同時発音数を設定します。", 2, 9},
        {H::OptionVolume, 100, 106, "効果音の音量を変更します。", 2, 11},
        {H::OptionPanning, 100, 122, "効果音の左右の定位を変更します。", 2, 13},
        {H::OptionPriority, 100, 138, "効果音の発音優先を変えます。", 2, 15},
        {H::OptionBgm, 100, 154, "BGMを鳴らします。", 2, 17},
    },
    {
        {H::OptionLimitFrameRate, 100, 74, "フレームレートの制限をします。", 2, 7},
        {H::OptionFrameRate, 100, 90, "フレームレートを変更します。", 2, 9},
        {H::OptionShowFps, 100, 106, "フレームレートを表示します。", 2, 11},
        {H::OptionRed, 100, 122, "背景色（赤成分）を変更します。", 2, 13},
        {H::OptionGreen, 100, 138, "背景色（緑成分）を変更します。", 2, 15},
        {H::OptionBlue, 100, 154, "背景色（青成分）を変更します。", 2, 17},
        {H::OptionChipHelp, 100, 186, "チップヘルプを表示します。", 2, 21},
    },
};
const std::vector<Item> kThemeSelect = {
    {H::ThemeSelectBack, 20, 226, "タイトルに戻る。", 2, 26},
    {H::ThemeSelectPrevPage, 84, 226, "前のページへ戻る", 10, 26},
    {H::ThemeSelectNextPage, 148, 226, "次のページへ進む", 18, 26},
};
const std::vector<Item> kRecordView = {
    {H::RecordViewBack, 20, 226, "テーマセレクトに戻る。", 2, 26},
    {H::RecordViewPrevPage, 84, 226, "前のページに戻る", 10, 26},
    {H::RecordViewNextPage, 148, 226, "次のページに進む", 18, 26},
    {H::RecordViewPrevTheme, 236, 10, "前のテーマに切り替え", 16, 2},
    {H::RecordViewNextTheme, 260, 10, "次のテーマに切り替え", 24, 2},
};
const std::vector<Item> kStageSelect = {
    {H::StageSelectNextStage, 92, 194, "次のステージへ", 11, 22},
    {H::StageSelectPrevStage, 36, 194, "前のステージへ", 4, 22},
    {H::StageSelectStart, 150, 194, "ゲームスタート", 18, 22},
    {H::StageSelectBack, 36, 210, "テーマセレクトに戻る", 4, 24},
    {H::StageSelectPrevTheme, 92, 210, "前のテーマに切り替え", 11, 24},
    {H::StageSelectNextTheme, 116, 210, "次のテーマに切り替え", 14, 24},
};
const std::vector<Item> kPause = {
    {H::PauseRestart, 100, 100, "再開する", 11, 10},
    {H::PauseEndGame, 100, 116, "やめる", 11, 12},
    {H::PauseOption, 100, 132, "オプション", 11, 14},
};
const std::vector<Item> kNameEntry = {
    {H::NameEntryPrev, 34, 186, "1文字戻る", 4, 21},
    {H::NameEntryNext, 82, 186, "1文字進む", 10, 21},
    {H::NameEntryOk, 250, 186, "終了", 31, 21},
};
const std::vector<Item> kRetry = {
    {H::RetryYes, 84, 178, "続ける", 10, 20},
    {H::RetryNo, 124, 178, "やめる", 15, 20},
};

const char* SettingOf(Language language) {
  return language == Language::Japanese ? "[Other]\nLanguage=ja\n" : "[Other]\nLanguage=en\n";
}

class HelpLinesTest : public FlowRig, public ::testing::WithParamInterface<Language> {
 protected:
  // The pointer on each item in turn, one frame each: the help line drawn last is the item's,
  // in the language asked for, at its cell (the text one pixel below the panel's top).
  void Hover(const std::vector<Item>& items) {
    for (const Item& item : items) {
      SCOPED_TRACE(item.ja);
      MoveMouse(item.x, item.y);
      recording_.drawn.clear();
      Frame();
      ASSERT_FALSE(recording_.drawn.empty());
      const auto& [text, x, y] = recording_.drawn.back();
      const Language language = GetParam();
      if (language == Language::Japanese) {
        EXPECT_EQ(text, item.ja);
      } else {
        EXPECT_EQ(text, HelpText(Language::English, item.line));
        EXPECT_NE(text, item.ja);
      }
      EXPECT_EQ(x, 8 * item.col);
      EXPECT_EQ(y, 8 * item.row + 1);
      const CellPlace at = HelpPlace(item.line);
      EXPECT_EQ(at.Col, item.col);
      EXPECT_EQ(at.Row, item.row);
      seen_.insert(item.line);
    }
  }

  RecordingText recording_;
  std::set<H> seen_;
};

TEST_P(HelpLinesTest, EveryItemOnEveryScreen) {
  FlowForm& form = StartFlow(SettingOf(GetParam()));
  ASSERT_EQ(form.Lang, GetParam());
  form.SetTextRenderer(&recording_);
  Frame();
  Hover(kTitle);

  Click(120, 162);  // "Option"
  ASSERT_EQ(form.Frame.ScreenState, ScreenOption);
  Hover(kOptionEveryPage);
  constexpr int32_t kTabX[] = {20, 84, 148, 212};
  for (int32_t page = 0; page < 4; ++page) {
    Click(kTabX[page], 34);
    ASSERT_EQ(form.Menu.OptionPage, page);
    Hover(kOptionPages[static_cast<size_t>(page)]);
  }
  Escape();
  ASSERT_EQ(form.Frame.ScreenState, ScreenTitle);

  Click(120, 146);  // "Record"
  ASSERT_EQ(form.Frame.ScreenState, ScreenThemeSelect);
  Hover(kThemeSelect);
  Click(120, 60);
  ASSERT_EQ(form.Frame.ScreenState, ScreenRecordView);
  Hover(kRecordView);
  Escape();
  Escape();
  ASSERT_EQ(form.Frame.ScreenState, ScreenTitle);

  Click(120, 130);  // "Stage Select"
  Click(120, 60);
  ASSERT_EQ(form.Frame.ScreenState, ScreenStageSelect);
  Hover(kStageSelect);
  Click(150, 194);  // "Start"
  Serve(form);
  Escape();
  ASSERT_EQ(form.Frame.ScreenState, ScreenPause);
  Hover(kPause);
  Click(100, 100);  // "Restart"
  ClearStage(form);
  Click(160, 120);  // the first clear beats the stage's records
  ASSERT_EQ(form.Frame.ScreenState, ScreenNameEntry);
  Hover(kNameEntry);
  Click(250, 186);  // "OK"
  ASSERT_EQ(form.Frame.ScreenState, ScreenRetry);
  Hover(kRetry);

  EXPECT_EQ(seen_.size(), static_cast<size_t>(kHelpLineCount)) << "a help line not tried";
  form.SetTextRenderer(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Languages, HelpLinesTest,
                         ::testing::Values(Language::Japanese, Language::English),
                         [](const ::testing::TestParamInfo<Language>& info) {
                           return info.param == Language::Japanese ? "Japanese" : "English";
                         });

// The title with "Stage Select" under the pointer, its help line drawn with the game's font:
// the whole frame as the player sees it, in each language.
class HelpLineGolden : public FlowRig, public ::testing::WithParamInterface<Language> {};

TEST_P(HelpLineGolden, TitleWithItsHelpLine) {
  auto font = text::FreeTypeTextRenderer::Open(
      text::FindFonts({text::kSystemFontPattern, text::kSystemFontFamily}),
      text::kSystemFontPixels);
  // Fontconfig names the family in the locale's language when the font has such a name.
  ASSERT_TRUE(font && (font->Font().family == "IPAGothic" || font->Font().family == "IPAゴシック"))
      << "IPAGothic not found: install fonts-ipafont-gothic";
  FlowForm& form = StartFlow(SettingOf(GetParam()));
  form.SetTextRenderer(font.get());
  MoveMouse(120, 130);
  Frames(3);
  EXPECT_TRUE(MatchesGolden(CaptureSurface(*form.WorkScreen()),
                            GetParam() == Language::Japanese ? "title_help_ja" : "title_help_en"));
  form.SetTextRenderer(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Languages, HelpLineGolden,
                         ::testing::Values(Language::Japanese, Language::English),
                         [](const ::testing::TestParamInfo<Language>& info) {
                           return info.param == Language::Japanese ? "Japanese" : "English";
                         });

}  // namespace
}  // namespace pelmora::testing
