/*
 * Loads the source texts and paints the sheet from them, one painter per group of pictures.
 * ComposeSheet checks the layout before it paints and snaps colours last, so the snap covers what
 * every painter drew.
 */
#include "tools/sheet/compose.h"

#include "tools/sheet/painters.h"
#include "tools/sheet/sheet_layout.h"

namespace pelmora::sheet {

SheetSources LoadSources(const std::string& dataDir) {
  // An empty dataDir stays empty; adding a slash would turn "look.txt" into a path from the root.
  const std::string dir = dataDir.empty() || dataDir.back() == '/' ? dataDir : dataDir + "/";
  SheetSources s;
  s.look = Look::Load(dir + "look.txt");
  s.font = GlyphSet::Load(dir + "font8x8.txt", s.look);
  s.digits = GlyphSet::Load(dir + "digits.txt", s.look);
  s.sprites = GlyphSet::Load(dir + "sprites.txt", s.look);
  s.icons = GlyphSet::Load(dir + "icons.txt", s.look);
  s.logo = GlyphSet::Load(dir + "logo.txt", s.look);
  return s;
}

void SnapNearBlackToKey(Image& image) {
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x)
      if (BecomesKey(image.Get(x, y))) image.Set(x, y, {});
}

Image ComposeSheet(const SheetSources& s) {
  const std::vector<std::string> problems = CheckLayout(SheetLayout());
  if (!problems.empty()) throw SourceError("sheet layout: " + problems.front());

  Image sheet(kSheetWidth, kSheetHeight);
  PaintTextGlyphs(sheet, s);
  PaintSprites(sheet, s);
  PaintTechIcons(sheet, s);
  PaintBlocks(sheet, s.look);
  PaintWallStrips(sheet, s.look);
  PaintBackdropTile(sheet, s.look);
  PaintFieldFrame(sheet, s.look);
  PaintEffects(sheet, s.look);
  PaintPanel(sheet, s);
  PaintLogo(sheet, s);
  SnapNearBlackToKey(sheet);
  // The colour key is whatever lies at (0, 0); the space glyph keeps it black.
  sheet.Set(0, 0, {});
  return sheet;
}

}  // namespace pelmora::sheet
