// Text drawing on a surface: the canvas takes the surface's device context the first time it
// draws and gives it back when it goes. While it holds it the surface is busy (no blits, no
// locks), so make a canvas, draw, and let it go at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "display/vexa_gen_surface.h"
#include "platform/text/text_renderer.h"
#include "platform/video/video_service.h"

namespace pelmora::display {

class TVexaCanvas {
 public:
  TVexaCanvas(TVexaGenSurface& surface, text::TextRenderer& renderer);
  ~TVexaCanvas();
  TVexaCanvas(const TVexaCanvas&) = delete;
  TVexaCanvas& operator=(const TVexaCanvas&) = delete;

  text::TextFont Font;
  // Colour of the text: red in bits 0-7, green 8-15, blue 16-23.
  uint32_t FontColor = 0;

  // One line of text with its top-left corner at (x, y), on a transparent background.
  // Nothing is drawn when the surface is lost or its device context is refused.
  void TextOut(int32_t x, int32_t y, const std::string& text);

  video::Surface* Surface() const { return surface_.get(); }
  bool HasDC() const { return dcHeld_; }
  bool CanDraw() const { return canDraw_; }

 private:
  // Takes the device context if none is held yet; false when there is none to draw on.
  bool HandleNeeded();

  TVexaGenSurface& owner_;
  text::TextRenderer& renderer_;
  std::shared_ptr<video::Surface> surface_;
  video::SurfaceDesc dc_;
  bool dcHeld_ = false;
  bool canDraw_ = false;
};

}  // namespace pelmora::display
