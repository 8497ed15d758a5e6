// The miss: the main ball is gone and a spare one is waiting. The stage goes on where the ball
// was lost; its blocks stay as they are.
#include "game/balls.h"
#include "shell/main.h"

namespace pelmora {

void TForm1::MissScreen() {
  DrawPlayField();
  draw::DrawShadowBox(Kit, 6, 9, 23, 14);
  draw::DrawText(Kit, "Miss !!", 11, 10, 255);
  draw::DrawText(Kit, "Press Button...", 7, 12, 255);
  // The press is left for the screens after: a button still held when the ball comes to
  // rest on the bar serves it.
  if (Input.LeftButtonDown) {
    ResetPlay(Play);
    Frame.ScreenState = ScreenStageStart;
    PlaySE(seChoice, Input.MousePos.x);
  }
}

}  // namespace pelmora
