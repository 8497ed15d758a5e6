// The hand-drawn parts: font, digits, pointer, balls, bar, shot, selection marks, tech icons.
#include <string>

#include "tools/sheet/painters.h"

namespace pelmora::sheet {

// The view keeps a reference to the sheet, so the sheet must outlive it.
RegionView View(Image& sheet, Use use, int index) {
  return RegionView(sheet, RegionRect(use, index));
}

// Pixels without ink are left alone, so a glyph can be laid over a painted ground, as the tech
// icons and the logo scene are.
void PaintGlyph(RegionView& view, const Glyph& g, int x, int y) {
  for (int gy = 0; gy < g.height; ++gy)
    for (int gx = 0; gx < g.width; ++gx)
      if (g.Ink(gx, gy)) view.Set(x + gx, y + gy, g.ColourAt(gx, gy));
  if (!g.shadow) return;
  // A shadow pixel is an empty one whose upper-left neighbour has ink, so the shadow never covers
  // the glyph itself. Row 0 and column 0 have no such neighbour within the cell, hence the start
  // at 1.
  for (int gy = 1; gy < g.height; ++gy)
    for (int gx = 1; gx < g.width; ++gx)
      if (!g.Ink(gx, gy) && g.Ink(gx - 1, gy - 1)) view.Set(x + gx, y + gy, *g.shadow);
}

// Counts 8 pixels for each byte, including those PaintFontText skips. The extra width of slanted
// text is not included; the caller has to add it.
int FontTextWidth(const std::string& text) {
  return 8 * static_cast<int>(text.size());
}

void PaintFontText(RegionView& view, const GlyphSet& font, const std::string& text, int x, int y,
                   const std::vector<Rgb>& ramp, int slant) {
  for (size_t i = 0; i < text.size(); ++i) {
    // Without the cast, bytes above 127 could turn negative where char is signed.
    const int code = static_cast<unsigned char>(text[i]);
    // A skipped character still leaves a gap 8 pixels wide, because the position comes from i.
    if (code < 32 || code > 127) continue;
    const Glyph& g = font.Get(std::to_string(code), 8, 8);
    for (int gy = 0; gy < 8; ++gy) {
      // With slant 2 the rows move right by 3, 3, 2, 2, 1, 1, 0, 0 from top to bottom.
      const int shift = slant > 0 ? (7 - gy) / slant : 0;
      for (int gx = 0; gx < 8; ++gx)
        if (g.Ink(gx, gy))
          view.Set(x + 8 * static_cast<int>(i) + gx + shift, y + gy, RampAt(ramp, gy, 8));
    }
  }
}

void PaintTextGlyphs(Image& sheet, const SheetSources& s) {
  // Font glyphs are named by their decimal character code: region 0 holds "32", the space, and
  // region 33 holds "65", the letter A.
  for (int n = 0; n < 96; ++n) {
    RegionView v = View(sheet, Use::Font, n);
    PaintGlyph(v, s.font.Get(std::to_string(32 + n), 8, 8), 0, 0);
  }
  for (int d = 0; d < 10; ++d) {
    RegionView big = View(sheet, Use::BigDigit, d);
    PaintGlyph(big, s.digits.Get("big" + std::to_string(d), 8, 16), 0, 0);
    RegionView small = View(sheet, Use::SmallDigit, d);
    PaintGlyph(small, s.digits.Get("small" + std::to_string(d), 4, 8), 0, 0);
    RegionView gauge = View(sheet, Use::GaugeDigit, d);
    PaintGlyph(gauge, s.digits.Get("gauge" + std::to_string(d), 4, 5), 0, 0);
  }
}

void PaintSprites(Image& sheet, const SheetSources& s) {
  RegionView pointer = View(sheet, Use::Pointer, 0);
  PaintGlyph(pointer, s.sprites.Get("pointer", 14, 22), 0, 0);

  // The position in this list is the region index, so "ball-red" fills region 3; changing the
  // order would swap pictures on the sheet.
  static const char* const kBalls[6] = {"ball-normal", "ball-extra",     "ball-shadow",
                                        "ball-red",    "ball-red-extra", "ball-guide"};
  for (int n = 0; n < 6; ++n) {
    RegionView v = View(sheet, Use::BallLook, n);
    PaintGlyph(v, s.sprites.Get(kBalls[n], 4, 4), 0, 0);
  }
  static const char* const kBar[3] = {"bar-left", "bar-middle", "bar-right"};
  for (int n = 0; n < 3; ++n) {
    RegionView v = View(sheet, Use::BarPiece, n);
    PaintGlyph(v, s.sprites.Get(kBar[n], 8, 4), 0, 0);
  }
  RegionView shot = View(sheet, Use::Shot, 0);
  PaintGlyph(shot, s.sprites.Get("shot", 2, 8), 0, 0);
  for (int f = 0; f < 4; ++f) {
    RegionView v = View(sheet, Use::SelectionMark, f);
    PaintGlyph(v, s.sprites.Get("mark" + std::to_string(f), 8, 8), 0, 0);
  }
}

// Each icon is a rounded tile in its tech's colour (the colour of the blocks that feed it)
// with the hand-drawn symbol on top. The outermost ring stays plain: the selection frame
// is drawn over it.
void PaintTechIcons(Image& sheet, const SheetSources& s) {
  const Look& look = s.look;
  for (int t = 0; t < 7; ++t) {
    RegionView v = View(sheet, Use::TechIcon, t);
    const Rgb tech = look.Colour("tech" + std::to_string(t));
    const Rgb rim = Mix(tech, {255, 255, 255}, 0.25);
    const Rgb deep = Scale(tech, 0.22);
    const Rgb mid = Scale(tech, 0.42);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const bool corner = (x == 0 || x == 15) && (y == 0 || y == 15);
        // Leaving the four corner pixels unpainted is what rounds the tile; they keep what the
        // sheet already held.
        if (corner) continue;
        const bool edge = x == 0 || y == 0 || x == 15 || y == 15;
        Rgb c;
        if (edge)
          c = (x == 0 || y == 0) ? rim : Scale(tech, 0.55);
        else
          c = Mix(mid, deep, (x + y) / 28.0);
        v.Set(x, y, c);
      }
    // The symbol must follow the tile, which would otherwise paint over it.
    PaintGlyph(v, s.icons.Get("tech" + std::to_string(t), 16, 16), 0, 0);
  }
}

}  // namespace pelmora::sheet
