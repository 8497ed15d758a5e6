// The title logo: the game's name in hand-drawn letters, shaded here (a warm gradient, lit
// edges, a dark outline and a drop shadow), over a row of bricks and a ball-and-bar scene.
#include <string>
#include <vector>

#include "tools/sheet/painters.h"

namespace pelmora::sheet {

namespace {

constexpr Rgb kWhite{255, 255, 255};
constexpr int kLetterW = 12;
constexpr int kLetterH = 24;

}  // namespace

// Paints from back to front: bricks, scene, shadow, then outline and letter faces. The letters are
// first gathered in one mask, so that letters which touch share a single outline and edge shading.
void PaintLogo(Image& sheet, const SheetSources& s) {
  const Look& look = s.look;
  RegionView v = View(sheet, Use::TitleLogo, 0);
  const int w = v.Width(), h = v.Height();

  // Plain bricks along the top in the kinds' colours, some already broken.
  const int by = look.Number("logo.bricks.y", -72, 72);
  const int bw = look.Number("logo.bricks.w", 3, 96);
  const int bh = look.Number("logo.bricks.h", 3, 36);
  for (int row = 0; row < 2; ++row) {
    const std::string& pattern = look.Text("logo.bricks." + std::to_string(row));
    // Odd rows start half a brick further left, joint included: a width of 11 gives -6. The view
    // cuts off what lies outside.
    const int shift = row % 2 ? -(bw + 1) / 2 : 0;
    for (size_t i = 0; i < pattern.size() && shift + static_cast<int>(i) * (bw + 1) < w; ++i) {
      const char c = pattern[i];
      // A dot leaves a hole but keeps its place, so the bricks after it do not move up.
      if (c == '.') continue;
      if (c < '1' || c > '9') throw SourceError("look.txt: brick kinds are 1..9 or '.'");
      PaintBlockFace(v, shift + static_cast<int>(i) * (bw + 1), by + row * (bh + 1), bw, bh,
                     look.Colour("block" + std::string(1, c)), "plain", false, look);
    }
  }
  PaintGlyph(v, s.logo.Get("scene", w, 22), 0, look.Number("logo.scene.y", -72, 72));

  // The letters' shape.
  std::vector<char> mask(static_cast<size_t>(w) * h, 0);
  // Positions outside the logo count as empty, so the code below can ask about neighbours without
  // checking bounds.
  auto in = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && mask[y * w + x]; };
  const std::string& word = look.Text("logo.word");
  const int x0 = look.Number("logo.word.x", -96, 96);
  const int y0 = look.Number("logo.word.y", -72, 72);
  const int gap = look.Number("logo.word.gap", -12, 12);
  for (size_t i = 0; i < word.size(); ++i) {
    const Glyph& g = s.logo.Get(std::string(1, word[i]), kLetterW, kLetterH);
    const int lx = x0 + static_cast<int>(i) * (kLetterW + gap);
    // The mask has no bounds check of its own for writes, so letter pixels beyond the logo are
    // dropped here.
    for (int y = 0; y < kLetterH; ++y)
      for (int x = 0; x < kLetterW; ++x)
        if (g.Ink(x, y) && lx + x >= 0 && lx + x < w && y0 + y >= 0 && y0 + y < h)
          mask[(y0 + y) * w + lx + x] = 1;
  }
  // True for an empty pixel with a letter pixel among its eight neighbours, which gives an outline
  // one pixel wide, diagonals included.
  auto outlined = [&](int x, int y) {
    if (in(x, y)) return false;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (in(x + dx, y + dy)) return true;
    return false;
  };
  const Rgb shadow = look.Colour("logo.shadow");
  const Rgb outline = look.Colour("logo.outline");
  const std::vector<Rgb>& face = look.Ramp("logo.face");
  // The shadow is the shape of letters plus outline moved by (2, 2), painted only where neither of
  // them lies.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (!in(x, y) && !outlined(x, y) && (in(x - 2, y - 2) || outlined(x - 2, y - 2)))
        v.Set(x, y, shadow);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (outlined(x, y)) {
        v.Set(x, y, outline);
        continue;
      }
      if (!in(x, y)) continue;
      // Mask pixels lie only in rows y0 to y0 + 23, so the ramp position stays within 0 to 23.
      Rgb c = RampAt(face, y - y0, kLetterH);
      // The first match wins: an upper edge beats a left one, then come lower and right edges. A
      // stroke one row high is therefore only lit, never darkened.
      if (!in(x, y - 1))
        c = Mix(c, kWhite, 0.65);
      else if (!in(x - 1, y))
        c = Mix(c, kWhite, 0.3);
      else if (!in(x, y + 1))
        c = Scale(c, 0.7);
      else if (!in(x + 1, y))
        c = Scale(c, 0.82);
      v.Set(x, y, c);
    }
}

}  // namespace pelmora::sheet
