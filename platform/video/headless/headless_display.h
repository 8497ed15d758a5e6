// The headless display object: lists the test's modes, sets one, makes surfaces in memory
// (refusing video memory when told to), clippers and palettes.
#pragma once

#include <memory>
#include <utility>

#include "platform/video/headless/headless_state.h"
#include "platform/video/headless/headless_surface.h"
#include "platform/video/video_service.h"

namespace pelmora::video::headless {

class HeadlessClipper : public Clipper {
 public:
  explicit HeadlessClipper(std::shared_ptr<HeadlessState> state) : state_(std::move(state)) {}
  Result SetWindow(platform::NativeWindow* window) override;
  platform::NativeWindow* Window() const { return window_; }

 private:
  std::shared_ptr<HeadlessState> state_;
  platform::NativeWindow* window_ = nullptr;
};

class HeadlessPalette : public MemoryPalette {
 public:
  HeadlessPalette(std::shared_ptr<HeadlessState> state, const PaletteEntry* entries256)
      : MemoryPalette(entries256), state_(std::move(state)) {}
  Result SetEntries(uint32_t first, const PaletteEntry* entries, uint32_t count) override;

 private:
  std::shared_ptr<HeadlessState> state_;
};

class HeadlessDisplay : public Display, public std::enable_shared_from_this<HeadlessDisplay> {
 public:
  // driverId: the driver it was made for (-1: the default one).
  HeadlessDisplay(std::shared_ptr<HeadlessState> state, int64_t driverId);

  Result GetCaps(DisplayCaps& caps) override;
  Result EnumDisplayModes(const std::function<bool(const DisplayMode&)>& callback) override;
  Result SetCooperativeLevel(platform::NativeWindow* window, bool exclusiveFullScreen) override;
  Result SetDisplayMode(uint32_t width, uint32_t height, uint32_t bitCount,
                        uint32_t refreshRate) override;
  Result RestoreDisplayMode() override;
  Result WaitForVerticalBlank() override;
  Result FlipToGDISurface() override;
  Result CreateSurface(const SurfaceDesc& desc, std::shared_ptr<Surface>& out) override;
  Result CreateClipper(std::shared_ptr<Clipper>& out) override;
  Result CreatePalette(const PaletteEntry* entries256, std::shared_ptr<Palette>& out) override;

  int64_t DriverId() const { return driverId_; }
  bool Exclusive() const { return exclusive_; }
  platform::NativeWindow* Window() const { return window_; }
  // The last mode set (the desktop's until then).
  const DisplayMode& CurrentMode() const { return mode_; }
  // What the screen shows: the mode set in full-screen, the desktop otherwise.
  const DisplayMode& ScreenMode() const { return exclusive_ ? mode_ : state_->desktop; }
  // The visible surface, while it lives.
  std::shared_ptr<HeadlessSurface> Primary() const { return primary_.lock(); }

 private:
  Result CreatePrimary(const SurfaceDesc& desc, std::shared_ptr<Surface>& out);
  std::shared_ptr<HeadlessSurface> Make(uint32_t width, uint32_t height, uint32_t bitCount,
                                        uint32_t caps);

  std::shared_ptr<HeadlessState> state_;
  int64_t driverId_;
  bool cooperationSet_ = false;
  bool exclusive_ = false;
  platform::NativeWindow* window_ = nullptr;
  DisplayMode mode_;
  std::weak_ptr<HeadlessSurface> primary_;
};

}  // namespace pelmora::video::headless
