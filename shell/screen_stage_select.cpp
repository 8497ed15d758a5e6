// The stage select: the chosen stage's layout as a preview, its two records, browsing the
// stages and switching themes, and the start of a single-stage game.
#include <algorithm>
#include <string>

#include "game/balls.h"
#include "game/block_grid.h"
#include "game/screen/game_screen.h"
#include "shell/main.h"

namespace pelmora {

namespace {}  // namespace

// The records and stage set of another theme, the stage kept where the new theme has it. A
// theme whose file cannot be read leaves everything as it was.
void TForm1::SwitchStageSelectTheme(int32_t theme) {
  // Read into a local copy, so a failed read returns before the theme, the records or the stage in
  // use are touched.
  StageSetRecord stageSet;
  if (!ReadThemeStageSet(theme, stageSet)) return;
  Themes.CurrentTheme = theme;
  LoadRecords(Startup.AppDir, Themes.ThemeList[theme].FileName, Records);
  Themes.StageSet = stageSet;
  const int32_t lastStage = Themes.ThemeList[theme].LastStage;
  // Stages count from 0. On stage index 11, a theme whose LastStage is 7 moves the choice to 7,
  // while one with LastStage 15 keeps 11. This must come before the layout, which looks the stage
  // up in the new set.
  if (lastStage < Flow.CurrentStage) Flow.CurrentStage = lastStage;
  LayOutCurrentStage();
}

void TForm1::StageSelectScreen() {
  DrawMenuBackdrop();
  {
    // The preview is the real play field, as the last LayOutCurrentStage left it, drawn without
    // ball, bar or status panel. The boxes and text come later so that they cover it.
    GameScreen screen = MakeGameScreen();
    DrawBackWall(screen);
    DrawBlocks(screen);
    DrawFieldFrame(screen);
  }
  draw::DrawShadowBox(Kit, 3, 19, 25, 28);
  draw::DrawShadowBox(Kit, 27, 1, 39, 28);

  // The row is taken before the buttons run, so after a theme switch below it still names the old
  // theme until the next frame.
  const ThemeRow& row = Themes.ThemeList[std::clamp(Themes.CurrentTheme, 0, kMaxThemes - 1)];
  const int32_t lastStage = row.LastStage;
  draw::DrawText(Kit, row.ThemeName, 4, 20, 255);
  draw::DrawText(Kit, "Next", 11, 24, 255);
  draw::DrawText(Kit, "Prev", 4, 24, 255);
  draw::DrawText(Kit, "Start", 18, 24, 255);
  draw::DrawText(Kit, "Back", 4, 26, 255);
  draw::DrawText(Kit, "Stage : ", 4, 22, 255);
  draw::DrawText(Kit, "<<", 11, 26, 255);
  draw::DrawText(Kit, ">>", 14, 26, 255);
  draw::DrawTextRight(
      Kit,
      std::to_string(Themes.CurrentTheme + 1) + "/" + std::to_string(Themes.LastThemeIndex + 1), 23,
      26, 255);
  // The number ends at the column where the slash begins, so index 11 with lastStage 15 reads
  // "12/16".
  draw::DrawTextRight(Kit, std::to_string(Flow.CurrentStage + 1), 15, 22, 255);
  draw::DrawText(Kit, "/" + std::to_string(lastStage + 1), 15, 22, 255);

  // Records exist for kStageRecords stages only; a stage beyond them shows the last entry instead
  // of reading past the tables.
  const size_t stage = static_cast<size_t>(std::clamp(Flow.CurrentStage, 0, kStageRecords - 1));
  const StageRecord& best = Records.StageScoreTable[stage];
  // The two tables are ranked separately, so the highest score and the shortest time may come from
  // different games, and each is shown with its own name and figures.
  const StageRecord& fastest = Records.StageTimeTable[stage];
  draw::DrawText(Kit, "- Record -", 28, 2, 255);
  draw::DrawText(Kit, "Name", 28, 4, 255);
  draw::DrawText(Kit, ShownRecordName(best.Name), 30, 5, 255);
  draw::DrawText(Kit, "Score", 28, 7, 255);
  draw::DrawTextRight(Kit, std::to_string(best.Score), 38, 8, 255);
  draw::DrawText(Kit, "Time", 28, 10, 255);
  draw::DrawTime(Kit, 38, 11, static_cast<uint32_t>(best.TimeMs));
  draw::DrawText(Kit, "Max Hit", 28, 13, 255);
  draw::DrawTextRight(Kit, std::to_string(best.MaxHit), 38, 14, 255);
  draw::DrawText(Kit, "Name", 28, 16, 255);
  draw::DrawText(Kit, ShownRecordName(fastest.Name), 30, 17, 255);
  draw::DrawText(Kit, "Time", 28, 19, 255);
  draw::DrawTime(Kit, 38, 20, static_cast<uint32_t>(fastest.TimeMs));
  draw::DrawText(Kit, "Score", 28, 22, 255);
  draw::DrawTextRight(Kit, std::to_string(fastest.Score), 38, 23, 255);
  draw::DrawText(Kit, "Max Hit", 28, 25, 255);
  draw::DrawTextRight(Kit, std::to_string(fastest.MaxHit), 38, 26, 255);

  // Hit areas are in pixels and text in cells of 8: "Next" at column 11, row 24 gives 88, 192, and
  // its four letters give the width 32. Move both together.
  if (MenuItem(88, 192, 32, 8, HelpLine::StageSelectNextStage)) {
    PlaySE(seChoice, Input.MousePos.x);
    Flow.CurrentStage = Flow.CurrentStage >= lastStage ? 0 : Flow.CurrentStage + 1;
    // The field must follow each change of stage, because "Start" plays whatever is laid out.
    LayOutCurrentStage();
  }
  if (MenuItem(32, 192, 32, 8, HelpLine::StageSelectPrevStage)) {
    PlaySE(seChoice, Input.MousePos.x);
    Flow.CurrentStage = Flow.CurrentStage <= 0 ? lastStage : Flow.CurrentStage - 1;
    LayOutCurrentStage();
  }
  // "Start" and "Back" act while the left button is held, not on a menu click.
  if (HeldMenuItem(144, 192, 40, 8, HelpLine::StageSelectStart)) {
    PlaySE(seEnter, Input.MousePos.x);
    // The stage start counts its fade up from this value.
    Frame.ScreenFrame = 0;
    Frame.ScreenState = ScreenStageStart;
    ResetGame();
    ResetPlay(Play);
    SelectBgm();
    SelectBackWall();
  }
  if (HeldMenuItem(32, 208, 32, 8, HelpLine::StageSelectBack)) {
    PlaySE(seBack, Input.MousePos.x);
    // The game mode is kept, so choosing a theme there opens this screen again.
    Frame.ScreenState = ScreenThemeSelect;
  }
  if (MenuItem(88, 208, 16, 8, HelpLine::StageSelectPrevTheme)) {
    PlaySE(seChoice, Input.MousePos.x);
    const int32_t cur = Themes.CurrentTheme;
    SwitchStageSelectTheme(cur <= 0 ? Themes.LastThemeIndex : cur - 1);
  }
  if (MenuItem(112, 208, 16, 8, HelpLine::StageSelectNextTheme)) {
    PlaySE(seChoice, Input.MousePos.x);
    const int32_t cur = Themes.CurrentTheme;
    SwitchStageSelectTheme(cur >= Themes.LastThemeIndex ? 0 : cur + 1);
  }
  if (Input.EscapeRequested) {
    // Cleared here, or the theme select would take the same key press as its own way back and go
    // on to the title.
    Input.EscapeRequested = false;
    Frame.ScreenState = ScreenThemeSelect;
    PlaySE(seBack, Input.MousePos.x);
  }
  DrawPointer();
}

}  // namespace pelmora
