// The visible surface of the SDL display: a 5-6-5 picture in memory that is shown in the
// window whenever it changes. As the primary of a flip chain it owns one back buffer, and
// Flip shows that. In windowed cooperation it is the window's client area, addressed (as a
// visible surface is) in screen coordinates.
#pragma once

#include <memory>

#include "platform/app/sdl/sdl_window.h"
#include "platform/video/memory_surface.h"

namespace pelmora::video {

class SdlPrimarySurface : public MemorySurface {
 public:
  // flipChain: with one back buffer of the same size and format.
  SdlPrimarySurface(std::shared_ptr<platform::SdlWindowCore> window, uint32_t width,
                    uint32_t height, uint32_t caps, bool flipChain);
  // The window may show our pixels again (after an expose) until told they are gone.
  ~SdlPrimarySurface() override;

  Result Blt(const Rect* dst, Surface* src, const Rect* srcRect, uint32_t flags,
             const BltFx* fx) override;
  Result BltFast(int32_t x, int32_t y, Surface* src, const Rect* srcRect, uint32_t flags) override;

 protected:
  void ContentChanged() override;
  // A flip presents in step with the display.
  Result Flipped() override;

 private:
  bool Present(bool vsync);
  Rect ToClient(const Rect& screen) const;

  std::shared_ptr<platform::SdlWindowCore> window_;
};

}  // namespace pelmora::video
