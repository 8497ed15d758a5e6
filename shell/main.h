// The game form: the one window of the game, with the display component on it. It owns all
// game state; start-up runs when the display component is ready, and every idle call of
// the application makes one frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "draw/draw_kit.h"
#include "platform/app/form.h"
#include "platform/video/video_service.h"
#include "shell/game_settings.h"
#include "shell/screen_state.h"

namespace pelmora::platform {
class Application;
}
namespace pelmora::display {
class TVexa;
class TVexaSurface;
}  // namespace pelmora::display
namespace pelmora::blend {
class Talpha16;
}

namespace pelmora {

// What start-up found and set.
struct StartupState {
  std::string AppDir;  // program folder, with a trailing separator
  bool StartupFailed = false;
  bool Completed = false;  // start-up ran to its end: every setting was read
  bool Mode320Available = false;
  bool VgaActive = false;
  int32_t ScreenOffsetX = 0;
  int32_t ScreenOffsetY = 0;
  uint32_t BackColorPixel = 0;
  video::BltFx BltFx;
};

// Input as the form's events leave it for the next frame.
struct InputState {
  platform::Point MousePos;
  bool LeftButtonDown = false;
  bool RightButtonDown = false;
  bool EscapeRequested = false;
  bool DebugOverlay = false;
  int32_t ClickHoldFrames = 0;
};

class TForm1 : public platform::Form {
 public:
  TForm1(platform::Application& app, video::VideoSystem& videoSystem);
  ~TForm1() override;

  // Published handlers.
  void FormCreate(platform::Form& sender);
  void FormDestroy(platform::Form& sender);
  void FormKeyDown(platform::Form& sender, uint16_t key, platform::ShiftState shift);
  void FormMouseDown(platform::Form& sender, platform::MouseButton button,
                     platform::ShiftState shift, int32_t x, int32_t y);
  void FormMouseMove(platform::Form& sender, platform::ShiftState shift, int32_t x, int32_t y);
  void FormMouseUp(platform::Form& sender, platform::MouseButton button, platform::ShiftState shift,
                   int32_t x, int32_t y);
  void Vexa1Init(platform::Form& sender, bool fNeedChange);
  void Vexa1Destroy();

  // The application's idle handler: one frame per call.
  void FrameTick(platform::Application& sender, bool& done);

  display::TVexa& Vexa1() { return *vexa1_; }
  display::TVexaSurface* SpriteSheet() { return SpriteSheet_.get(); }
  display::TVexaSurface* WorkScreen() { return WorkScreen_.get(); }
  display::TVexaSurface* WallSurface() { return WallSurface_.get(); }

  StartupState Startup;
  GameSettings Settings;
  FrameState Frame;
  InputState Input;
  draw::DrawKit Kit;

 private:
  void Pump();
  void RunScreen();
  void Present();
  std::unique_ptr<display::TVexaSurface> CreateGameSurface(int32_t width, int32_t height);
  void TitleScreen();

  std::unique_ptr<display::TVexa> vexa1_;
  std::unique_ptr<display::TVexaSurface> SpriteSheet_;
  std::unique_ptr<display::TVexaSurface> WorkScreen_;
  std::unique_ptr<display::TVexaSurface> WallSurface_;
  std::unique_ptr<blend::Talpha16> Blender_;
};

}  // namespace pelmora
