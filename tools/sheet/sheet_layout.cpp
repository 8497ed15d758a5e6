/*
 * Builds the table of picture rectangles on first request and hands the same table to later
 * callers. Look-ups scan it by use and index, so that pair acts as the key of a picture. The
 * checker works on whatever list it is passed and gathers its findings as text instead of stopping
 * at the first one. It lets two regions share pixels only when one is flagged for it and lies
 * inside the other.
 */
#include "tools/sheet/sheet_layout.h"

#include <map>
#include <stdexcept>

namespace pelmora::sheet {

// The switch has no default, so a compiler that warns about unhandled enumerators can point at a
// new use that still lacks a name. Such a value comes out as "?".
const char* UseName(Use use) {
  switch (use) {
    case Use::Font:
      return "font";
    case Use::BigDigit:
      return "big digit";
    case Use::SmallDigit:
      return "small digit";
    case Use::GaugeDigit:
      return "gauge digit";
    case Use::BlockFace:
      return "block face";
    case Use::BallLook:
      return "ball look";
    case Use::BarPiece:
      return "bar piece";
    case Use::Shot:
      return "shot";
    case Use::TechIcon:
      return "tech icon";
    case Use::WallStrip:
      return "wall strip";
    case Use::BurstFrame:
      return "burst frame";
    case Use::SparkFrame:
      return "spark frame";
    case Use::TitleLogo:
      return "title logo";
    case Use::LoadingLabel:
      return "loading label";
    case Use::Pointer:
      return "pointer";
    case Use::BackdropTile:
      return "backdrop tile";
    case Use::FrameCorner:
      return "frame corner";
    case Use::FrameSide:
      return "frame side";
    case Use::FrameTop:
      return "frame top";
    case Use::PanelLabel:
      return "panel label";
    case Use::GaugeTrack:
      return "gauge track";
    case Use::GaugeSlice:
      return "gauge slice";
    case Use::SelectionMark:
      return "selection mark";
    case Use::SelectionFrame:
      return "selection frame";
    case Use::TechTimeBar:
      return "tech time bar";
    case Use::HitPlate:
      return "hit plate";
    case Use::HitLabel:
      return "hit label";
    case Use::HitGaugeBar:
      return "hit gauge bar";
    case Use::HitGaugeLine:
      return "hit gauge line";
    case Use::DoubleMarker:
      return "double-gauge marker";
  }
  return "?";
}

namespace {

// Turns a corner and a size into edges, with right and bottom one past the last pixel. Big digit
// 1, Sized(8, 48, 8, 16), becomes (8, 48)-(16, 64), and digit 2 starts at x 16.
Rect Sized(int x, int y, int w, int h) {
  return {x, y, x + w, y + h};
}

std::vector<Region> BuildLayout() {
  std::vector<Region> t;
  auto add = [&t](Use use, int index, Rect r, bool reuses = false) {
    t.push_back({use, index, r, reuses});
  };

  // The rectangle tables the game builds at start-up.
  for (int n = 0; n < 96; ++n) add(Use::Font, n, Sized((n % 16) * 8, (n / 16) * 8, 8, 8));
  for (int n = 0; n < 10; ++n) add(Use::BigDigit, n, Sized(8 * n, 48, 8, 16));
  for (int n = 0; n < 10; ++n) add(Use::SmallDigit, n, Sized(4 * n, 64, 4, 8));
  // Kinds run across and looks run down: kind 3 with look 1 gets index 7 and lies at (176,
  // 8)-(192, 16).
  for (int k = 0; k < 12; ++k)
    for (int v = 0; v < 2; ++v) add(Use::BlockFace, k * 2 + v, Sized(128 + 16 * k, 8 * v, 16, 8));
  // The looks are 4 pixels wide but start 5 apart, which leaves a column between neighbours that
  // belongs to no region.
  for (int n = 0; n < 6; ++n) add(Use::BallLook, n, Sized(128 + 5 * n, 16, 4, 4));
  for (int n = 0; n < 3; ++n) add(Use::BarPiece, n, Sized(128 + 8 * n, 24, 8, 4));
  for (int n = 0; n < 7; ++n) add(Use::TechIcon, n, Sized(160 + 16 * n, 16, 16, 16));
  for (int n = 0; n < 8; ++n) add(Use::WallStrip, n, Sized(128, 32 + 16 * n, 192, 16));
  for (int n = 0; n < 11; ++n) add(Use::BurstFrame, n, Sized(144 + 16 * n, 208, 16, 16));
  for (int n = 0; n < 11; ++n) add(Use::SparkFrame, n, Sized(144 + 16 * n, 224, 16, 16));

  // Fixed pictures of the menus and start-up.
  add(Use::TitleLogo, 0, {0, 168, 96, 240});
  add(Use::LoadingLabel, 0, {0, 96, 128, 104});
  add(Use::Pointer, 0, {80, 48, 94, 70});
  add(Use::BackdropTile, 0, {280, 168, 320, 208});

  // The game screen's own pieces.
  add(Use::Shot, 0, {152, 24, 154, 32});
  add(Use::FrameCorner, 0, {112, 104, 120, 112});
  add(Use::FrameCorner, 1, {120, 104, 128, 112});
  add(Use::FrameSide, 0, {112, 112, 120, 240});
  // Same left, top and right edge as side 0, but 96 rows high instead of 128. Without the flag
  // CheckLayout would report the two as overlapping.
  add(Use::FrameSide, 1, {112, 112, 120, 208}, true);
  add(Use::FrameSide, 2, {120, 112, 128, 240});
  add(Use::FrameSide, 3, {120, 112, 128, 208}, true);
  add(Use::FrameTop, 0, {128, 160, 320, 168});
  add(Use::PanelLabel, 0, {0, 80, 48, 88});
  add(Use::PanelLabel, 1, {48, 80, 128, 88});
  add(Use::PanelLabel, 2, {0, 88, 40, 96});
  add(Use::PanelLabel, 3, {40, 88, 88, 96});
  add(Use::GaugeTrack, 0, {0, 160, 59, 161});
  // One row of slices per tech, 5 pixels to a slice: tech 2, slice 3 gets index 2 * 19 + 3 = 41
  // and lies at (15, 120)-(20, 128).
  for (int t = 0; t < 7; ++t)
    for (int k = 0; k < kGaugeSlices; ++k)
      add(Use::GaugeSlice, t * kGaugeSlices + k, {5 * k, 104 + 8 * t, 5 * k + 5, 112 + 8 * t});
  for (int f = 0; f < 4; ++f) add(Use::SelectionMark, f, {80 + 8 * f, 160, 88 + 8 * f, 168});
  for (int f = 0; f < 4; ++f) add(Use::SelectionFrame, f, {136 + 16 * f, 192, 152 + 16 * f, 208});
  // The time bars are cut from x 200 as long as the timer div 10: 80 pixels at 800 frames.
  for (int n = 0; n < 5; ++n) add(Use::TechTimeBar, n, Sized(200, 168 + 8 * n, 80, 8));
  add(Use::HitPlate, 0, {136, 168, 200, 192});
  add(Use::HitLabel, 0, {40, 64, 72, 72});
  // A gauge bar is cut as long as the gauge value, at most 19 of its 20 pixels.
  for (int g = 0; g < 7; ++g) add(Use::HitGaugeBar, g, {108, 48 + 4 * g, 128, 52 + 4 * g});
  add(Use::HitGaugeLine, 0, {108, 76, 128, 77});
  for (int f = 0; f < 2; ++f) add(Use::DoubleMarker, f, {48 * f, 72, 48 * f + 48, 80});
  for (int d = 0; d < 10; ++d) add(Use::GaugeDigit, d, {88 + 4 * d, 88, 92 + 4 * d, 93});
  return t;
}

}  // namespace

// The local static is built during the first call and lives until the program ends, so references
// into the table, such as those RegionRect returns, may be kept.
const std::vector<Region>& SheetLayout() {
  static const std::vector<Region> table = BuildLayout();
  return table;
}

// The first match wins, so an entry added later with the same use and index would never be
// returned.
const Rect& RegionRect(Use use, int index) {
  for (const Region& r : SheetLayout())
    if (r.use == use && r.index == index) return r.rect;
  throw std::out_of_range(std::string("no sheet region ") + UseName(use) + " " +
                          std::to_string(index));
}

// Gives lines such as "block face 7 (176, 8)-(192, 16)".
static std::string Describe(const Region& r) {
  const Rect& q = r.rect;
  return std::string(UseName(r.use)) + " " + std::to_string(r.index) + " (" +
         std::to_string(q.left) + ", " + std::to_string(q.top) + ")-(" + std::to_string(q.right) +
         ", " + std::to_string(q.bottom) + ")";
}

// An empty result means that no problem was found. Nothing is thrown for a bad layout.
std::vector<std::string> CheckLayout(const std::vector<Region>& regions) {
  std::vector<std::string> problems;
  const Rect sheet{0, 0, kSheetWidth, kSheetHeight};
  for (const Region& r : regions) {
    if (r.rect.Empty())
      problems.push_back(Describe(r) + " is empty");
    else if (!sheet.Contains(r.rect))
      problems.push_back(Describe(r) + " leaves the sheet");
  }
  // Starting j after i compares each pair once and never a region with itself.
  for (size_t i = 0; i < regions.size(); ++i)
    for (size_t j = i + 1; j < regions.size(); ++j) {
      const Region& a = regions[i];
      const Region& b = regions[j];
      if (!a.rect.Overlaps(b.rect)) continue;
      // The flag counts only on the inner region and only within one use. A flagged region that
      // sticks out of its host is still reported, because containment is asked for and not just
      // overlap.
      const bool aInB = a.reusesPixels && a.use == b.use && b.rect.Contains(a.rect);
      const bool bInA = b.reusesPixels && a.use == b.use && a.rect.Contains(b.rect);
      if (aInB || bInA) continue;
      problems.push_back(Describe(a) + " overlaps " + Describe(b));
    }
  return problems;
}

}  // namespace pelmora::sheet
