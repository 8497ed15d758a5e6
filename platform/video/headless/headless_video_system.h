// The in-memory display service for tests and CI: the same operations as the SDL backend,
// with knobs a test turns (modes, pixel layout, refused video memory, failing operations,
// lost surfaces) and readings it takes (the visible picture, flips).
//
// The system keeps only weak links to what it made, so the use counts the display layer
// checks on release are the layer's own.
#pragma once

#include <memory>
#include <vector>

#include "platform/video/headless/headless_display.h"
#include "platform/video/headless/headless_state.h"
#include "platform/video/headless/headless_surface.h"
#include "platform/video/video_service.h"

namespace pelmora::video::headless {

class HeadlessVideoSystem : public VideoSystem {
 public:
  // One primary driver; modes 320x240 and 640x480 at 16 bits, 60 Hz; a 640x480 16-bit
  // desktop; 5-6-5 pixels.
  HeadlessVideoSystem();

  std::vector<DriverInfo> EnumerateDrivers() override;
  Result CreateDisplay(const uint32_t* driverId, std::shared_ptr<Display>& out) override;

  // --- settings (they apply to objects made from then on, modes and failures at once) ---
  void SetDrivers(std::vector<DriverInfo> drivers) { state_->drivers = std::move(drivers); }
  void SetModes(std::vector<DisplayMode> modes) { state_->modes = std::move(modes); }
  const std::vector<DisplayMode>& Modes() const { return state_->modes; }
  // Size and depth of the screen in windowed mode (8 bits makes palette-indexed surfaces).
  void SetDesktop(const DisplayMode& desktop) { state_->desktop = desktop; }
  void SetPixelLayout(PixelLayout layout) { state_->layout = layout; }
  // Surfaces asked for in video memory are refused (kErrOutOfVideoMemory); where the
  // driver chooses, they go to system memory.
  void SetRefuseVideoMemory(bool refuse) { state_->refuseVideoMemory = refuse; }
  void SetDriverCaps(uint64_t caps) { state_->driverCaps = caps; }

  // The next `times` calls of op (on any object) answer code instead of working; times < 0:
  // every call until ClearFailures.
  void FailOperation(DisplayOp op, Result code, int times = 1);
  void FailOperation(MemorySurface::Op op, Result code, int times = 1);
  void ClearFailures() { state_->failures.clear(); }

  // The display service takes the memory of every live surface, or of one.
  void LoseAllSurfaces();
  void LoseSurface(Surface* surface);

  // --- readings ---
  // The display object made last, while it lives.
  std::shared_ptr<HeadlessDisplay> CurrentDisplay() const { return state_->lastDisplay.lock(); }
  // The visible surface of that display (null when there is none).
  std::shared_ptr<HeadlessSurface> VisibleSurface() const;
  uint32_t FlipCount() const { return state_->flips; }
  uint32_t VerticalBlankWaits() const { return state_->verticalBlankWaits; }
  uint32_t GdiFlips() const { return state_->gdiFlips; }
  // Surfaces still alive (anyone holding one).
  size_t LiveSurfaceCount() const;

 private:
  std::shared_ptr<HeadlessState> state_;
};

}  // namespace pelmora::video::headless
