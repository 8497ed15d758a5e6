/*
 * Changes a theme in memory and keeps whole-theme snapshots for undo. A change goes through Edit,
 * which copies the theme, runs the change and gives the copy to Keep; Keep stores it if the theme
 * now differs. During a stroke Edit applies changes directly, and EndStroke gives Keep the one
 * copy BeginStroke took. Undo and Redo share Replay, which moves a step between the two stacks.
 */
#include "edit/theme_document.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "game/stage_layout.h"

namespace pelmora::edit {

Theme NewTheme(const std::string& title, const std::string& author) {
  Theme theme;
  theme.title = title;
  theme.author = author;
  theme.stages.resize(1);
  return theme;
}

bool SameTheme(const Theme& a, const Theme& b) {
  if (a.title != b.title || a.author != b.author || a.stages.size() != b.stages.size())
    return false;
  for (size_t s = 0; s < a.stages.size(); ++s)
    if (a.stages[s].cells != b.stages[s].cells) return false;
  return true;
}

std::vector<uint8_t> StageLayout(const Stage& stage) {
  std::vector<uint8_t> layout(kStageLayoutBytes, 0);
  for (int32_t y = 0; y < kRows; ++y)
    for (int32_t x = 0; x < kColumns; ++x) layout[StageCellOffset(x, y)] = stage.cells[y][x];
  return layout;
}

ThemeDocument::ThemeDocument() : ThemeDocument(NewTheme("", "")) {}

// At least one stage must exist, as Replay clamps to StageCount() - 1. saved_ is copied after the
// adjustments, so a document just opened does not count as modified.
ThemeDocument::ThemeDocument(Theme theme) : theme_(std::move(theme)) {
  if (theme_.stages.empty()) theme_.stages.resize(1);
  if (theme_.stages.size() > static_cast<size_t>(kMaxStages)) theme_.stages.resize(kMaxStages);
  for (Stage& stage : theme_.stages) stage.name.clear();
  saved_ = theme_;
}

bool ThemeDocument::ValidCell(int32_t stage, int32_t x, int32_t y) const {
  return stage >= 0 && stage < StageCount() && x >= 0 && x < kColumns && y >= 0 && y < kRows;
}

uint8_t ThemeDocument::Cell(int32_t stage, int32_t x, int32_t y) const {
  // Reading outside the theme gives an empty cell, so BlockCount and OddCells both return 0 for a
  // stage that does not exist.
  if (!ValidCell(stage, x, y)) return kEmptyCell;
  return theme_.stages[static_cast<size_t>(stage)].cells[y][x];
}

int32_t ThemeDocument::BlockCount(int32_t stage) const {
  int32_t n = 0;
  for (int32_t y = 0; y < kRows; ++y)
    for (int32_t x = 0; x < kColumns; ++x) {
      const uint8_t cell = Cell(stage, x, y);
      // IsBlockKind also accepts 0, hence the separate test for empty: 0 adds nothing, 10 adds
      // one, 11 adds nothing.
      n += cell != kEmptyCell && IsBlockKind(cell);
    }
  return n;
}

int32_t ThemeDocument::OddCells(int32_t stage) const {
  int32_t n = 0;
  for (int32_t y = 0; y < kRows; ++y)
    for (int32_t x = 0; x < kColumns; ++x) n += !IsBlockKind(Cell(stage, x, y));
  return n;
}

void ThemeDocument::Keep(Theme before, int32_t stage) {
  // Leaving here keeps the redo steps too, so a change without effect does not cost the user what
  // could be redone.
  if (SameTheme(before, theme_)) return;
  undo_.push_back(Step{std::move(before), stage});
  if (undo_.size() > kUndoSteps) undo_.erase(undo_.begin());
  // The redo snapshots continue from a state this new change has replaced.
  redo_.clear();
}

template <typename Change>
void ThemeDocument::Edit(int32_t stage, Change change) {
  // BeginStroke already holds the snapshot. The stage passed here is ignored, and the step will
  // carry strokeStage_.
  if (inStroke_) {
    change();
    return;
  }
  Theme before = theme_;
  change();
  Keep(std::move(before), stage);
}

void ThemeDocument::BeginStroke(int32_t stage) {
  // A stroke still open becomes a step of its own before the new snapshot overwrites
  // strokeBefore_.
  if (inStroke_) EndStroke();
  inStroke_ = true;
  strokeBefore_ = theme_;
  strokeStage_ = stage;
}

void ThemeDocument::EndStroke() {
  if (!inStroke_) return;
  inStroke_ = false;
  Keep(std::move(strokeBefore_), strokeStage_);
  strokeBefore_ = Theme{};
}

void ThemeDocument::Paint(int32_t stage, int32_t x, int32_t y, uint8_t cell) {
  if (!ValidCell(stage, x, y)) return;
  Edit(stage, [&] { theme_.stages[static_cast<size_t>(stage)].cells[y][x] = cell; });
}

// Cells outside the stage are skipped but the walk goes on, so a line may leave the grid and come
// back. From (0, 0) to (3, 1), err starts at 2 and the cells are (0, 0), (1, 0), (2, 1), (3, 1).
void ThemeDocument::PaintLine(int32_t stage, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                              uint8_t cell) {
  Edit(stage, [&] {
    // Bresenham's walk: every cell the line passes, one step at a time in the longer direction.
    const int32_t dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int32_t err = dx + dy;
    for (int32_t x = x0, y = y0;;) {
      if (ValidCell(stage, x, y)) theme_.stages[static_cast<size_t>(stage)].cells[y][x] = cell;
      if (x == x1 && y == y1) break;
      const int32_t e2 = 2 * err;
      if (e2 >= dy) err += dy, x += sx;
      if (e2 <= dx) err += dx, y += sy;
    }
  });
}

void ThemeDocument::ClearStage(int32_t stage) {
  if (stage < 0 || stage >= StageCount()) return;
  Edit(stage, [&] { theme_.stages[static_cast<size_t>(stage)].cells = {}; });
}

void ThemeDocument::ShiftRows(int32_t stage, int32_t by) {
  if (stage < 0 || stage >= StageCount()) return;
  Edit(stage, [&] {
    auto& cells = theme_.stages[static_cast<size_t>(stage)].cells;
    // Brings any shift into 0..15: -1 becomes 15, which is one row up.
    const int32_t n = ((by % kRows) + kRows) % kRows;
    // Rotating through reverse iterators moves rows down: with n = 1, row 14 lands on row 15 and
    // row 15 wraps to row 0.
    std::rotate(cells.rbegin(), cells.rbegin() + n, cells.rend());
  });
}

void ThemeDocument::PasteStage(int32_t stage, const Stage& from) {
  if (stage < 0 || stage >= StageCount()) return;
  Edit(stage, [&] { theme_.stages[static_cast<size_t>(stage)].cells = from.cells; });
}

int32_t ThemeDocument::InsertStage(int32_t after) {
  if (StageCount() >= kMaxStages) return -1;
  // An `after` of -1 inserts in front, and one past the end appends.
  const int32_t at = std::clamp(after + 1, 0, StageCount());
  Edit(at, [&] { theme_.stages.insert(theme_.stages.begin() + at, Stage{}); });
  return at;
}

bool ThemeDocument::RemoveStage(int32_t stage) {
  if (StageCount() <= 1 || stage < 0 || stage >= StageCount()) return false;
  Edit(stage, [&] { theme_.stages.erase(theme_.stages.begin() + stage); });
  return true;
}

void ThemeDocument::SetTitle(const std::string& title) {
  // Stage -1 tells Replay to leave the caller's stage where it is, apart from clamping.
  Edit(-1, [&] { theme_.title = title; });
}

void ThemeDocument::SetAuthor(const std::string& author) {
  Edit(-1, [&] { theme_.author = author; });
}

bool ThemeDocument::Undo(int32_t& stage) {
  return Replay(undo_, redo_, stage);
}

bool ThemeDocument::Redo(int32_t& stage) {
  return Replay(redo_, undo_, stage);
}

bool ThemeDocument::Replay(std::vector<Step>& from, std::vector<Step>& to, int32_t& stage) {
  // An open stroke is finished first. Undo then takes back what it painted so far, while Redo
  // finds nothing if the stroke changed the theme, as Keep has cleared redo_.
  if (inStroke_) EndStroke();
  if (from.empty()) return false;
  Step step = std::move(from.back());
  from.pop_back();
  to.push_back(Step{theme_, step.stage});
  theme_ = std::move(step.theme);
  if (step.stage >= 0) stage = step.stage;
  // The recorded stage may be gone in the restored theme: redoing the removal of stage 2 out of
  // three leaves two, so 2 becomes 1.
  stage = std::clamp(stage, 0, StageCount() - 1);
  return true;
}

}  // namespace pelmora::edit
