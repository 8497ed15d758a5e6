// The display service on SDL2: one driver (the primary display, without an identifier) whose
// display objects present 16-bit modes in the program's SdlWindow. The window system
// (platform/app/sdl) must exist: it owns SDL's video subsystem and the window.
#pragma once

#include <memory>
#include <vector>

#include "platform/app/sdl/sdl_window.h"
#include "platform/video/video_service.h"

namespace pelmora::video {

class SdlVideoSystem : public VideoSystem {
 public:
  std::vector<DriverInfo> EnumerateDrivers() override;
  Result CreateDisplay(const uint32_t* driverId, std::shared_ptr<Display>& out) override;
};

class SdlDisplay : public Display {
 public:
  // The modes offered, all 16 bits at 60 Hz.
  static const std::vector<DisplayMode>& Modes();

  SdlDisplay() = default;
  // A display object that still holds a mode gives it back, as the exclusive owner does.
  ~SdlDisplay() override;

  Result GetCaps(DisplayCaps& caps) override;
  Result EnumDisplayModes(const std::function<bool(const DisplayMode&)>& callback) override;
  // window must be the program's SdlWindow.
  Result SetCooperativeLevel(platform::NativeWindow* window, bool exclusiveFullScreen) override;
  Result SetDisplayMode(uint32_t width, uint32_t height, uint32_t bitCount,
                        uint32_t refreshRate) override;
  Result RestoreDisplayMode() override;
  // The presentation itself waits for the display; nothing to wait for here.
  Result WaitForVerticalBlank() override { return kOk; }
  Result FlipToGDISurface() override { return kOk; }

  Result CreateSurface(const SurfaceDesc& desc, std::shared_ptr<Surface>& out) override;
  Result CreateClipper(std::shared_ptr<Clipper>& out) override;
  Result CreatePalette(const PaletteEntry* entries256, std::shared_ptr<Palette>& out) override;

  // The window this display presents in, once the cooperative level is set.
  const std::shared_ptr<platform::SdlWindowCore>& Window() const { return window_; }
  bool ModeSet() const { return modeSet_; }
  const DisplayMode& CurrentMode() const { return mode_; }

 private:
  std::shared_ptr<platform::SdlWindowCore> window_;
  bool exclusive_ = false;
  bool modeSet_ = false;
  DisplayMode mode_;
};

}  // namespace pelmora::video
