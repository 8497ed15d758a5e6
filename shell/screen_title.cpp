// The title menu: the game modes, the options and the way out.
#include <string_view>

#include "display/vexa_surface.h"
#include "platform/app/application.h"
#include "shell/main.h"

namespace pelmora {

namespace {

// Shown after a separately drawn "Ver." label, so it holds the number alone.
constexpr std::string_view kVersion = "1.12";

struct TitleItem {
  std::string_view text;
  int32_t row;
  HelpLine help;
};

// TitleScreen acts on an item by its index here, with 4 as the quit item and 5 as the loop's end,
// so adding or moving a row means renumbering there as well.
constexpr TitleItem kItems[] = {
    {"Normal Game", 14, HelpLine::TitleNormalGame},
    {"Stage Select", 16, HelpLine::TitleStageSelect},
    {"Record", 18, HelpLine::TitleRecord},
    {"Option", 20, HelpLine::TitleOption},
    {"Quit Game", 22, HelpLine::TitleQuit},
};

}  // namespace

void TForm1::TitleScreen() {
  DrawMenuBackdrop();
  WorkScreen_->BltFast(SpriteSheet_.get(), 112, 24, draw::kTitleLogoRect,
                       video::kBltFastWait | video::kBltFastSrcColorKey);
  for (const TitleItem& item : kItems) draw::DrawText(Kit, item.text, 14, item.row, 255);
  draw::DrawText(Kit, "Made by the Pelmora team", 5, 26, 255);
  draw::DrawText(Kit, "Enjoy the game!", 10, 28, 255);
  draw::DrawText(Kit, "Ver.", 30, 24, 255);
  draw::DrawText(Kit, kVersion, 35, 24, 255);

  for (int32_t i = 0; i < 5; ++i) {
    const TitleItem& item = kItems[i];
    // The hit area covers the drawn label: column 14 of 8-pixel cells gives x 112, row 16 gives y
    // 128, and 96 pixels are the 12 letters of "Stage Select", the longest label.
    if (!MenuItem(112, 8 * item.row, 96, 8, item.help)) continue;
    if (i == 4) {
      App().Terminate();  // no sound: the program ends with this frame
      continue;
    }
    PlaySE(seEnter, Input.MousePos.x);
    // The first three items lead to the same screen and differ in GameMode, so each case has to
    // set it.
    switch (i) {
      case 0:
        Frame.ScreenState = ScreenThemeSelect;
        Flow.CurrentStage = 0;
        Flow.GameMode = Normal;
        PlayMidi("select.mid");
        break;
      case 1:
        Flow.CurrentStage = 0;
        Flow.GameMode = StageSelect;
        Frame.ScreenState = ScreenThemeSelect;
        PlayMidi("select.mid");
        break;
      case 2:
        Frame.ScreenState = ScreenThemeSelect;
        Flow.GameMode = ViewRecords;
        Frame.ScreenFrame = 0;
        PlayMidi("select.mid");
        break;
      case 3:
        Menu.OptionPage = 0;
        Flow.GameMode = NoGame;
        Frame.ScreenState = ScreenOption;
        PlayMidi("");
        break;
    }
  }
  if (Input.EscapeRequested) {
    // The request is cleared as it is taken, so that it is acted on once.
    Input.EscapeRequested = false;
    App().Terminate();
  }
  // Drawn last, so that the pointer lies over the menu.
  DrawPointer();
}

}  // namespace pelmora
