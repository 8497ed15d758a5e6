// Screens whose turn has not come yet: each hands straight over to where the game goes on.
#include "shell/main.h"

namespace pelmora {

void TForm1::StageStartScreen() {
  Frame.ScreenFrame = 0;
  Frame.ScreenState = ScreenServe;
}

void TForm1::MissScreen() {
  Frame.ScreenState = ScreenServe;
}

void TForm1::PauseScreen() {
  Frame.ScreenState = Frame.PauseReturnScreen;
}

void TForm1::RetryScreen() {
  Frame.ScreenState = ScreenToTitle;
}

void TForm1::StageClearScreen() {
  Frame.ScreenState = ScreenToTitle;
}

void TForm1::TimeBonusScreen() {
  Frame.ScreenState = ScreenToTitle;
}

void TForm1::AllClearScreen() {
  Frame.ScreenState = ScreenToTitle;
}

}  // namespace pelmora
