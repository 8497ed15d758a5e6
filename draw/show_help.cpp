/*
 * Lays a help line out in pixels and draws it in layers, back to front. ShowHelp turns the cell
 * into a clamped pixel position, sizes the panel from the text's width in half-width cells, then
 * calls DrawHelpPanel before DrawHelpText, since the later drawing covers the earlier.
 */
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
  const int32_t x = CellPixel(Col);
  const int32_t y = CellPixel(Row);
  // Summed in 64 bits and clamped afterwards, so a very long text cannot overflow. At column 2
  // with 10 cells, x is 16 and right is 76, and the panel spans 15 to 77.
  const int64_t right =
      static_cast<int64_t>(x) + kHelpCellPixels * int64_t{text::HalfWidthCells(Text)};
  DrawHelpPanel(Kit, x - 1, y, ClampPixel(right + 1), y + 13);
  DrawHelpText(Kit, Renderer, Text, x, y + 1);
}

void DrawHelpPanel(DrawKit& Kit, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
  if (!Kit.WorkScreen) return;
  display::TVexaGenSurface& work = *Kit.WorkScreen;
  // The shadow goes first, because the panel must cover all but its two-pixel rim.
  work.Fill({ClampPixel(int64_t{Left} + 2), ClampPixel(int64_t{Top} + 2),
             ClampPixel(int64_t{Right} + 2), ClampPixel(int64_t{Bottom} + 2)},
            work.MakeColor(0, 0, 0, 255));
  work.Fill({Left, Top, Right, Bottom}, work.MakeColor(0, 0, 127, 255));
}

void DrawHelpText(DrawKit& Kit, text::TextRenderer& Renderer, std::string_view Text, int32_t X,
                  int32_t Y) {
  if (!Kit.WorkScreen) return;
  // The canvas holds the surface until it goes, so it lives only for the two lines of text.
  display::TVexaCanvas canvas(*Kit.WorkScreen, Renderer);
  canvas.Font = {"Terminal", 10};
  const std::string line(Text);
  canvas.FontColor = kTextGrey;
  canvas.TextOut(X + 1, Y, line);
  canvas.FontColor = kTextWhite;
  canvas.TextOut(X, Y, line);
}

}  // namespace pelmora::draw
