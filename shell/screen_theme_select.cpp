// The theme select. Until it arrives: the first theme, from its first stage.
#include <exception>

#include "shell/main.h"

namespace pelmora {

// A normal or stage-select game starts on the first theme; the records go back to the title.
void TForm1::ThemeSelectScreen() {
  if (Flow.GameMode == ViewRecords || Themes.LastThemeIndex < 0) {
    Frame.ScreenState = ScreenTitle;
    return;
  }
  try {
    LoadStageSet(Startup.AppDir, Themes.ThemeList[0].FileName, Themes.StageSet);
  } catch (const std::exception&) {
    Frame.ScreenState = ScreenTitle;  // listed at start-up but gone since
    return;
  }
  Themes.CurrentTheme = 0;
  Flow.CurrentStage = 0;
  Flow.Lives = 3;
  Play.Tech.TechStock.fill(1);  // a new game starts with one of each tech
  BeginStage();
  SelectBgm();
  Frame.ScreenFrame = 0;
  Frame.ScreenState = ScreenServe;
}

// The stage select. Until it arrives: back to the theme select.
void TForm1::StageSelectScreen() {
  Frame.ScreenState = ScreenThemeSelect;
}

}  // namespace pelmora
