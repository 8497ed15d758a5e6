/*
 * Simulates a display object whose screen is either the mode set or the desktop. Each operation
 * first lets the shared state answer with a planned failure, and then changes nothing else. A
 * caller sets the cooperative level before creating surfaces, and makes it exclusive before
 * setting a mode or asking for a flip chain. New surfaces take their depth from the screen of that
 * moment and are listed in the shared state by weak links.
 */
#include "platform/video/headless/headless_display.h"

#include <algorithm>

namespace pelmora::video::headless {

namespace {

// Taking a failure uses up one of its planned calls, so each operation does this once, before
// touching its own state.
Result Fail(HeadlessState& state, DisplayOp op) {
  return state.Take(HeadlessState::Key(op));
}

}  // namespace

Result HeadlessClipper::SetWindow(platform::NativeWindow* window) {
  if (Result r = Fail(*state_, DisplayOp::ClipperSetWindow)) return r;
  window_ = window;
  return kOk;
}

Result HeadlessPalette::SetEntries(uint32_t first, const PaletteEntry* entries, uint32_t count) {
  if (Result r = Fail(*state_, DisplayOp::PaletteSetEntries)) return r;
  return MemoryPalette::SetEntries(first, entries, count);
}

// mode_ is a copy: a desktop changed later reaches it at the next RestoreDisplayMode, while
// ScreenMode reads the new desktop at once in windowed mode. The copy must come from state_, since
// the parameter has been moved from.
HeadlessDisplay::HeadlessDisplay(std::shared_ptr<HeadlessState> state, int64_t driverId)
    : state_(std::move(state)), driverId_(driverId), mode_(state_->desktop) {}

Result HeadlessDisplay::GetCaps(DisplayCaps& caps) {
  if (Result r = Fail(*state_, DisplayOp::GetCaps)) return r;
  caps = DisplayCaps{state_->driverCaps, 0};
  return kOk;
}

Result HeadlessDisplay::EnumDisplayModes(const std::function<bool(const DisplayMode&)>& callback) {
  if (Result r = Fail(*state_, DisplayOp::EnumDisplayModes)) return r;
  // A copy: the callback may be a test that changes the list.
  const std::vector<DisplayMode> modes = state_->modes;
  for (const DisplayMode& m : modes) {
    if (!callback(m)) break;
  }
  return kOk;
}

Result HeadlessDisplay::SetCooperativeLevel(platform::NativeWindow* window,
                                            bool exclusiveFullScreen) {
  if (Result r = Fail(*state_, DisplayOp::SetCooperativeLevel)) return r;
  cooperationSet_ = true;
  // Leaving exclusive mode makes ScreenMode show the desktop again but leaves mode_ alone, so
  // going back to exclusive shows the last mode set.
  exclusive_ = exclusiveFullScreen;
  window_ = window;
  return kOk;
}

Result HeadlessDisplay::SetDisplayMode(uint32_t width, uint32_t height, uint32_t bitCount,
                                       uint32_t refreshRate) {
  if (Result r = Fail(*state_, DisplayOp::SetDisplayMode)) return r;
  if (!exclusive_) return kErrNoExclusiveMode;
  for (const DisplayMode& m : state_->modes) {
    // The first match wins and a refresh rate of 0 accepts any: 640x480 at 16 bits with 0 picks a
    // 60 Hz entry if that is listed first.
    if (m.width == width && m.height == height && m.bitCount == bitCount &&
        (refreshRate == 0 || m.refreshRate == refreshRate)) {
      mode_ = m;
      return kOk;
    }
  }
  return kErrInvalidMode;
}

Result HeadlessDisplay::RestoreDisplayMode() {
  if (Result r = Fail(*state_, DisplayOp::RestoreDisplayMode)) return r;
  mode_ = state_->desktop;
  return kOk;
}

Result HeadlessDisplay::WaitForVerticalBlank() {
  if (Result r = Fail(*state_, DisplayOp::WaitForVerticalBlank)) return r;
  ++state_->verticalBlankWaits;
  return kOk;
}

Result HeadlessDisplay::FlipToGDISurface() {
  if (Result r = Fail(*state_, DisplayOp::FlipToGDISurface)) return r;
  ++state_->gdiFlips;
  return kOk;
}

std::shared_ptr<HeadlessSurface> HeadlessDisplay::Make(uint32_t width, uint32_t height,
                                                       uint32_t bitCount, uint32_t caps) {
  auto s = std::make_shared<HeadlessSurface>(state_, shared_from_this(), width, height,
                                             state_->FormatFor(bitCount), caps);
  auto& live = state_->surfaces;
  // Dead links are dropped on each creation, so the list does not grow with every surface ever
  // made.
  live.erase(std::remove_if(live.begin(), live.end(), [](auto& w) { return w.expired(); }),
             live.end());
  live.push_back(s);
  return s;
}

Result HeadlessDisplay::CreatePrimary(const SurfaceDesc& desc, std::shared_ptr<Surface>& out) {
  // The visible surface is the whole screen: the mode's in full-screen, the desktop's else.
  const DisplayMode& screen = ScreenMode();
  const uint32_t visibleCaps = kCapsPrimarySurface | kCapsVideoMemory | kCapsLocalVidMem;
  const bool chain = (desc.caps & kCapsFlip) != 0;
  if (!chain) {
    auto primary = Make(screen.width, screen.height, screen.bitCount, visibleCaps);
    primary_ = primary;
    out = primary;
    return kOk;
  }
  if (!exclusive_) return kErrNoExclusiveMode;
  if (!(desc.flags & kDescBackBufferCount) || desc.backBufferCount != 1) return kErrInvalidParams;
  const uint32_t chainCaps = kCapsFlip | kCapsComplex | kCapsVideoMemory | kCapsLocalVidMem;
  auto primary = Make(screen.width, screen.height, screen.bitCount, visibleCaps | chainCaps);
  // Flip copies the whole back buffer over the primary, so both need the same size and depth.
  primary->AttachBackBuffer(
      Make(screen.width, screen.height, screen.bitCount, kCapsBackBuffer | chainCaps));
  primary_ = primary;
  out = primary;
  return kOk;
}

Result HeadlessDisplay::CreateSurface(const SurfaceDesc& desc, std::shared_ptr<Surface>& out) {
  if (Result r = Fail(*state_, DisplayOp::CreateSurface)) return r;
  if (!cooperationSet_) return kErrNoCooperativeLevelSet;
  // Without kDescCaps the caps field is ignored and a plain off-screen surface is made.
  const uint32_t asked = (desc.flags & kDescCaps) ? desc.caps : kCapsOffscreenPlain;
  if (asked & kCapsPrimarySurface) return CreatePrimary(desc, out);

  if (!OffscreenSizeValid(desc)) return kErrInvalidParams;
  uint32_t caps = asked;
  if (asked & kCapsSystemMemory) {
    // placed as asked
  } else if (asked & kCapsVideoMemory) {
    if (state_->refuseVideoMemory) return kErrOutOfVideoMemory;
    if (!(asked & kCapsNonLocalVidMem)) caps |= kCapsLocalVidMem;
  } else {
    // With no placement asked for, the caps record where the surface counts as placed; its pixels
    // are ordinary memory either way.
    caps |= state_->refuseVideoMemory ? kCapsSystemMemory : kCapsVideoMemory | kCapsLocalVidMem;
  }
  // The depth follows the screen, not the request: Blt refuses a source with another number of
  // bytes per pixel.
  out = Make(desc.width, desc.height, ScreenMode().bitCount, caps);
  return kOk;
}

Result HeadlessDisplay::CreateClipper(std::shared_ptr<Clipper>& out) {
  if (Result r = Fail(*state_, DisplayOp::CreateClipper)) return r;
  out = std::make_shared<HeadlessClipper>(state_);
  return kOk;
}

Result HeadlessDisplay::CreatePalette(const PaletteEntry* entries256,
                                      std::shared_ptr<Palette>& out) {
  if (Result r = Fail(*state_, DisplayOp::CreatePalette)) return r;
  if (!entries256) return kErrInvalidParams;
  out = std::make_shared<HeadlessPalette>(state_, entries256);
  return kOk;
}

}  // namespace pelmora::video::headless
