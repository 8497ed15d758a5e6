// The theme being edited: stages added and removed within 1..16, rows shifted round, undo and
// redo that show the stage they changed, and what counts as a change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/theme_document.h"
#include "flow/theme_text.h"

namespace pelmora::edit {
namespace {

// The rows of a stage as the theme text writes them.
std::vector<std::string> Rows(const ThemeDocument& doc, int32_t stage) {
  std::vector<std::string> rows;
  for (int32_t y = 0; y < kRows; ++y) {
    std::string row;
    for (int32_t x = 0; x < kColumns; ++x) row += themes::CellChar(doc.Cell(stage, x, y));
    rows.push_back(row);
  }
  return rows;
}

TEST(ThemeDocument, ShiftingRowsGoesRoundTheStage) {
  const struct {
    int32_t by;
    int32_t rowOf0, rowOf15;  // where rows 0 and 15 end up
  } cases[] = {{1, 1, 0}, {-1, 15, 14}, {16, 0, 15}, {-17, 15, 14}, {33, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.by);
    ThemeDocument doc;
    doc.Paint(0, 0, 0, 1);
    doc.Paint(0, 11, 15, 2);
    doc.ShiftRows(0, c.by);
    EXPECT_EQ(doc.Cell(0, 0, c.rowOf0), 1);
    EXPECT_EQ(doc.Cell(0, 11, c.rowOf15), 2);
    EXPECT_EQ(doc.BlockCount(0), 2);
  }
}

TEST(ThemeDocument, AThemeHasOneToSixteenStages) {
  ThemeDocument doc;
  EXPECT_FALSE(doc.RemoveStage(0));
  doc.Paint(0, 0, 0, 1);
  for (int32_t n = 2; n <= kMaxStages; ++n) EXPECT_EQ(doc.InsertStage(0), 1);
  EXPECT_EQ(doc.StageCount(), 16);
  EXPECT_EQ(doc.InsertStage(15), -1);
  EXPECT_EQ(doc.Cell(0, 0, 0), 1);  // new stages come after the one given
  EXPECT_TRUE(doc.RemoveStage(0));
  EXPECT_EQ(doc.StageCount(), 15);
  EXPECT_EQ(doc.BlockCount(0), 0);
}

// Undo shows the stage a change was made on; a change of the title leaves the stage shown.
TEST(ThemeDocument, UndoAndRedoShowTheStageTheyChange) {
  ThemeDocument doc;
  doc.InsertStage(0);
  doc.InsertStage(1);
  doc.Paint(2, 3, 3, 5);
  doc.SetTitle("Third");
  doc.RemoveStage(1);

  int32_t stage = 0;
  ASSERT_TRUE(doc.Undo(stage));  // the removal
  EXPECT_EQ(doc.StageCount(), 3);
  EXPECT_EQ(stage, 1);
  stage = 0;
  ASSERT_TRUE(doc.Undo(stage));  // the title
  EXPECT_EQ(stage, 0);
  EXPECT_EQ(doc.Get().title, "");
  ASSERT_TRUE(doc.Undo(stage));  // the paint
  EXPECT_EQ(stage, 2);
  EXPECT_EQ(doc.Cell(2, 3, 3), 0);
  ASSERT_TRUE(doc.Redo(stage));
  EXPECT_EQ(doc.Cell(2, 3, 3), 5);
  // Undoing the stages added: the stage shown stays within the theme.
  ASSERT_TRUE(doc.Undo(stage));
  ASSERT_TRUE(doc.Undo(stage));
  ASSERT_TRUE(doc.Undo(stage));
  EXPECT_EQ(doc.StageCount(), 1);
  EXPECT_EQ(stage, 0);
  EXPECT_FALSE(doc.Undo(stage));
}

// What changes nothing is no step of undo, and the theme is changed only while it differs from
// what was saved.
TEST(ThemeDocument, OnlyRealChangesCount) {
  ThemeDocument doc(NewTheme("Mine", "Me"));
  doc.Paint(0, 2, 2, 0);  // already empty
  doc.ClearStage(0);
  doc.ShiftRows(0, 1);
  doc.SetTitle("Mine");
  doc.BeginStroke(0);
  doc.EndStroke();
  EXPECT_FALSE(doc.CanUndo());
  EXPECT_FALSE(doc.Modified());

  doc.Paint(0, 2, 2, 4);
  EXPECT_TRUE(doc.Modified());
  int32_t stage = 0;
  doc.Undo(stage);
  EXPECT_FALSE(doc.Modified());
  doc.Redo(stage);
  doc.MarkSaved();
  EXPECT_FALSE(doc.Modified());
  doc.Undo(stage);
  EXPECT_TRUE(doc.Modified());
}

// A stroke is one step however many cells it paints, and strokes of a long sitting are kept
// back to the last thousand.
TEST(ThemeDocument, AStrokeIsOneStepAndTheOldestStepsGo) {
  ThemeDocument doc;
  doc.BeginStroke(0);
  doc.PaintLine(0, 0, 0, 11, 15, 9);
  doc.PaintLine(0, 11, 0, 0, 15, 8);
  doc.EndStroke();
  EXPECT_EQ(Rows(doc, 0)[0], "*..........@");
  EXPECT_EQ(Rows(doc, 0)[15], "@..........*");
  int32_t stage = 0;
  ASSERT_TRUE(doc.Undo(stage));
  EXPECT_EQ(doc.BlockCount(0), 0);
  EXPECT_FALSE(doc.CanUndo());

  for (size_t i = 0; i < kUndoSteps + 5; ++i)
    doc.Paint(0, static_cast<int32_t>(i % 12), static_cast<int32_t>(i / 12 % 16),
              static_cast<uint8_t>(1 + i % 10));
  size_t steps = 0;
  while (doc.Undo(stage)) ++steps;
  EXPECT_EQ(steps, kUndoSteps);
}

}  // namespace
}  // namespace pelmora::edit
