/*
 * Text reaches the surface through a device context taken on demand: TextOut asks HandleNeeded for
 * it, and the destructor gives back what was taken.
 */
#include "display/vexa_canvas.h"

namespace pelmora::display {

TVexaCanvas::TVexaCanvas(TVexaGenSurface& surface, text::TextRenderer& renderer)
    : owner_(surface), renderer_(renderer), surface_(surface.SurfacePtr()) {
  canDraw_ = !surface.IsLost();
}

TVexaCanvas::~TVexaCanvas() {
  if (dcHeld_) {
    surface_->ReleaseDC();
    dcHeld_ = false;
  }
}

bool TVexaCanvas::HandleNeeded() {
  if (!dcHeld_) {
    // A refusal leaves dcHeld_ false, so the next TextOut asks again.
    dcHeld_ = surface_ && surface_->GetDC(dc_) == video::kOk;
    canDraw_ = dcHeld_;
  }
  return dcHeld_;
}

void TVexaCanvas::TextOut(int32_t x, int32_t y, const std::string& text) {
  if (!HandleNeeded()) return;
  // FontColor is unpacked and repacked in the surface's own pixel format.
  const uint32_t color =
      owner_.MakeColor(0, static_cast<uint8_t>(FontColor), static_cast<uint8_t>(FontColor >> 8),
                       static_cast<uint8_t>(FontColor >> 16));
  renderer_.DrawText(dc_, x, y, text, Font, color);
}

}  // namespace pelmora::display
