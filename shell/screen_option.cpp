// The option screen: the settings in four pages (Control, Graphic, Audio, Other), each with its
// own "Set Default Setting". Changes act at once in memory; the file is written when the screen
// is left, and the screen goes back where it was opened from: the title, or a game's pause.
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "display/vexa.h"
#include "display/vexa_surface.h"
#include "platform/app/warning.h"
#include "shell/main.h"
#include "shell/settings_table.h"

namespace pelmora {

namespace {

std::string_view Switch(bool on) {
  return on ? "Enable" : "Disable";
}

std::string_view VisualEffectName(int32_t v) {
  switch (v) {
    case 0:
      return "Blend";
    case 1:
      return "Normal";
    default:
      return "None";
  }
}

std::string BackWallName(int32_t v) {
  if (v == 1) return "Tile";
  if (v >= 2 && v <= 17) return "No." + std::to_string(v - 1);
  if (v == 18) return "Sync Stage";
  if (v == 19) return "Random";
  return "None";
}

std::string BgmName(int32_t v) {
  if (v == 0) return "Disable";
  if (v >= 1 && v <= 16) return "No." + std::to_string(v);
  if (v == 17) return "Sync Stage";
  if (v == 18) return "Random Play";
  return "";
}

// Frames per second of a frame time, rounded half to even (16 ms shows 62).
int32_t FrameRateShown(int32_t frameRoop) {
  if (frameRoop == 0) return 0;
  return static_cast<int32_t>(std::nearbyint(1000.0 / static_cast<double>(frameRoop)));
}

constexpr int32_t kValueColumn = 22;

}  // namespace

void TForm1::OptionScreen() {
  GameSettings& s = Settings;
  display::TVexa& vexa = *vexa1_;

  const auto clearDisplay = [&] {
    vexa.Clear();
    vexa.Flip();
    vexa.Clear();
  };
  const auto placeSurface = [&] {
    const bool centred = Startup.VgaActive && !s.Stretch;
    Startup.ScreenOffsetX = centred ? 160 : 0;
    Startup.ScreenOffsetY = centred ? 120 : 0;
  };
  // An item's hit test: its help line (two rows above it), and on a click the choice sound,
  // played before the change so that it follows the sound settings as they were.
  const auto item = [&](int32_t row, HelpLine help) {
    if (!MenuItem(16, 8 * row, 264, 8, help)) return false;
    PlaySE(seChoice, Input.MousePos.x);
    return true;
  };
  const auto text = [&](std::string_view t, int32_t col, int32_t row) {
    draw::DrawText(Kit, t, col, row, 255);
  };
  const auto defaults = [&] { return MenuItem(96, 56, 152, 8, HelpLine::OptionDefaults); };

  ApplyDerivedSettings();  // the drawing follows every change at once
  DrawMenuBackdrop();
  text("- Option -", 1, 2);
  text("Set Default Setting", 12, 7);
  text("Back", 2, 28);
  text("Control", 2, 4);
  text("Graphic", 10, 4);
  text("Audio", 19, 4);
  text("Other", 27, 4);

  const bool up = Input.LeftButtonDown;  // the left button steps up, the right one down

  switch (Menu.OptionPage) {
    case 0: {
      text("[Control]", 2, 7);
      text("Slide Rate        : " + std::to_string(s.Slider), 2, 9);
      text("Ball Speed        : " + std::to_string(s.BallSpeed), 2, 11);
      text("Friction          : " + std::to_string(100 - s.Friction), 2, 13);
      if (defaults()) {
        RestorePageDefaults(s, 0);
        PlaySE(seChoice, Input.MousePos.x);
      }
      if (item(9, HelpLine::OptionSlideRate)) StepSetting(s, &GameSettings::Slider, up);
      if (item(11, HelpLine::OptionBallSpeed)) StepSetting(s, &GameSettings::BallSpeed, up);
      // Shown as 100 - Friction: stepping the shown value up takes Friction down.
      if (item(13, HelpLine::OptionFriction)) StepSetting(s, &GameSettings::Friction, up);
      break;
    }
    case 1: {
      text("[Graphic]", 2, 7);
      text("Visual Effect     :", 2, 9);
      text(VisualEffectName(s.VisualEffect), kValueColumn, 9);
      text("Draw Back Wall    :", 2, 11);
      text(BackWallName(s.BackWall), kValueColumn, 11);
      text("Draw Shadow       :", 2, 13);
      text(Switch(s.Shadow), kValueColumn, 13);
      text("Draw Got Score    :", 2, 15);
      text(Switch(s.DrawScore), kValueColumn, 15);
      text("Number of Piece   : " + std::to_string(s.DrawNum + 1), 2, 17);
      text("Stretch           :", 2, 19);
      text(Switch(s.Stretch), kValueColumn, 19);
      text("Vsync             :", 2, 21);
      text(Switch(s.VSync), kValueColumn, 21);
      text("Place of Surface  :", 2, 24);
      text(s.CreateVideoMemory ? "Video Memory" : "System Memory", kValueColumn, 24);
      text("Resolution        :", 2, 26);
      text(s.VGA ? "640x480" : "320x240", kValueColumn, 26);
      if (defaults()) {
        RestorePageDefaults(s, 1);
        s.VGA = !Startup.Mode320Available;  // without the 320x240 mode only 640x480 runs
        PlaySE(seChoice, Input.MousePos.x);
        placeSurface();
        clearDisplay();
        SelectBackWall();
      }
      if (item(9, HelpLine::OptionVisualEffect)) StepSetting(s, &GameSettings::VisualEffect, up);
      if (item(11, HelpLine::OptionBackWall)) {
        StepSetting(s, &GameSettings::BackWall, up);
        SelectBackWall();
      }
      if (item(13, HelpLine::OptionShadow)) StepSetting(s, &GameSettings::Shadow);
      if (item(15, HelpLine::OptionGotScore)) StepSetting(s, &GameSettings::DrawScore);
      if (item(17, HelpLine::OptionPieces)) {
        StepSetting(s, &GameSettings::DrawNum, up);
        Play.Score.NextPiece = 0;
      }
      if (item(21, HelpLine::OptionVsync)) {
        StepSetting(s, &GameSettings::VSync);
        clearDisplay();
      }
      if (item(19, HelpLine::OptionStretch)) {
        StepSetting(s, &GameSettings::Stretch);
        placeSurface();
        clearDisplay();
      }
      if (item(24, HelpLine::OptionSurface)) StepSetting(s, &GameSettings::CreateVideoMemory);
      // Without the 320x240 mode there is no choice to make.
      if (Startup.Mode320Available && item(26, HelpLine::OptionResolution))
        StepSetting(s, &GameSettings::VGA);
      break;
    }
    case 2: {
      text("[Audio]", 2, 7);
      text("Sound Effect      :", 2, 9);
      text(Switch(s.EnableSE), kValueColumn, 9);
      text("S.E. Channel      : " + std::to_string(s.Channel), 2, 11);
      text("S.E. Volume       : " + std::to_string(s.Volume), 2, 13);
      text("S.E. Panning      : " + std::to_string(s.Pan), 2, 15);
      text("S.E. Priority     : ", 2, 17);
      text(s.Priority ? "Latest" : "Earliest", kValueColumn, 17);
      text("BGM               :", 2, 19);
      text(BgmName(s.BGM), kValueColumn, 19);
      if (defaults()) {
        RestorePageDefaults(s, 2);
        PlaySE(seChoice, Input.MousePos.x);
        SelectBgm();  // music off: it stops
      }
      if (item(9, HelpLine::OptionSoundEffect)) StepSetting(s, &GameSettings::EnableSE);
      if (item(11, HelpLine::OptionChannels)) StepSetting(s, &GameSettings::Channel, up);
      if (item(13, HelpLine::OptionVolume)) StepSetting(s, &GameSettings::Volume, up);
      if (item(15, HelpLine::OptionPanning)) StepSetting(s, &GameSettings::Pan, up);
      if (item(17, HelpLine::OptionPriority)) StepSetting(s, &GameSettings::Priority);
      if (item(19, HelpLine::OptionBgm)) {
        StepSetting(s, &GameSettings::BGM, up);
        // The chosen music starts at once, here; off stops it.
        SelectBgm();
      }
      break;
    }
    case 3: {
      text("[Other]", 2, 7);
      text("Limit Frame Rate  :", 2, 9);
      text(Switch(s.FrameLimit), kValueColumn, 9);
      text("Frame Rate        :", 2, 11);
      text(std::to_string(FrameRateShown(s.FrameRoop)), kValueColumn, 11);
      text("Show FPS          :", 2, 13);
      text(Switch(s.ShowFPS), kValueColumn, 13);
      text("Back Color [R]    : " + std::to_string(s.Red), 2, 15);
      text("Back Color [G]    : " + std::to_string(s.Green), 2, 17);
      text("Back Color [B]    : " + std::to_string(s.Blue), 2, 19);
      text("Back Color Sample :", 2, 21);
      WorkScreen_->Fill(video::Rect{176, 168, 256, 176}, Startup.BackColorPixel);
      text("Show Chip Help    :", 2, 23);
      text(Switch(s.ChipHelp), kValueColumn, 23);
      if (defaults()) {
        RestorePageDefaults(s, 3);
        PlaySE(seChoice, Input.MousePos.x);
        ApplyDerivedSettings();
      }
      if (item(9, HelpLine::OptionLimitFrameRate)) StepSetting(s, &GameSettings::FrameLimit);
      // A longer frame time is a lower rate.
      if (item(11, HelpLine::OptionFrameRate)) StepSetting(s, &GameSettings::FrameRoop, up);
      if (item(13, HelpLine::OptionShowFps)) StepSetting(s, &GameSettings::ShowFPS);
      if (item(15, HelpLine::OptionRed)) {
        StepSetting(s, &GameSettings::Red, up);
        ApplyDerivedSettings();
      }
      if (item(17, HelpLine::OptionGreen)) {
        StepSetting(s, &GameSettings::Green, up);
        ApplyDerivedSettings();
      }
      if (item(19, HelpLine::OptionBlue)) {
        StepSetting(s, &GameSettings::Blue, up);
        ApplyDerivedSettings();
      }
      if (item(23, HelpLine::OptionChipHelp)) StepSetting(s, &GameSettings::ChipHelp);
      break;
    }
    default:
      break;
  }
  ApplyDerivedSettings();  // the drawing follows every change at once

  // Leaving writes the settings; a file that cannot be written leaves them in memory.
  bool left = false;
  const auto leave = [&] {
    left = true;
    if (Flow.GameMode == NoGame) {
      PlayMidi("");  // the music tried on the Audio page stops; the title has none
      Frame.ScreenState = ScreenTitle;
    } else {
      Frame.ScreenState = ScreenPause;
    }
  };
  const auto save = [&] {
    // A replay being watched keeps the player's own settings file as it is.
    if (Replays.Watching()) return Pump();
    KeepWindowChoice();
    try {
      SaveSettings(SettingsFilePath(Startup.AppDir), Settings, [this] { Pump(); });
    } catch (const std::exception& e) {
      platform::Warn(e.what());
    }
  };

  if (MenuItem(16, 224, 32, 8, HelpLine::OptionBack)) {
    PlaySE(seBack, Input.MousePos.x);
    leave();
    save();
  }

  struct Tab {
    int32_t x;
    HelpLine help;
  };
  constexpr Tab kTabs[] = {{16, HelpLine::OptionTabControl},
                           {80, HelpLine::OptionTabGraphic},
                           {144, HelpLine::OptionTabAudio},
                           {208, HelpLine::OptionTabOther}};
  for (int32_t i = 0; i < 4; ++i) {
    if (!MenuItem(kTabs[i].x, 32, 56, 8, kTabs[i].help)) continue;
    PlaySE(seChoice, Input.MousePos.x);
    Menu.OptionPage = i;
  }

  if (Input.EscapeRequested) {
    Input.EscapeRequested = false;
    if (left) {
      DrawPointer();
      return;  // "Back" already left this frame
    }
    leave();
    PlaySE(seBack, Input.MousePos.x);
    save();
  }
  DrawPointer();
}

}  // namespace pelmora
