// Painting a stage in the theme editor, as input events from the window: the buttons, drags,
// the keys that choose kinds and change stages, undo and redo, and the keyboard alone. Each
// case ends with the stage the editor holds and the stage bytes of the theme file it saves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/theme_document.h"
#include "editor_rig.h"
#include "flow/themes.h"
#include "shell/controls.h"

namespace pelmora::testing {
namespace {

using platform::MouseButton;

constexpr uint16_t kKeyDelete = 46, kKeyHome = 36, kKeyEnd = 35, kKeyInsert = 45;
constexpr uint16_t kKeyPageDown = 34;

// One input event, then a frame. Cells are given by column and row of the field.
struct Step {
  enum Kind { Down, Up, Tap, Move, Key, KeyDown, KeyUp } kind;
  int32_t x = 0, y = 0;  // Down, Tap, Move: the cell; Key*: x is the key
  MouseButton button = MouseButton::Left;
};
Step LDown(int32_t x, int32_t y) {
  return {Step::Down, x, y, MouseButton::Left};
}
Step RDown(int32_t x, int32_t y) {
  return {Step::Down, x, y, MouseButton::Right};
}
Step LUp() {
  return {Step::Up, 0, 0, MouseButton::Left};
}
Step RUp() {
  return {Step::Up, 0, 0, MouseButton::Right};
}
Step Tap(int32_t x, int32_t y) {
  return {Step::Tap, x, y};
}
Step To(int32_t x, int32_t y) {
  return {Step::Move, x, y};
}
Step K(uint16_t key) {
  return {Step::Key, key};
}
Step KDown(uint16_t key) {
  return {Step::KeyDown, key};
}
Step KUp(uint16_t key) {
  return {Step::KeyUp, key};
}

struct PaintCase {
  const char* name;
  std::vector<Step> steps;
  // The current stage's rows as the theme text writes them: rows given by number, the rest
  // empty.
  std::vector<std::pair<int32_t, std::string>> rows;
  int32_t stage = 0;
  int32_t stages = 1;
};

std::ostream& operator<<(std::ostream& out, const PaintCase& c) {
  return out << c.name;
}

const std::vector<PaintCase> kCases = {
    {"AClickPaintsTheChosenKind", {LDown(2, 1), LUp()}, {{1, "..a........."}}},
    {"ATapBetweenFramesPaintsToo", {Tap(11, 15)}, {{15, "...........a"}}},
    {"ARightClickClears", {LDown(3, 0), LUp(), RDown(3, 0), RUp()}, {}},
    {"ADragPaintsEveryCellItPasses",
     {LDown(0, 0), To(3, 0), To(3, 2), LUp()},
     {{0, "aaaa........"}, {1, "...a........"}, {2, "...a........"}}},
    {"AQuickDragPaintsTheLineBetweenTwoFrames",
     {LDown(0, 0), To(4, 2), LUp()},
     {{0, "a..........."}, {1, ".aa........."}, {2, "...aa......."}}},
    {"ARightDragClearsALine",
     {LDown(0, 0), To(5, 0), LUp(), RDown(1, 0), To(4, 0), RUp()},
     {{0, "a....a......"}}},
    // Down at (20, 18) is a pixel cell below the field, not a cell of it.
    {"APressOffTheFieldPaintsNothingWhenDraggedOnIt",
     {{Step::Down, 20, 18}, To(2, 2), To(3, 2), LUp()},
     {}},
    {"TheDigitsAndDeleteChooseTheKind",
     {K('4'), LDown(0, 0), LUp(), K('0'), LDown(1, 0), LUp(), K('8'), LDown(2, 0), LUp(), K('9'),
      LDown(3, 0), LUp(), K(kKeyDelete), LDown(0, 0), LUp()},
     {{0, ".#@*........"}}},
    {"UndoTakesBackAWholeStroke", {LDown(0, 0), To(3, 0), LUp(), K('Z')}, {}},
    {"RedoBringsItBack", {LDown(0, 0), To(3, 0), LUp(), K('Z'), K('Y')}, {{0, "aaaa........"}}},
    {"UndoStepsBackStrokeByStroke",
     {LDown(0, 0), LUp(), LDown(1, 0), LUp(), RDown(0, 0), RUp(), K('Z'), K('Z')},
     {{0, "a..........."}}},
    {"AChangeAfterUndoLeavesNothingToRedo",
     {LDown(0, 0), LUp(), K('Z'), LDown(2, 0), LUp(), K('Y')},
     {{0, "..a........."}}},
    {"ClearEmptiesTheStage", {LDown(0, 0), To(0, 5), LUp(), K('X')}, {}},
    {"UndoBringsAClearedStageBack", {LDown(0, 0), LUp(), K('X'), K('Z')}, {{0, "a..........."}}},
    {"HomeMovesTheRowsUpAndTheTopRowComesInAtTheBottom",
     {LDown(0, 0), LUp(), LDown(1, 1), LUp(), K(kKeyHome)},
     {{0, ".a.........."}, {15, "a..........."}}},
    {"EndMovesTheRowsDown", {LDown(0, 15), LUp(), K(kKeyEnd), K(kKeyEnd)}, {{1, "a..........."}}},
    {"AStageCopiedIntoANewOne",
     {LDown(0, 0), To(2, 0), LUp(), K('C'), K(kKeyInsert), K('V')},
     {{0, "aaa........."}},
     1,
     2},
    {"PaintingGoesToTheStageShown", {K(kKeyInsert), LDown(5, 5), LUp(), K(kKeyPageDown)}, {}, 0, 2},
    {"TheKeyboardAloneWalksCellByCellAndPaintsWhileSpaceIsHeld",
     {K(kKeyRight), K('2'), KDown(kKeySpace), K(kKeyRight), K(kKeyDown), KUp(kKeySpace),
      K(kKeyRight), K(kKeyRight), KDown(kKeySpace), KUp(kKeySpace), K(kKeyLeft), K(kKeyLeft),
      KDown(kKeyTab), KUp(kKeyTab)},
     {{0, "bb.........."}, {1, "...b........"}}},
};

class EditorPaintTest : public EditorRig, public ::testing::WithParamInterface<PaintCase> {
 protected:
  void Run(const Step& s) {
    switch (s.kind) {
      case Step::Down:
        // Cells of the field, or any pixel for a step given in pixels (x beyond the field).
        if (s.x < edit::kColumns)
          Press(s.button, CellX(s.x), CellY(s.y));
        else
          Press(s.button, 8 * s.x, 8 * s.y);
        break;
      case Step::Up:
        Release(s.button);
        break;
      case Step::Tap:
        system_->PushMouseMove(CellX(s.x), CellY(s.y));
        system_->PushMouseDown(MouseButton::Left, CellX(s.x), CellY(s.y));
        system_->PushMouseUp(MouseButton::Left, CellX(s.x), CellY(s.y));
        Tick();
        Tick();
        break;
      case Step::Move:
        MoveTo(CellX(s.x), CellY(s.y));
        break;
      case Step::Key:
        system_->PushKey(static_cast<uint16_t>(s.x));
        system_->PushKeyUp(static_cast<uint16_t>(s.x));
        Tick();
        break;
      case Step::KeyDown:
        system_->PushKeyDown(static_cast<uint16_t>(s.x));
        Tick();
        break;
      case Step::KeyUp:
        system_->PushKeyUp(static_cast<uint16_t>(s.x));
        Tick();
        break;
    }
  }
};

TEST_P(EditorPaintTest, TheStageAfterTheEvents) {
  const PaintCase& c = GetParam();
  FlowForm& form = StartEditor("fresh");
  for (const Step& s : c.steps) Run(s);

  std::vector<std::string> want = Rows({});
  for (const auto& [row, text] : c.rows) want[static_cast<size_t>(row)] = text;
  EXPECT_EQ(form.Editor.Stage(), c.stage);
  EXPECT_EQ(form.Editor.Document().StageCount(), c.stages);
  EXPECT_EQ(StageRows(form), want);

  // Saved, the theme file holds the same bytes.
  Key('S');
  StageSetRecord saved;
  ASSERT_NO_THROW(LoadStageSet(AppDir(), "fresh", saved));
  EXPECT_EQ(saved.LastStage(), c.stages - 1);
  const std::vector<uint8_t> layout =
      edit::StageLayout(form.Editor.Document().Get().stages[static_cast<size_t>(c.stage)]);
  EXPECT_EQ(std::vector<uint8_t>(saved.Stages(c.stage), saved.Stages(c.stage) + 192), layout);
  EXPECT_FALSE(form.Editor.Document().Modified());
}

INSTANTIATE_TEST_SUITE_P(Events, EditorPaintTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelmora::testing
