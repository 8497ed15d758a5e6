/*
 * Offers one driver and hands out display objects that draw into an SDL window through surfaces
 * held in memory. A display is used in order: the cooperative level stores the window and the
 * exclusive flag, a mode can then be set if exclusive, and a primary surface is created from that
 * state. Off-screen surfaces, clippers and palettes need none of it. The stored window core is
 * shared with the primary surface, which presents through it.
 */
#include "platform/video/sdl/sdl_video_system.h"

#include <SDL.h>

#include "platform/video/sdl/sdl_primary_surface.h"

namespace pelmora::video {

namespace {

class SdlClipper : public Clipper {
 public:
  // The window only names what the blits stay inside; the primary surface already is the
  // client area, so clipping to its bounds is clipping to the window.
  Result SetWindow(platform::NativeWindow*) override { return kOk; }
};

}  // namespace

std::vector<DriverInfo> SdlVideoSystem::EnumerateDrivers() {
  return {DriverInfo{"Primary Display Driver", "display", false, 0}};
}

Result SdlVideoSystem::CreateDisplay(const uint32_t* driverId, std::shared_ptr<Display>& out) {
  if (driverId) return kErrInvalidParams;                // the one driver has no identifier
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return kErrGeneric;  // no window system
  out = std::make_shared<SdlDisplay>();
  return kOk;
}

const std::vector<DisplayMode>& SdlDisplay::Modes() {
  static const std::vector<DisplayMode> modes = {{320, 240, 16, 60}, {640, 480, 16, 60}};
  return modes;
}

SdlDisplay::~SdlDisplay() {
  RestoreDisplayMode();
}

Result SdlDisplay::GetCaps(DisplayCaps& caps) {
  caps = DisplayCaps{};  // 2-D only
  return kOk;
}

Result SdlDisplay::EnumDisplayModes(const std::function<bool(const DisplayMode&)>& callback) {
  if (!callback) return kErrInvalidParams;
  for (const DisplayMode& mode : Modes()) {
    if (!callback(mode)) break;
  }
  return kOk;
}

Result SdlDisplay::SetCooperativeLevel(platform::NativeWindow* window, bool exclusiveFullScreen) {
  // The cast yields null for a null window as well as for another window type, so one test refuses
  // both.
  auto* sdlWindow = dynamic_cast<platform::SdlWindow*>(window);
  if (!sdlWindow || !sdlWindow->Core()->Alive()) return kErrInvalidParams;
  // This must run before window_ is replaced, because RestoreDisplayMode ends the mode on the
  // window that began it. Staying exclusive on the same window keeps the mode.
  if (modeSet_ && (!exclusiveFullScreen || sdlWindow->Core() != window_)) RestoreDisplayMode();
  if (!sdlWindow->Core()->PreparePresentation()) return kErrGeneric;
  window_ = sdlWindow->Core();
  exclusive_ = exclusiveFullScreen;
  return kOk;
}

Result SdlDisplay::SetDisplayMode(uint32_t width, uint32_t height, uint32_t bitCount,
                                  uint32_t refreshRate) {
  if (!window_ || !exclusive_) return kErrNoExclusiveMode;
  for (const DisplayMode& mode : Modes()) {
    // A refresh rate of 0 accepts whatever the entry has: 640x480x16 at 0 selects the 60 Hz entry,
    // while at 75 it ends in kErrInvalidMode.
    if (mode.width == width && mode.height == height && mode.bitCount == bitCount &&
        (refreshRate == 0 || mode.refreshRate == refreshRate)) {
      // The mode is recorded only after the window accepts it, so a failure leaves modeSet_ and
      // mode_ as they were.
      if (!window_->BeginMode(static_cast<int32_t>(width), static_cast<int32_t>(height))) {
        return kErrGeneric;
      }
      modeSet_ = true;
      mode_ = mode;
      return kOk;
    }
  }
  return kErrInvalidMode;
}

Result SdlDisplay::RestoreDisplayMode() {
  // Clearing modeSet_ makes a repeated call harmless, including the one from the destructor.
  if (modeSet_ && window_) window_->EndMode();
  modeSet_ = false;
  return kOk;
}

Result SdlDisplay::CreateSurface(const SurfaceDesc& desc, std::shared_ptr<Surface>& out) {
  // Without kDescCaps the caps field is ignored, and the request is handled as an off-screen
  // surface.
  const uint32_t caps = (desc.flags & kDescCaps) ? desc.caps : 0;
  if ((caps & kCapsSystemMemory) && (caps & kCapsVideoMemory)) return kErrInvalidParams;

  if (caps & kCapsPrimarySurface) {
    if (!window_ || !window_->Alive()) return kErrGeneric;  // no cooperative level yet
    const bool flipChain = caps & kCapsFlip;
    uint32_t width, height;
    if (flipChain) {
      // Flipping needs the display to ourselves, in a mode, with exactly one back buffer.
      if (!exclusive_ || !modeSet_) return kErrNoExclusiveMode;
      if (!(desc.flags & kDescBackBufferCount) || desc.backBufferCount != 1) {
        return kErrInvalidParams;
      }
    }
    if (modeSet_) {
      width = mode_.width;
      height = mode_.height;
    } else {
      const int32_t w = window_->ClientWidth();
      const int32_t h = window_->ClientHeight();
      // Checked while still signed, since a negative size would become a huge unsigned one.
      if (w <= 0 || h <= 0) return kErrGeneric;
      width = static_cast<uint32_t>(w);
      height = static_cast<uint32_t>(h);
    }
    out = std::make_shared<SdlPrimarySurface>(
        window_, width, height, (caps & ~kCapsSystemMemory) | kCapsVideoMemory | kCapsLocalVidMem,
        flipChain);
    return kOk;
  }

  if (!OffscreenSizeValid(desc)) return kErrInvalidParams;
  // Everything is plain memory here; the placement asked for is what the surface reports.
  uint32_t placed = caps;
  // With neither memory kind requested, video memory is assumed: caps 0x40 become 0x4040 here and
  // 0x10004040 after the next line, whereas 0x840 (system memory) passes both unchanged.
  if (!(placed & (kCapsSystemMemory | kCapsVideoMemory))) placed |= kCapsVideoMemory;
  if ((placed & kCapsVideoMemory) && !(placed & kCapsNonLocalVidMem)) placed |= kCapsLocalVidMem;
  out = std::make_shared<MemorySurface>(desc.width, desc.height, Format565(), placed);
  return kOk;
}

Result SdlDisplay::CreateClipper(std::shared_ptr<Clipper>& out) {
  out = std::make_shared<SdlClipper>();
  return kOk;
}

Result SdlDisplay::CreatePalette(const PaletteEntry* entries256, std::shared_ptr<Palette>& out) {
  if (!entries256) return kErrInvalidParams;
  // Only 8-bit desktops use a palette, and SDL desktops are never 8-bit.
  out = std::make_shared<MemoryPalette>(entries256);
  return kOk;
}

}  // namespace pelmora::video
