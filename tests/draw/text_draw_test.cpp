// Placement of texts, times and numbers in the cell grid, and number enlargement.
#include <gtest/gtest.h>

#include <cmath>

#include "draw/draw_kit.h"
#include "tests/draw/draw_rig.h"

namespace pelmora::draw {
namespace {

using testing::DrawRig;
using testing::kBackground;
using testing::kDigitInk;
using testing::kFontInk;

// Cell (2, 3) covers pixels (16, 24)-(24, 32) with exclusive ends. Opposite corners of each letter
// are probed, then one pixel beyond the outer edges.
TEST(DrawText, LettersGoToTheirCellsAsKeyedCopies) {
  DrawRig rig;
  DrawText(rig.kit, "AB", 2, 3, 255);
  const uint32_t a = kFontInk + 'A', b = kFontInk + 'B';
  EXPECT_EQ(rig.work.GetPixel(16, 24), a);
  EXPECT_EQ(rig.work.GetPixel(23, 31), a);
  EXPECT_EQ(rig.work.GetPixel(17, 25), kBackground);  // the key pixel lets the screen through
  EXPECT_EQ(rig.work.GetPixel(24, 24), b);
  EXPECT_EQ(rig.work.GetPixel(31, 31), b);
  EXPECT_EQ(rig.work.GetPixel(15, 24), kBackground);
  EXPECT_EQ(rig.work.GetPixel(32, 24), kBackground);
  EXPECT_EQ(rig.work.GetPixel(16, 23), kBackground);
  EXPECT_EQ(rig.work.GetPixel(16, 32), kBackground);
}

TEST(DrawText, BytesOutsideTheFontKeepTheirCellEmpty) {
  DrawRig rig;
  // The literal is split because a hex escape takes all hex digits that follow: in one piece,
  // \x9Fb would be read as a single escape.
  DrawText(rig.kit,
           "a\x82\x9F"
           "b\x1F~\x7F",
           0, 0, 255);
  DrawText(rig.kit, "", 0, 1, 255);
  DrawTextRight(rig.kit, "x\xFFy", 10, 2, 255);
  // The bytes 0x82, 0x9F and 0x1F have no font cell but still take up a column each, so b lands in
  // column 3. 0x7F is the last font cell, 32 + 95.
  EXPECT_EQ(rig.ScreenText(0, 0, 8), "a..b.~\x7F.");
  EXPECT_EQ(rig.ScreenText(1, 0, 8), "........");
  // The byte without a cell counts towards the length too: x goes to column 7 and y to column 9,
  // ending before column 10.
  EXPECT_EQ(rig.ScreenText(2, 6, 11), ".x.y.");
}

// The given column is an exclusive end: three characters before column 10 take columns 7 to 9.
TEST(DrawText, RightAlignedEndsBeforeTheColumn) {
  DrawRig rig;
  DrawTextRight(rig.kit, "123", 10, 4, 255);
  EXPECT_EQ(rig.ScreenText(4, 5, 11), "..123.");
}

// The screen has 40 columns. A and B fall on columns -2 and -1, and G and H on 40 and 41, so just
// the other letters show.
TEST(DrawText, CellsOffTheScreenAreClipped) {
  DrawRig rig;
  DrawText(rig.kit, "ABCD", -2, 0, 255);
  DrawTextRight(rig.kit, "EFGH", 42, 29, 255);
  // Neither position fits in 32 bits once multiplied by 8; the call must get through and leave the
  // rows read below as they are.
  DrawText(rig.kit, "Z", INT32_MAX, INT32_MIN, 255);
  EXPECT_EQ(rig.ScreenText(0, 0, 3), "CD.");
  EXPECT_EQ(rig.ScreenText(29, 37, 40), ".EF");
}

TEST(DrawTime, MinutesSecondsMilliseconds) {
  // Minutes have no leading zeros, seconds have two digits and milliseconds three. 83456 is 60000
  // + 23456, so 1'23"456. The largest uint32_t is 71582 * 60000 + 47295 and needs one column more
  // than the others.
  const struct {
    uint32_t ms;
    const char* want;  // columns 13..23 of a time ending before column 24
  } cases[] = {
      {83456, "...1'23\"456"},        {0, "...0'00\"000"},     {59999, "...0'59\"999"},
      {600000, "..10'00\"000"},       {60000, "...1'00\"000"}, {999, "...0'00\"999"},
      {4294967295u, "71582'47\"295"},
  };
  for (const auto& c : cases) {
    DrawRig rig;
    DrawTime(rig.kit, 24, 2, c.ms);
    // The start follows from the length of the expected text, since the longest time begins at
    // column 12.
    const int32_t first = 24 - static_cast<int32_t>(std::string(c.want).size());
    EXPECT_EQ(rig.ScreenText(2, first, 24), c.want) << c.ms;
    EXPECT_EQ(rig.ScreenText(2, 24, 25), ".") << c.ms;
  }
}

// The box around the pixels holding the value v.
video::Rect BoundsOf(display::TVexaGenSurface& s, uint32_t v) {
  // Starts inside out so the first match sets all four edges. If v is nowhere, right stays
  // INT32_MIN, which the tests use to show that nothing was drawn.
  video::Rect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (int32_t y = 0; y < s.Height(); ++y) {
    for (int32_t x = 0; x < s.Width(); ++x) {
      if (s.GetPixel(x, y) != v) continue;
      // The + 1 makes right and bottom exclusive, as in the sprite rectangles.
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
             std::max(box.bottom, y + 1)};
    }
  }
  return box;
}

bool SameRect(const video::Rect& a, const video::Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A big digit is one column wide and two rows high: 907 before column 10 puts the 9 at x 56, the 0
// at 64 and the 7 at 72. The single 0 before column 20 is at x 152, in normal size although its
// scale is below 1.
TEST(DrawNumber, DigitsEndBeforeTheColumn) {
  DrawRig rig;
  DrawNumber(rig.kit, 907, 10, 5, 1.0f);
  DrawNumber(rig.kit, 0, 20, 5, 0.5f);
  DrawNumber(rig.kit, -3, 30, 5, 1.0f);  // not drawn
  EXPECT_TRUE(SameRect(BoundsOf(rig.work, kDigitInk + 9), {56, 40, 64, 56}));
  EXPECT_TRUE(SameRect(BoundsOf(rig.work, kDigitInk + 0), {64, 40, 160, 56}));  // both zeros
  EXPECT_TRUE(SameRect(BoundsOf(rig.work, kDigitInk + 7), {72, 40, 80, 56}));
  EXPECT_EQ(rig.work.GetPixel(57, 41), kBackground);  // keyed copy
  EXPECT_EQ(rig.work.GetPixel(152, 40), kDigitInk + 0u);
  EXPECT_EQ(rig.work.GetPixel(159, 55), kDigitInk + 0u);
  EXPECT_EQ(rig.work.GetPixel(151, 40), kBackground);
  EXPECT_EQ(rig.work.GetPixel(160, 40), kBackground);
  EXPECT_EQ(BoundsOf(rig.work, kDigitInk + 3).right, INT32_MIN);
}

// Each digit grows about its own centre by the rounded (halves to even) (Scale - 1) * 4
// columns and (Scale - 1) * 8 rows on every side.
TEST(DrawNumber, EnlargementAboutTheDigitCentre) {
  // Halves go to the even number: 1.375 gives 0.375 * 4 = 1.5, so 2 columns, and 0.375 * 8 = 3
  // rows; 1.125 gives 0.5, so 0 columns, and 1 row.
  const struct {
    float scale;
    int32_t dx, dy;
  } cases[] = {{1.5f, 2, 4},   {2.0f, 4, 8},    {1.125f, 0, 1},
               {1.375f, 2, 3}, {1.0625f, 0, 0}, {10.0f, 36, 72}};
  for (const auto& c : cases) {
    DrawRig rig;
    DrawNumber(rig.kit, 5, 11, 10, c.scale);  // cell at (80, 80)
    EXPECT_TRUE(
        SameRect(BoundsOf(rig.work, kDigitInk + 5), {80 - c.dx, 80 - c.dy, 88 + c.dx, 96 + c.dy}))
        << c.scale;
  }
}

// The digits are drawn from left to right, so where the two overlap, in x 76 to 83, the 2 hides
// the 1.
TEST(DrawNumber, EnlargedDigitsLieOverTheOneBefore) {
  DrawRig rig;
  DrawNumber(rig.kit, 12, 11, 10, 2.0f);  // the 1 covers x 68..83, the 2 x 76..91
  EXPECT_EQ(rig.work.GetPixel(67, 90), kBackground);
  EXPECT_EQ(rig.work.GetPixel(75, 90), kDigitInk + 1u);
  EXPECT_EQ(rig.work.GetPixel(77, 90), kDigitInk + 2u);
  EXPECT_EQ(rig.work.GetPixel(91, 90), kDigitInk + 2u);
  EXPECT_EQ(rig.work.GetPixel(92, 90), kBackground);
  EXPECT_EQ(rig.work.GetPixel(75, 71), kBackground);
  EXPECT_EQ(rig.work.GetPixel(75, 72), kDigitInk + 1u);
  EXPECT_EQ(rig.work.GetPixel(75, 103), kDigitInk + 1u);
  EXPECT_EQ(rig.work.GetPixel(75, 104), kBackground);
}

// A NaN compares false with everything, so it counts neither as enlarged nor as normal size. The
// last two calls have no picture to check; they must merely return.
TEST(DrawNumber, OddScales) {
  DrawRig rig;
  DrawNumber(rig.kit, 8, 11, 10, std::nanf(""));  // neither size: nothing
  EXPECT_EQ(BoundsOf(rig.work, kDigitInk + 8).right, INT32_MIN);
  DrawNumber(rig.kit, 8, 11, 10, 1e30f);  // no overflow on the way to the display layer
  DrawNumber(rig.kit, 8, INT32_MAX, INT32_MIN, 3.0f);
}

}  // namespace
}  // namespace pelmora::draw
