// The record view: the records of one theme on five pages (the ten best normal games, then
// the sixteen stages' best scores and best times, eight stages to a page), the previous or
// next theme in place, and the way back to the theme select. It only reads the records.
#include <algorithm>
#include <cstdio>
#include <string>

#include "shell/main.h"

namespace pelmora {

namespace {

constexpr int32_t kFirstPage = 1;
constexpr int32_t kLastPage = 5;
constexpr int32_t kStagesPerPage = 8;
constexpr int32_t kAllStagesCleared = 16;

// The k-th line of a page.
constexpr int32_t LineRow(int32_t k) {
  return 2 * k + 7;
}

void DrawNormalPage(draw::DrawKit& kit, const RecordsImage& records) {
  draw::DrawText(kit, "[Normal Mode]", 1, 2, 255);
  draw::DrawText(kit, "Name", 5, 5, 255);
  draw::DrawText(kit, "Score", 14, 5, 255);
  draw::DrawText(kit, "Time", 22, 5, 255);
  draw::DrawText(kit, "Block", 29, 5, 255);
  draw::DrawText(kit, "Stg", 35, 5, 255);
  for (int32_t k = 0; k < kNormalRecords; ++k) {
    const NormalRecord& entry = records.NormalTable[static_cast<size_t>(k)];
    const int32_t row = LineRow(k);
    char seconds[16];
    std::snprintf(seconds, sizeof seconds, "%02d", (entry.TimeMs / 1000) % 60);
    draw::DrawTextRight(kit, std::to_string(k + 1), 4, row, 255);
    draw::DrawText(kit, ShownRecordName(entry.Name), 5, row, 255);
    draw::DrawTextRight(kit, std::to_string(entry.Score), 21, row, 255);
    draw::DrawTextRight(kit, std::to_string(entry.TimeMs / 60000), 25, row, 255);
    draw::DrawText(kit, "'", 25, row, 255);
    draw::DrawTextRight(kit, seconds, 28, row, 255);
    draw::DrawTextRight(kit, std::to_string(entry.BlocksBroken), 34, row, 255);
    draw::DrawTextRight(kit,
                        entry.StagesCleared == kAllStagesCleared
                            ? std::string("All")
                            : std::to_string(entry.StagesCleared),
                        38, row, 255);
  }
}

// Pages 2 and 3: the best score of stages 1 to 8 or 9 to 16.
void DrawScorePage(draw::DrawKit& kit, const RecordsImage& records, int32_t page) {
  draw::DrawText(kit, "[Stage Select Mode / Score]", 1, 2, 255);
  draw::DrawText(kit, "Stg", 2, 5, 255);
  draw::DrawText(kit, "Name", 6, 5, 255);
  draw::DrawText(kit, "Score", 15, 5, 255);
  draw::DrawText(kit, "Time", 23, 5, 255);
  draw::DrawText(kit, "Hit", 34, 5, 255);
  for (int32_t k = 0; k < kStagesPerPage; ++k) {
    const int32_t s = kStagesPerPage * (page - 2) + k;
    const StageRecord& entry = records.StageScoreTable[static_cast<size_t>(s)];
    const int32_t row = LineRow(k);
    draw::DrawTextRight(kit, std::to_string(s + 1), 5, row, 255);
    draw::DrawText(kit, ShownRecordName(entry.Name), 6, row, 255);
    draw::DrawTextRight(kit, std::to_string(entry.Score), 22, row, 255);
    draw::DrawTime(kit, 33, row, static_cast<uint32_t>(entry.TimeMs));
    draw::DrawTextRight(kit, std::to_string(entry.MaxHit), 37, row, 255);
  }
}

// Pages 4 and 5: the best time of stages 1 to 8 or 9 to 16.
void DrawTimePage(draw::DrawKit& kit, const RecordsImage& records, int32_t page) {
  draw::DrawText(kit, "[Stage Select Mode / Time]", 1, 2, 255);
  draw::DrawText(kit, "Stg", 2, 5, 255);
  draw::DrawText(kit, "Name", 6, 5, 255);
  draw::DrawText(kit, "Time", 15, 5, 255);
  draw::DrawText(kit, "Score", 26, 5, 255);
  draw::DrawText(kit, "Hit", 34, 5, 255);
  for (int32_t k = 0; k < kStagesPerPage; ++k) {
    const int32_t s = kStagesPerPage * (page - 4) + k;
    const StageRecord& entry = records.StageTimeTable[static_cast<size_t>(s)];
    const int32_t row = LineRow(k);
    draw::DrawTextRight(kit, std::to_string(s + 1), 5, row, 255);
    draw::DrawText(kit, ShownRecordName(entry.Name), 6, row, 255);
    draw::DrawTime(kit, 25, row, static_cast<uint32_t>(entry.TimeMs));
    draw::DrawTextRight(kit, std::to_string(entry.Score), 33, row, 255);
    draw::DrawTextRight(kit, std::to_string(entry.MaxHit), 37, row, 255);
  }
}

}  // namespace

void TForm1::RecordViewScreen() {
  // A page left over from another screen's use of the frame counter opens the first page.
  if (Frame.ScreenFrame < kFirstPage || Frame.ScreenFrame > kLastPage)
    Frame.ScreenFrame = kFirstPage;
  const int32_t page = Frame.ScreenFrame;
  const int32_t lastTheme = std::max(Themes.LastThemeIndex, 0);
  // The records of another theme, the page kept. Only a theme whose file can still be read is
  // switched to (its stage set is read to be sure and then dropped: the one in memory stays);
  // otherwise the view stays on the theme it shows.
  const auto switchTheme = [this](int32_t theme) {
    if (Themes.ThemeList[theme].FileName.empty()) return;  // no theme listed
    StageSetRecord stageSet;
    if (!ReadThemeStageSet(theme, stageSet)) return;
    Themes.CurrentTheme = theme;
    LoadRecords(Startup.AppDir, Themes.ThemeList[theme].FileName, Records);
  };

  DrawMenuBackdrop();
  draw::DrawText(Kit, "- Record -", 1, 1, 255);
  draw::DrawText(Kit,
                 Themes.ThemeList[std::clamp(Themes.CurrentTheme, 0, kMaxThemes - 1)].ThemeName, 12,
                 1, 255);
  draw::DrawShadowBox(Kit, 1, 4, 39, 27);
  draw::DrawText(Kit, "Prev", 10, 28, 255);
  draw::DrawText(Kit, "Next", 18, 28, 255);
  draw::DrawText(Kit, "Back", 2, 28, 255);
  draw::DrawText(Kit, "<<", 29, 1, 255);
  draw::DrawText(Kit, ">>", 32, 1, 255);
  draw::DrawTextRight(
      Kit,
      std::to_string(Themes.CurrentTheme + 1) + "/" + std::to_string(Themes.LastThemeIndex + 1), 39,
      1, 255);

  if (page == 1) {
    DrawNormalPage(Kit, Records);
  } else if (page <= 3) {
    DrawScorePage(Kit, Records, page);
  } else {
    DrawTimePage(Kit, Records, page);
  }

  bool back = MenuItem(16, 224, 32, 8, HelpLine::RecordViewBack);
  if (Input.EscapeRequested) {
    Input.EscapeRequested = false;
    back = true;
  }
  if (back) {
    PlaySE(seBack, Input.MousePos.x);
    Frame.ScreenState = ScreenThemeSelect;
    Frame.ScreenFrame = 0;
    PlayMidi("");
    DrawPointer();
    return;
  }

  if (MenuItem(80, 224, 32, 8, HelpLine::RecordViewPrevPage)) {
    PlaySE(seChoice, Input.MousePos.x);
    Frame.ScreenFrame = page <= kFirstPage ? kLastPage : page - 1;
  }
  if (MenuItem(144, 224, 32, 8, HelpLine::RecordViewNextPage)) {
    PlaySE(seChoice, Input.MousePos.x);
    Frame.ScreenFrame = page >= kLastPage ? kFirstPage : page + 1;
  }
  if (MenuItem(232, 8, 16, 8, HelpLine::RecordViewPrevTheme)) {
    PlaySE(seChoice, Input.MousePos.x);
    const int32_t cur = Themes.CurrentTheme;
    switchTheme(cur <= 0 ? lastTheme : cur - 1);
  }
  if (MenuItem(256, 8, 16, 8, HelpLine::RecordViewNextTheme)) {
    PlaySE(seChoice, Input.MousePos.x);
    const int32_t cur = Themes.CurrentTheme;
    switchTheme(cur >= lastTheme ? 0 : cur + 1);
  }
  DrawPointer();
}

}  // namespace pelmora
