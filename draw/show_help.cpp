#include "draw/show_help.h"

#include <string>

#include "display/vexa_canvas.h"
#include "display/vexa_gen_surface.h"
#include "draw/cell_grid.h"
#include "platform/text/text_width.h"

namespace pelmora::draw {
namespace {

// Colours of the text in the canvas's red-green-blue order.
constexpr uint32_t kTextGrey = 95 | (95 << 8) | (95 << 16);
constexpr uint32_t kTextWhite = 0xFFFFFF;

}  // namespace

void ShowHelp(DrawKit& Kit, text::TextRenderer& Renderer, std::string_view Text, int32_t Col,
              int32_t Row, bool ChipHelp) {
  if (!ChipHelp || !Kit.WorkScreen) return;
  display::TVexaGenSurface& work = *Kit.WorkScreen;
  const int32_t x = CellPixel(Col);
  const int32_t y = CellPixel(Row);
  const int64_t right =
      static_cast<int64_t>(x) + kHelpCellPixels * int64_t{text::HalfWidthCells(Text)};

  work.Fill({x + 1, y + 2, ClampPixel(right + 3), y + 15}, work.MakeColor(0, 0, 0, 255));
  work.Fill({x - 1, y, ClampPixel(right + 1), y + 13}, work.MakeColor(0, 0, 127, 255));

  // The canvas holds the surface until it goes, so it lives only for the two lines of text.
  display::TVexaCanvas canvas(work, Renderer);
  canvas.Font = {"Terminal", 10};
  const std::string line(Text);
  canvas.FontColor = kTextGrey;
  canvas.TextOut(x + 1, y + 1, line);
  canvas.FontColor = kTextWhite;
  canvas.TextOut(x, y + 1, line);
}

}  // namespace pelmora::draw
