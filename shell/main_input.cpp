// The form's mouse and key events. They only record what the player did; the screens read it
// in the next frame. The screenshot key is the one with an effect of its own.
#include <string>

#include "display/vexa.h"
#include "display/vexa_debug.h"
#include "display/vexa_gen_surface.h"
#include "platform/app/atomic_file.h"
#include "platform/app/file_list.h"
#include "platform/app/write_gate.h"
#include "shell/controls.h"
#include "shell/main.h"

namespace pelmora {

namespace {

constexpr uint16_t kKeyEscape = 27;
constexpr uint16_t kKeyD = 'D';
constexpr uint16_t kKeyP = 'P';
// The bottom letter row from left to right selects the techs in order.
constexpr uint16_t kTechKeys[kTechCount] = {'Z', 'X', 'C', 'V', 'B', 'N', 'M'};
constexpr int32_t kLastSnapNumber = 9999;

}  // namespace

std::string ScreenshotPath(const std::string& appDir, int32_t n) {
  if (n < 0 || n > kLastSnapNumber) return {};
  return appDir + "snap" + std::to_string(n) + ".bmp";
}

void TForm1::FormKeyDown(platform::Form&, uint16_t key, platform::ShiftState shift, bool repeat) {
  // Watching a replay, the recording plays; Escape stops it and P still takes a picture.
  if (Replays.Playing()) {
    if (key == kKeyEscape && !repeat) Replays.Stop(*this);
    if (key == kKeyP && !repeat) TakeScreenshot();
    return;
  }
  if (key == kKeyF1 && OpenGuide()) return;
  // The theme editor takes its own keys, and while a name is typed, the typing (then the
  // letters only type, as in the name entry).
  if (Frame.ScreenState == ScreenEditor && Editor.KeyDown(key, shift, repeat)) return;
  // The name entry takes typing: there the letters and digits only type, Backspace steps back
  // and Enter is "OK" (a departure: elsewhere Z..M, D and P keep their meaning on every screen).
  if (Frame.ScreenState == ScreenNameEntry &&
      ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') || key == kKeyBackspace ||
       key == kKeyEnter)) {
    NameEntry.Typed.push_back(key);
    return;
  }
  if (ControlKeyDown(Controls, key, repeat)) return;
  if (key == kKeyEscape) {
    LiveInput().EscapeRequested = true;
    return;
  }
  for (int32_t tech = 0; tech < kTechCount; ++tech) {
    if (key != kTechKeys[tech]) continue;
    Replays.TechKey(static_cast<uint8_t>(tech));
    SelectTechByKey(tech);
    return;
  }
  if (key == kKeyD) LiveInput().DebugOverlay = !LiveInput().DebugOverlay;
  if (key == kKeyP) TakeScreenshot();
}

void TForm1::FormKeyUp(platform::Form&, uint16_t key, platform::ShiftState) {
  ControlKeyUp(Controls, key);
}

void TForm1::FormPad(platform::Form&, const platform::PadEvent& pad) {
  const bool pressed = pad.kind == platform::PadEvent::Kind::Button && pad.down;
  // Any button closes the guide (and goes no further); Back opens it.
  if (Guide.Shown && pressed) {
    CloseGuide();
    return;
  }
  if (pressed && pad.button == platform::PadButton::Back && OpenGuide()) return;
  ControlPad(Controls, pad, ControlsTuning());
}

ControlTuning TForm1::ControlsTuning() const {
  ControlTuning t;
  t.keySpeed = Settings.KeySpeed;
  t.padDeadZone = Settings.PadDeadZone;
  t.pad = Settings.Pad;
  return t;
}

void TForm1::ApplyControlsForFrame() {
  const uint8_t screen = Frame.ScreenState;
  const bool barScreen = screen == ScreenServe || screen == ScreenPlay;
  ApplyControls(Controls, ControlsTuning(), barScreen, Menu.ItemsShown, LiveInput());
  Menu.ItemsShown.clear();
}

void TForm1::SelectTechByKey(int32_t tech) {
  Play.Tech.SelectedTech = tech;
  Play.Tech.SelectedTechTimer = 1;
  PlaySE(seChoice, 160);
}

void TForm1::TakeScreenshot() {
  if (!vexa1_ || !vexa1_->PrimarySurface()) return;
  // The picture is written whole under a temporary name of the game's own, then takes the
  // first free snapN.bmp in one step: two games in one folder never write over each other's
  // screenshots, and no file already there is replaced. It is the watcher's own act: it
  // passes the gate a replay closes.
  platform::WatcherWrite asked;
  const std::string made = platform::NewTemporaryPath(Startup.AppDir);
  vexa1_->PrimarySurface()->SaveBMP(made);
  if (!platform::IsRegularFile(made)) return;  // the display layer said why
  try {
    platform::ClaimNewName(made, [this](int32_t n) { return ScreenshotPath(Startup.AppDir, n); });
  } catch (const platform::EFileWriteError& e) {
    // In the display layer's words, as when the picture cannot be written.
    display::VexaDebugLog("ファイル" + e.Path() + "を作れません: " + e.Reason());
  }
}

// The live input: while a replay plays, the window's input goes nowhere (LiveInput).
void TForm1::FormMouseDown(platform::Form&, platform::MouseButton button, platform::ShiftState,
                           int32_t, int32_t) {
  InputState& input = LiveInput();
  if (button == platform::MouseButton::Left) {
    input.LeftButtonDown = true;
    MouseButtonDown(Controls, true);
  }
  if (button == platform::MouseButton::Right) {
    input.RightButtonDown = true;
    MouseButtonDown(Controls, false);
  }
}

void TForm1::FormMouseMove(platform::Form&, platform::ShiftState, int32_t x, int32_t y) {
  LiveInput().MousePos = PixelPoint{x, y};
}

void TForm1::FormMouseUp(platform::Form&, platform::MouseButton button, platform::ShiftState,
                         int32_t, int32_t) {
  InputState& input = LiveInput();
  // A press no frame has seen yet is held for the next frame all the same (a tap), and let go
  // at the one after.
  bool releasedNow = true;
  if (button == platform::MouseButton::Left) {
    releasedNow = MouseButtonUp(Controls, true);
    if (releasedNow) input.LeftButtonDown = false;
  }
  if (button == platform::MouseButton::Right) {
    releasedNow = MouseButtonUp(Controls, false);
    if (releasedNow) input.RightButtonDown = false;
  }
  // Any button, the middle one too: the next menu click fires at once.
  if (releasedNow) input.ClickHoldFrames = 0;
}

}  // namespace pelmora
