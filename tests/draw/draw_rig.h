// A drawing kit on real headless surfaces (5-6-5): a sprite sheet whose font cells and big
// digits are painted with values that name them, and a work screen.
#pragma once

#include <string>

#include "blend/AlphaLib16.h"
#include "draw/draw_kit.h"
#include "tests/blend/surface_rig.h"

namespace pelmora::draw::testing {

// Each font cell is painted 0x0100 + its character code, each big digit 0x0200 + digit,
// with one key-coloured (0) pixel at (1, 1) of the cell to show keyed copies.
constexpr uint16_t kFontInk = 0x0100;
constexpr uint16_t kDigitInk = 0x0200;
constexpr uint16_t kBackground = 0x2105;

class DrawRig : public blend::testing::SurfaceRig {
 public:
  DrawRig() : sheet(Make(kSheetWidth, kSheetHeight, 0)), work(Make(320, 240, kBackground)) {
    const SpriteRects& rects = kit.Rects;
    for (int n = 0; n < 96; ++n)
      Paint(rects.FontRects[n], static_cast<uint16_t>(kFontInk + 32 + n));
    for (int d = 0; d < 10; ++d)
      Paint(rects.BigDigitRects[d], static_cast<uint16_t>(kDigitInk + d));
    Set(sheet, 0, 0, 0);  // the sheet's key
    sheet.SetColorKey(sheet.GetPixel(0, 0));
    blender.DetectPixelFormat(sheet);
  }

  void Paint(const video::Rect& r, uint16_t value) {
    sheet.Fill(r, value);
    Set(sheet, r.left + 1, r.top + 1, 0);
  }

  // The characters of text row `row`, columns [col0, col1): '.' where no font cell landed.
  std::string ScreenText(int32_t row, int32_t col0, int32_t col1) {
    std::string text;
    for (int32_t c = col0; c < col1; ++c) {
      const uint32_t v = work.GetPixel(8 * c + 7, 8 * row + 7);
      text += (v >= kFontInk + 32 && v < kFontInk + 128) ? static_cast<char>(v - kFontInk) : '.';
    }
    return text;
  }

  display::TVexaSurface& sheet;
  display::TVexaSurface& work;
  blend::Talpha16 blender;
  DrawKit kit{&sheet, &work, &blender};
};

}  // namespace pelmora::draw::testing
