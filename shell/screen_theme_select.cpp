// The theme select: the listed themes ten to a page with their titles, stage counts and
// authors. Choosing one loads its records and, by the game mode, starts a normal game at its
// first stage, opens the stage select, or shows its records.
#include <cstdio>
#include <string>
#include <string_view>

#include "game/balls.h"
#include "game/block_grid.h"
#include "platform/app/warning.h"
#include "shell/main.h"

namespace pelmora {

namespace {

constexpr int32_t kThemesPerPage = 10;

}  // namespace

bool TForm1::ReadThemeStageSet(int32_t theme, StageSetRecord& into) {
  try {
    LoadStageSet(Startup.AppDir, Themes.ThemeList[theme].FileName, into);
    return true;
  } catch (const EThemeError& e) {
    // Listed at start-up but unreadable now: the player stays where they were.
    platform::Warn(e.what());
    return false;
  }
}

// A theme row clicked. A theme whose file cannot be read changes nothing but the log.
bool TForm1::ChooseTheme(int32_t theme) {
  PlaySE(seChoice, Input.MousePos.x);
  StageSetRecord stageSet;
  if (Flow.GameMode != ViewRecords && !ReadThemeStageSet(theme, stageSet)) return false;

  Themes.CurrentTheme = theme;
  LoadRecords(Startup.AppDir, Themes.ThemeList[theme].FileName, Records);
  switch (Flow.GameMode) {
    case ViewRecords:
      Frame.ScreenState = ScreenRecordView;
      Frame.ScreenFrame = 1;  // the record view's first page
      PlayMidi("select.mid");
      break;
    case Normal:
      Frame.ScreenFrame = 0;
      Frame.ScreenState = ScreenStageStart;
      Themes.StageSet = stageSet;
      Flow.CurrentStage = 0;
      Flow.GameBest = GameResult{};
      LayOutCurrentStage();
      ResetPlay(Play);
      ResetGame();
      SelectBgm();
      SelectBackWall();
      break;
    case StageSelect:
      Frame.ScreenState = ScreenStageSelect;
      Frame.ScreenFrame = 0;
      Flow.CurrentStage = 0;
      Themes.StageSet = stageSet;
      LayOutCurrentStage();
      SelectBackWall();
      PlayMidi("select.mid");
      break;
    default:
      break;
  }
  return true;
}

void TForm1::ThemeSelectScreen() {
  const int32_t lastPage = Themes.LastThemeIndex / kThemesPerPage;  // 0 with no theme listed
  // A page left over from another screen's use of the frame counter opens the first page.
  if (Frame.ScreenFrame < 0 || Frame.ScreenFrame > lastPage) Frame.ScreenFrame = 0;
  const int32_t page = Frame.ScreenFrame;

  DrawMenuBackdrop();
  draw::DrawText(Kit, "- Select Theme  -", 1, 1, 255);
  draw::DrawShadowBox(Kit, 1, 4, 39, 27);
  draw::DrawText(Kit, "Prev", 10, 28, 255);
  draw::DrawText(Kit, "Next", 18, 28, 255);
  draw::DrawText(Kit, "Back", 2, 28, 255);
  draw::DrawText(Kit, "[Theme/Included]", 2, 5, 255);
  draw::DrawText(Kit, "[Creater]", 22, 5, 255);
  draw::DrawTextRight(Kit, std::to_string(page + 1) + "/" + std::to_string(lastPage + 1), 39, 1,
                      255);

  for (int32_t i = 0; i < kThemesPerPage; ++i) {
    const int32_t t = kThemesPerPage * page + i;
    if (t > Themes.LastThemeIndex) break;
    const ThemeRow& row = Themes.ThemeList[t];
    if (row.FileName.empty()) continue;
    draw::DrawText(Kit, row.ThemeName + "/" + std::to_string(row.LastStage + 1), 2, 2 * i + 7, 255);
    draw::DrawText(Kit, row.CreatorName, 22, 2 * i + 7, 255);
  }

  for (int32_t i = 0; i < kThemesPerPage; ++i) {
    const int32_t t = kThemesPerPage * page + i;
    if (t > Themes.LastThemeIndex) break;
    if (!MenuItem(16, 16 * i + 56, 288, 8)) continue;
    if (ChooseTheme(t)) return;
    break;  // unreadable: the screen goes on as it was
  }

  bool back = MenuItem(16, 224, 32, 8, HelpLine::ThemeSelectBack);
  if (Input.EscapeRequested) {
    Input.EscapeRequested = false;
    back = true;
  }
  if (back) {
    PlaySE(seBack, Input.MousePos.x);
    Frame.ScreenState = ScreenTitle;
    Flow.GameMode = NoGame;
    Frame.ScreenFrame = 0;
    PlayMidi("");
  }

  if (MenuItem(80, 224, 32, 8, HelpLine::ThemeSelectPrevPage)) {
    PlaySE(seChoice, Input.MousePos.x);
    Frame.ScreenFrame = page <= 0 ? lastPage : page - 1;
  }
  if (MenuItem(144, 224, 32, 8, HelpLine::ThemeSelectNextPage)) {
    PlaySE(seChoice, Input.MousePos.x);
    Frame.ScreenFrame = page >= lastPage ? 0 : page + 1;
  }
  DrawPointer();
}

}  // namespace pelmora
