#include "platform/video/sdl/sdl_primary_surface.h"

#include <utility>

namespace pelmora::video {

SdlPrimarySurface::SdlPrimarySurface(std::shared_ptr<platform::SdlWindowCore> window,
                                     uint32_t width, uint32_t height, uint32_t caps, bool flipChain)
    : MemorySurface(width, height, Format565(), caps), window_(std::move(window)) {
  if (flipChain) {
    AttachBackBuffer(std::make_shared<MemorySurface>(
        width, height, Format565(),
        (caps & ~kCapsPrimarySurface) | kCapsBackBuffer | kCapsFlip | kCapsComplex));
  }
}

SdlPrimarySurface::~SdlPrimarySurface() {
  window_->ForgetPicture(Row(0));
}

Rect SdlPrimarySurface::ToClient(const Rect& screen) const {
  const platform::Point topLeft = window_->ScreenToClient(platform::Point{screen.left, screen.top});
  const int32_t dx = topLeft.x - screen.left;
  const int32_t dy = topLeft.y - screen.top;
  return Rect{screen.left + dx, screen.top + dy, screen.right + dx, screen.bottom + dy};
}

Result SdlPrimarySurface::Blt(const Rect* dst, Surface* src, const Rect* srcRect, uint32_t flags,
                              const BltFx* fx) {
  // The caller speaks screen coordinates (the client rectangle moved by ClientToScreen);
  // our pixels are the client area's. The clipper then keeps the copy inside it.
  if (!dst) return MemorySurface::Blt(nullptr, src, srcRect, flags, fx);
  const Rect client = ToClient(*dst);
  return MemorySurface::Blt(&client, src, srcRect, flags, fx);
}

Result SdlPrimarySurface::BltFast(int32_t x, int32_t y, Surface* src, const Rect* srcRect,
                                  uint32_t flags) {
  const platform::Point at = window_->ScreenToClient(platform::Point{x, y});
  return MemorySurface::BltFast(at.x, at.y, src, srcRect, flags);
}

Result SdlPrimarySurface::Flipped() {
  return Present(true) ? kOk : kErrGeneric;
}

// A blit straight onto the visible surface is how the game presents when it does not flip:
// show it at once, without waiting for the display.
void SdlPrimarySurface::ContentChanged() {
  Present(false);
}

bool SdlPrimarySurface::Present(bool vsync) {
  return window_->Present(Row(0), Pitch(), static_cast<int32_t>(Width()),
                          static_cast<int32_t>(Height()), vsync);
}

}  // namespace pelmora::video
