// The option screen, until its pages arrive: a plain notice, and any click or Escape leads
// back where the screen was entered from (the title, or the pause menu of a running game).
#include "shell/main.h"

namespace pelmora {

void TForm1::OptionScreen() {
  DrawMenuBackdrop();
  draw::DrawText(Kit, "Option", 17, 8, 255);
  draw::DrawText(Kit, "The settings are in pelmora.ini", 4, 13, 255);
  draw::DrawText(Kit, "Back", 18, 20, 255);
  bool back = false;
  if (MenuItemHit(144, 160, 32, 8) && MenuClick()) back = true;
  if (Input.EscapeRequested) {
    Input.EscapeRequested = false;
    back = true;
  }
  if (back) {
    PlaySE(seBack, Input.MousePos.x);
    Frame.ScreenState = Flow.GameMode == NoGame ? ScreenTitle : ScreenPause;
  }
  DrawPointer();
}

}  // namespace pelmora
