// The painters of the sheet's regions; each fills the rectangles of sheet_layout.h it owns.
#pragma once

#include <string>

#include "tools/sheet/compose.h"
#include "tools/sheet/image.h"
#include "tools/sheet/sheet_layout.h"

namespace pelmora::sheet {

// One region of the sheet in its own coordinates. Painting through it cannot spill into a
// neighbouring region: writes outside the rectangle are dropped.
class RegionView {
 public:
  RegionView(Image& sheet, const Rect& r) : sheet_(sheet), r_(r) {}
  int Width() const { return r_.Width(); }
  int Height() const { return r_.Height(); }
  void Set(int x, int y, Rgb c) {
    if (x >= 0 && y >= 0 && x < Width() && y < Height()) sheet_.Set(r_.left + x, r_.top + y, c);
  }
  Rgb Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return {};
    return sheet_.Get(r_.left + x, r_.top + y);
  }

 private:
  Image& sheet_;
  Rect r_;
};

RegionView View(Image& sheet, Use use, int index);

// Draws one glyph with its top-left at (x, y) of the view, with its drop shadow if it has
// one (the shadow stays inside the glyph's own cell).
void PaintGlyph(RegionView& view, const Glyph& glyph, int x, int y);
// Writes a text with the 8x8 font's shapes, coloured by `ramp` from the cell's top row to
// its bottom row. `slant` shifts row r right by (7 - r) / slant pixels (0: upright).
void PaintFontText(RegionView& view, const GlyphSet& font, const std::string& text, int x, int y,
                   const std::vector<Rgb>& ramp, int slant = 0);
int FontTextWidth(const std::string& text);

void PaintTextGlyphs(Image& sheet, const SheetSources& s);  // font, digits
void PaintSprites(Image& sheet, const SheetSources& s);     // pointer, balls, bar, shot, marks
void PaintTechIcons(Image& sheet, const SheetSources& s);
void PaintBlocks(Image& sheet, const Look& look);
void PaintWallStrips(Image& sheet, const Look& look);
void PaintBackdropTile(Image& sheet, const Look& look);
void PaintFieldFrame(Image& sheet, const Look& look);
void PaintEffects(Image& sheet, const Look& look);
void PaintPanel(Image& sheet, const SheetSources& s);  // labels, gauges, time bars, hit display
void PaintLogo(Image& sheet, const SheetSources& s);

// A block face as the block painter makes it, also used for the logo's bricks.
void PaintBlockFace(RegionView& view, int x, int y, int w, int h, Rgb face,
                    const std::string& style, bool flash, const Look& look);

}  // namespace pelmora::sheet
