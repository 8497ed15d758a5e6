// A theme being edited: its title, its author and its 1 to 16 stages of 12 by 16 cells, with
// undo and redo of every change. A cell holds the byte the theme file holds: 0 empty, 1..10 the
// block kinds, and whatever else a theme brought along (the game lays such a cell out as empty;
// it stays as it is until it is painted over).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "flow/theme_record.h"

namespace pelmora::edit {

using themes::Stage;
using themes::Theme;

constexpr int32_t kColumns = themes::kColumns;  // 12
constexpr int32_t kRows = themes::kRows;        // 16
constexpr int32_t kMaxStages = themes::kMaxStages;
constexpr uint8_t kEmptyCell = 0;
constexpr uint8_t kLastKind = themes::kMaxBlockKind;  // 10
// Changes kept for undo; the oldest go first.
constexpr size_t kUndoSteps = 1000;

// A cell the game plays as it is: empty or one of the ten kinds.
constexpr bool IsBlockKind(uint8_t cell) {
  return cell <= kLastKind;
}

// The theme a new one starts from: one empty stage.
Theme NewTheme(const std::string& title, const std::string& author);

// Same title, author and cells (stage names, which the record does not keep, do not count).
bool SameTheme(const Theme& a, const Theme& b);

// The stage's 192 bytes as a theme file lays them out, column by column.
std::vector<uint8_t> StageLayout(const Stage& stage);

class ThemeDocument {
 public:
  ThemeDocument();  // a new theme
  explicit ThemeDocument(Theme theme);

  const Theme& Get() const { return theme_; }
  int32_t StageCount() const { return static_cast<int32_t>(theme_.stages.size()); }
  // The byte of cell (x, y) of a stage; 0 outside the theme.
  uint8_t Cell(int32_t stage, int32_t x, int32_t y) const;
  // The cells of a stage the game lays out as blocks (kinds 1..10).
  int32_t BlockCount(int32_t stage) const;
  // Cells of the stage holding a byte outside 0..10.
  int32_t OddCells(int32_t stage) const;

  // Between BeginStroke and EndStroke every change is part of one step of undo, made on
  // `stage` (a drag of the pointer painting a line). Outside a stroke each change below is a
  // step of its own; a change that changes nothing is no step.
  void BeginStroke(int32_t stage);
  void EndStroke();
  bool InStroke() const { return inStroke_; }

  void Paint(int32_t stage, int32_t x, int32_t y, uint8_t cell);
  // Every cell on the straight line from (x0, y0) to (x1, y1), both ends included.
  void PaintLine(int32_t stage, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t cell);
  void ClearStage(int32_t stage);
  // The rows move down by `by` (up when negative); those pushed off one edge come in at the
  // other, so nothing is lost.
  void ShiftRows(int32_t stage, int32_t by);
  // The stage's cells replaced by those of `from` (a stage copied before).
  void PasteStage(int32_t stage, const Stage& from);
  // A new empty stage after `after`; its index, or -1 when the theme has 16 stages already.
  int32_t InsertStage(int32_t after);
  // False when it is the theme's only stage.
  bool RemoveStage(int32_t stage);
  void SetTitle(const std::string& title);
  void SetAuthor(const std::string& author);

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  // Takes back the last change (or makes again the last one taken back): false when there was
  // none. `stage` becomes the stage the change was made on, to be shown; a change of the title
  // or the author leaves it.
  bool Undo(int32_t& stage);
  bool Redo(int32_t& stage);

  // The theme differs from what was last saved (or opened).
  bool Modified() const { return !SameTheme(theme_, saved_); }
  void MarkSaved() { saved_ = theme_; }

 private:
  struct Step {
    Theme theme;
    int32_t stage = 0;  // -1: the title or the author
  };
  bool ValidCell(int32_t stage, int32_t x, int32_t y) const;
  // Runs `change` on the theme as one step of undo (or as part of the stroke).
  template <typename Change>
  void Edit(int32_t stage, Change change);
  void Keep(Theme before, int32_t stage);
  // One step taken from `from`, the theme as it is now kept in `to`.
  bool Replay(std::vector<Step>& from, std::vector<Step>& to, int32_t& stage);

  Theme theme_;
  Theme saved_;
  std::vector<Step> undo_;
  std::vector<Step> redo_;
  bool inStroke_ = false;
  Theme strokeBefore_;
  int32_t strokeStage_ = 0;
};

}  // namespace pelmora::edit
