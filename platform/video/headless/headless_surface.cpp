#include "platform/video/headless/headless_surface.h"

namespace pelmora::video::headless {

HeadlessSurface::HeadlessSurface(std::shared_ptr<HeadlessState> state,
                                 std::shared_ptr<Display> display, uint32_t width, uint32_t height,
                                 const PixelFormat& format, uint32_t caps)
    : MemorySurface(width, height, format, caps),
      state_(std::move(state)),
      display_(std::move(display)) {}

Result HeadlessSurface::Flip(uint32_t) {
  if (!back_) return kErrNotFlippable;
  if (IsLost() || back_->IsLost()) return kErrSurfaceLost;
  if (Busy() || back_->Busy()) return kErrSurfaceBusy;
  if (Result r = CheckOp(Op::Flip)) return r;
  const Rect whole{0, 0, static_cast<int32_t>(Width()), static_cast<int32_t>(Height())};
  CopyRect(whole, *back_, whole, false);
  ++state_->flips;
  ContentChanged();
  return kOk;
}

Result HeadlessSurface::GetAttachedBackBuffer(std::shared_ptr<Surface>& out) {
  if (!back_) return kErrNotFlippable;
  if (Result r = state_->Take(HeadlessState::Key(DisplayOp::GetAttachedBackBuffer))) return r;
  out = back_;
  return kOk;
}

Result HeadlessSurface::Restore() {
  if (Result r = MemorySurface::Restore()) return r;
  return back_ ? back_->Restore() : kOk;
}

}  // namespace pelmora::video::headless
