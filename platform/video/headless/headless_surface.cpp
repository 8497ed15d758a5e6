/*
 * Memory surface that lets a planned failure answer the back buffer request and counts completed
 * flips in the shared state.
 */
#include "platform/video/headless/headless_surface.h"

namespace pelmora::video::headless {

HeadlessSurface::HeadlessSurface(std::shared_ptr<HeadlessState> state,
                                 std::shared_ptr<Display> display, uint32_t width, uint32_t height,
                                 const PixelFormat& format, uint32_t caps)
    : MemorySurface(width, height, format, caps),
      state_(std::move(state)),
      display_(std::move(display)) {}

Result HeadlessSurface::GetAttachedBackBuffer(std::shared_ptr<Surface>& out) {
  // Checked first, so a surface without a back buffer does not use up a planned failure.
  if (!BackBuffer()) return kErrNotFlippable;
  if (Result r = state_->Take(HeadlessState::Key(DisplayOp::GetAttachedBackBuffer))) return r;
  return MemorySurface::GetAttachedBackBuffer(out);
}

Result HeadlessSurface::Flipped() {
  ++state_->flips;
  return kOk;
}

}  // namespace pelmora::video::headless
