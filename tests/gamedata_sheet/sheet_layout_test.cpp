#include <gtest/gtest.h>

#include "tools/sheet/sheet_layout.h"

namespace pelmora::sheet {
namespace {

TEST(SheetLayout, RegionsStayInsideTheSheetAndNeverShareUnintendedPixels) {
  const std::vector<std::string> problems = CheckLayout(SheetLayout());
  for (const std::string& p : problems) ADD_FAILURE() << p;
}

TEST(SheetLayout, CheckFindsOverlapsAndStrayRectangles) {
  const std::vector<Region> table = {
      {Use::Font, 0, {0, 0, 8, 8}},
      {Use::Pointer, 0, {4, 4, 18, 26}},  // overlaps the glyph
      {Use::FrameSide, 0, {100, 0, 108, 128}},
      {Use::FrameSide, 1, {100, 0, 108, 96}, true},     // reuses the wall's top on purpose
      {Use::Shot, 0, {100, 120, 102, 128}},             // lies on the wall
      {Use::FrameSide, 2, {104, 100, 112, 140}, true},  // claims reuse but sticks out
      {Use::TitleLogo, 0, {300, 200, 330, 240}},        // runs off the right edge
      {Use::HitLabel, 0, {10, 10, 10, 18}},             // empty
  };
  const std::vector<std::string> expected = {
      "title logo 0 (300, 200)-(330, 240) leaves the sheet",
      "hit label 0 (10, 10)-(10, 18) is empty",
      "font 0 (0, 0)-(8, 8) overlaps pointer 0 (4, 4)-(18, 26)",
      "frame side 0 (100, 0)-(108, 128) overlaps shot 0 (100, 120)-(102, 128)",
      "frame side 0 (100, 0)-(108, 128) overlaps frame side 2 (104, 100)-(112, 140)",
  };
  EXPECT_EQ(CheckLayout(table), expected);
}

}  // namespace
}  // namespace pelmora::sheet
