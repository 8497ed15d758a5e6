// Drawing a line of text onto the pixels of a surface. The display layer's canvas draws
// through this; the font engine behind it is chosen by whoever makes the renderer.
#pragma once

#include <cstdint>
#include <string>

#include "platform/video/video_service.h"

namespace pelmora::text {

struct TextFont {
  std::string name;  // a family name or a fontconfig pattern
  int32_t sizePoints = 10;
};

class TextRenderer {
 public:
  virtual ~TextRenderer() = default;

  // Draws text (UTF-8) with its top-left corner at (x, y) on the pixels described by target
  // (address, pitch, size and pixel format, as a lock or device context gives them), in the
  // raw pixel value color, with a transparent background. Glyphs are clipped to the target.
  virtual void DrawText(const video::SurfaceDesc& target, int32_t x, int32_t y,
                        const std::string& text, const TextFont& font, uint32_t color) = 0;
};

// Draws nothing: for tests and for a machine without a usable font.
class NullTextRenderer : public TextRenderer {
 public:
  void DrawText(const video::SurfaceDesc&, int32_t, int32_t, const std::string&, const TextFont&,
                uint32_t) override {}
};

}  // namespace pelmora::text
