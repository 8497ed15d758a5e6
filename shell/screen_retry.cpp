// The retry question after the last spare ball is lost, and after every stage-select stage:
// "Yes" plays the stage again from a fresh reset, "No" ends the game.
#include "game/balls.h"
#include "game/block_grid.h"
#include "shell/main.h"

namespace pelmora {

void TForm1::RetryScreen() {
  DrawPlayField();
  draw::DrawShadowBox(Kit, 9, 19, 19, 24);
  draw::DrawText(Kit, "Retry?", 11, 20, 255);
  draw::DrawText(Kit, "Yes", 10, 22, 255);
  draw::DrawText(Kit, "No", 15, 22, 255);

  if (MenuItem(80, 176, 24, 8, HelpLine::RetryYes)) {
    // A continue: the same stage from its full layout, the best attempt so far kept. The
    // stage music goes on.
    if (Flow.GameMode == Normal) UpdateGameBest();
    PlaySE(seEnter, Input.MousePos.x);
    Frame.ScreenState = ScreenStageStart;
    ResetGame();
    ResetPlay(Play);
    LayOutCurrentStage();
  }
  if (MenuItem(120, 176, 24, 8, HelpLine::RetryNo)) {
    if (Flow.GameMode == Normal) {
      UpdateGameBest();
      if (RanksBefore(Flow.GameBest, Records.NormalTable[kNormalRecords - 1])) {
        // A best result that ranks in the theme's ten goes on to the name entry, its cursor
        // on the first character, with the name entry's music.
        Frame.ScreenState = ScreenNameEntry;
        NameEntry.NameCursor = 1;
        PlayMidi("nameentry.mid");
      } else {
        Frame.ScreenState = ScreenToTitle;
        PlayMidi("");  // the music stops
      }
    } else if (Flow.GameMode == StageSelect) {
      Frame.ScreenState = ScreenStageSelect;
      LayOutCurrentStage();
      PlayMidi("select.mid");
    }
    PlaySE(seBack, Input.MousePos.x);
  }
  DrawPointer();
}

}  // namespace pelmora
