// The pause: the frozen field with a small menu to go on, to end the game, or to change the
// options.
#include "game/block_grid.h"
#include "shell/main.h"

namespace pelmora {

void TForm1::PauseScreen() {
  Play.Bar.LastMouseX = Input.MousePos.x;  // the bar must not jump when play goes on

  DrawPlayField();
  draw::DrawShadowBox(Kit, 10, 9, 19, 18);
  draw::DrawText(Kit, "Pause", 12, 10, NextBlinkAlpha());
  draw::DrawText(Kit, "Restart", 11, 12, 255);
  draw::DrawText(Kit, "EndGame", 11, 14, 255);
  draw::DrawText(Kit, "Option", 11, 16, 255);

  // Going on, by Escape or by "Restart", makes no sound.
  if (Input.EscapeRequested) {
    Input.EscapeRequested = false;
    Frame.ScreenFrame = 0;
    Frame.ScreenState = Frame.PauseReturnScreen;
  }
  if (MenuItem(88, 96, 56, 8, HelpLine::PauseRestart)) {
    Frame.ScreenFrame = 0;
    Frame.ScreenState = Frame.PauseReturnScreen;
    Input.LeftButtonDown = false;  // the click must not launch the ball or use a tech
  }
  if (MenuItem(88, 112, 56, 8, HelpLine::PauseEndGame)) {
    // The game just ends: nothing is ranked and no record is written.
    Frame.ScreenFrame = 0;
    Input.LeftButtonDown = false;
    PlayMidi("select.mid");
    if (Flow.GameMode == Normal) {
      Frame.ScreenState = ScreenThemeSelect;
    } else if (Flow.GameMode == StageSelect) {
      LayOutCurrentStage();
      Frame.ScreenState = ScreenStageSelect;
    }
  }
  if (MenuItem(88, 128, 56, 8, HelpLine::PauseOption)) {
    // The option screen comes back here while a game runs.
    PlaySE(seEnter, Input.MousePos.x);
    Frame.ScreenFrame = 0;
    Menu.OptionPage = 0;
    Frame.ScreenState = ScreenOption;
    Input.LeftButtonDown = false;
  }
  DrawPointer();
}

}  // namespace pelmora
