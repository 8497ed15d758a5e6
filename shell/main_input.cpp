// The form's mouse and key events. They only record what the player did; the screens read it
// in the next frame. The screenshot key is the one with an effect of its own.
#include <sys/stat.h>

#include <string>

#include "display/vexa.h"
#include "display/vexa_gen_surface.h"
#include "platform/app/write_gate.h"
#include "shell/main.h"

namespace pelmora {

namespace {

constexpr uint16_t kKeyEscape = 27;
constexpr uint16_t kKeyD = 'D';
constexpr uint16_t kKeyP = 'P';
// The bottom letter row from left to right selects the techs in order.
constexpr uint16_t kTechKeys[kTechCount] = {'Z', 'X', 'C', 'V', 'B', 'N', 'M'};
constexpr int32_t kLastSnapNumber = 9999;

bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

}  // namespace

// The first snapN.bmp not taken; when all are, the last one is written again.
std::string NextScreenshotPath(const std::string& appDir) {
  for (int32_t n = 0;; ++n) {
    const std::string path = appDir + "snap" + std::to_string(n) + ".bmp";
    if (n == kLastSnapNumber || !Exists(path)) return path;
  }
}

void TForm1::FormKeyDown(platform::Form&, uint16_t key, platform::ShiftState) {
  // Watching a replay, the recording plays; Escape stops it and P still takes a picture.
  if (Replays.Playing()) {
    if (key == kKeyEscape) Replays.Stop(*this);
    if (key == kKeyP) TakeScreenshot();
    return;
  }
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

void TForm1::SelectTechByKey(int32_t tech) {
  Play.Tech.SelectedTech = tech;
  Play.Tech.SelectedTechTimer = 1;
  PlaySE(seChoice, 160);
}

void TForm1::TakeScreenshot() {
  if (!vexa1_ || !vexa1_->PrimarySurface()) return;
  // The watcher's own act: it passes the gate a replay closes.
  platform::WatcherWrite asked;
  vexa1_->PrimarySurface()->SaveBMP(NextScreenshotPath(Startup.AppDir));
}

// The live input: while a replay plays, the window's input goes nowhere (LiveInput).
void TForm1::FormMouseDown(platform::Form&, platform::MouseButton button, platform::ShiftState,
                           int32_t, int32_t) {
  InputState& input = LiveInput();
  if (button == platform::MouseButton::Left) input.LeftButtonDown = true;
  if (button == platform::MouseButton::Right) input.RightButtonDown = true;
}

void TForm1::FormMouseMove(platform::Form&, platform::ShiftState, int32_t x, int32_t y) {
  LiveInput().MousePos = PixelPoint{x, y};
}

void TForm1::FormMouseUp(platform::Form&, platform::MouseButton button, platform::ShiftState,
                         int32_t, int32_t) {
  InputState& input = LiveInput();
  if (button == platform::MouseButton::Left) input.LeftButtonDown = false;
  if (button == platform::MouseButton::Right) input.RightButtonDown = false;
  // Any button, the middle one too: the next menu click fires at once.
  input.ClickHoldFrames = 0;
}

}  // namespace pelmora
