// Which handler each value of ScreenState runs. A handler that changes ScreenState hands over
// from the next frame on; 8 and values above 17 run nothing, so such a frame shows only the
// back colour.
#include <array>

#include "shell/main.h"

namespace pelmora {

namespace {

using ScreenHandler = void (TForm1::*)();

constexpr std::array<ScreenHandler, ScreenEditor + 1> kScreens = [] {
  std::array<ScreenHandler, ScreenEditor + 1> table{};
  table[ScreenTimeBonus] = &TForm1::TimeBonusScreen;
  table[ScreenThemeSelect] = &TForm1::ThemeSelectScreen;
  table[ScreenPlay] = &TForm1::PlayScreen;
  table[ScreenTitle] = &TForm1::TitleScreen;
  table[ScreenStageStart] = &TForm1::StageStartScreen;
  table[ScreenRetry] = &TForm1::RetryScreen;
  table[ScreenStageClear] = &TForm1::StageClearScreen;
  table[ScreenStageSelect] = &TForm1::StageSelectScreen;
  table[ScreenAllClear] = &TForm1::AllClearScreen;
  table[ScreenPause] = &TForm1::PauseScreen;
  table[ScreenMiss] = &TForm1::MissScreen;
  table[ScreenOption] = &TForm1::OptionScreen;
  table[ScreenNameEntry] = &TForm1::NameEntryScreen;
  table[ScreenRecordView] = &TForm1::RecordViewScreen;
  table[ScreenToTitle] = &TForm1::ToTitleScreen;
  table[ScreenServe] = &TForm1::ServeScreen;
  table[ScreenEditor] = &TForm1::EditorScreen;
  return table;
}();

}  // namespace

void TForm1::RunScreen() {
  if (Frame.ScreenState >= kScreens.size()) return;
  if (ScreenHandler handler = kScreens[Frame.ScreenState]) (this->*handler)();
  // A test play of the editor ends where play leaves the stage, before any result, retry or
  // name entry: back to the editor.
  if (Editor.TestPlaying() && !InStagePlay(Frame.ScreenState)) Editor.EndTestPlay(*this);
}

void TForm1::EditorScreen() {
  Editor.Frame(*this);
}

void TForm1::ToTitleScreen() {
  Frame.ScreenState = ScreenTitle;
  Flow.GameMode = NoGame;
}

}  // namespace pelmora
