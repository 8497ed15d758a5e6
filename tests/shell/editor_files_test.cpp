// The theme editor's files and ways out: what it opens (a theme, a new one, a line for one it
// cannot read), where it saves (a theme of the player's own in place, a shipped theme or a link
// as a copy under a new name, cells it cannot show as they were), the names typed in place,
// the question before changes are lost, and the test play that returns to the stage as it was
// with nothing recorded.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editor_rig.h"
#include "flow/themes.h"
#include "game/balls.h"
#include "platform/app/atomic_file.h"
#include "shell/controls.h"

namespace pelmora::testing {
namespace {

namespace fs = std::filesystem;
using platform::MouseButton;

constexpr uint16_t kKeyEscape = 27;

class EditorTest : public EditorRig {
 protected:
  void Paint(int32_t x, int32_t y) {
    Press(MouseButton::Left, CellX(x), CellY(y));
    Release(MouseButton::Left);
  }
  StageSetRecord Saved(const std::string& file) {
    StageSetRecord record;
    EXPECT_NO_THROW(LoadStageSet(AppDir(), file, record));
    return record;
  }
  static uint8_t CellOf(const StageSetRecord& record, int32_t stage, int32_t x, int32_t y) {
    return record.Stages(stage)[StageCellOffset(x, y)];
  }
};

// A shipped theme, or a theme that lies in stage/ as a link, is never written: saving it asks
// for a new name, offers one made from the title, and the copy lands there.
TEST_F(EditorTest, AShippedThemeOrALinkIsSavedAsACopy) {
  struct Case {
    const char* file;
    bool link;
  };
  for (const Case c : {Case{"first_steps", false}, Case{"mine", true}}) {
    SCOPED_TRACE(c.file);
    const fs::path stage = dir_ / "stage" / (std::string(c.file) + ".pth");
    const Bytes record = StageSet("First Steps", "Pelmora Team", 2, {{0, 3, 3, 5}});
    if (c.link) {
      fs::create_directories(dir_ / "kept");
      WriteThemeFile("../kept/" + std::string(c.file), record);
      fs::create_symlink(dir_ / "kept" / (std::string(c.file) + ".pth"), stage);
    } else {
      WriteThemeFile(c.file, record);
    }
    const std::string before = ReadFile(stage);

    // The name offered is the title's, the first free one (first_steps is taken by the shipped
    // theme, or by the one before).
    const std::string copyName = "first_steps_2";
    FlowForm& form = StartEditor(c.file);
    EXPECT_FALSE(form.Editor.Writable());
    Paint(0, 0);
    Key('S');
    ASSERT_EQ(form.Editor.Front(), ThemeEditor::Panel::Typing);
    Key(kKeyEnter);  // the name offered

    EXPECT_EQ(form.Editor.FileName(), copyName);
    EXPECT_EQ(ReadFile(stage), before);
    EXPECT_EQ(c.link, fs::is_symlink(stage));
    const StageSetRecord copy = Saved(copyName);
    EXPECT_EQ(CellOf(copy, 0, 0, 0), 1);
    EXPECT_EQ(CellOf(copy, 0, 3, 3), 5);
    EXPECT_EQ(copy.LastStage(), 1);
    EXPECT_EQ(copy.ThemeName(), "First Steps");

    // The copy is the player's own: the next save writes it in place.
    Paint(1, 0);
    Key('S');
    EXPECT_EQ(form.Editor.Front(), ThemeEditor::Panel::None);
    EXPECT_EQ(CellOf(Saved(copyName), 0, 1, 0), 1);
    EXPECT_EQ(ReadFile(stage), before);

    NewSitting();
    fs::remove(dir_ / "stage" / (copyName + ".pth"));
  }
}

// A name taken by another theme, or a shipped one, is refused with a line; nothing is written.
TEST_F(EditorTest, ANewNameMustBeFree) {
  WriteThemeFile("taken", StageSet("Taken", "Someone", 1));
  const std::string before = FileBytes("taken");
  FlowForm& form = StartEditor("");
  Key('N');
  Paint(0, 0);
  Key('S');
  ASSERT_EQ(form.Editor.Front(), ThemeEditor::Panel::Typing);
  for (int i = 0; i < 20; ++i) Key(kKeyBackspace);
  Type("taken");
  Key(kKeyEnter);
  EXPECT_EQ(form.Editor.Front(), ThemeEditor::Panel::Message);
  EXPECT_NE(form.Editor.MessageText().find("taken"), std::string::npos);
  EXPECT_EQ(FileBytes("taken"), before);
  EXPECT_TRUE(form.Editor.Document().Modified());
  EXPECT_EQ(form.Editor.FileName(), "");
}

// A save that fails (a full disk here) says why, leaves no file and keeps the changes to save
// again.
TEST_F(EditorTest, ASaveThatFailsSaysWhyAndKeepsTheChanges) {
  FlowForm& form = StartEditor("fresh");
  Paint(0, 0);
  platform::InjectAtomicWriteFault(platform::AtomicWriteStep::Write, ENOSPC);
  std::vector<std::string> said = StderrLines([&] { Key('S'); });
  platform::ClearAtomicWriteFault();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("fresh.pth"), std::string::npos) << said[0];
  EXPECT_EQ(form.Editor.Front(), ThemeEditor::Panel::Message);
  EXPECT_NE(form.Editor.MessageText().find(std::strerror(ENOSPC)), std::string::npos);
  EXPECT_TRUE(form.Editor.Document().Modified());
  EXPECT_FALSE(fs::exists(dir_ / "stage" / "fresh.pth"));
  EXPECT_EQ(form.LastPlayed(), seBuzzer);

  Key(kKeyEscape);
  Key('S');
  EXPECT_EQ(CellOf(Saved("fresh"), 0, 0, 0), 1);
  EXPECT_FALSE(form.Editor.Document().Modified());
}

// Bytes outside 0..10 are laid out by the game as empty cells: the editor marks them and
// writes them back as they were, unless they are painted over.
TEST_F(EditorTest, CellsThatAreNoKindAreKeptUnlessPaintedOver) {
  WriteThemeFile("odd",
                 StageSet("Odd", "Someone", 1, {{0, 0, 0, 42}, {0, 1, 0, 200}, {0, 2, 0, 7}}));
  FlowForm& form = StartEditor("odd");
  EXPECT_TRUE(form.Editor.Writable());
  EXPECT_EQ(StageRows(form)[0], "??G.........");
  EXPECT_EQ(form.Editor.Document().BlockCount(0), 1);
  // The mark: the font's '?' where the cell is, which the game leaves empty.
  const video::Rect& mark = form.Kit.Rects.FontRects['?' - 32];
  bool marked = false;
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) {
      const uint32_t ink = form.SpriteSheet()->GetPixel(mark.left + x, mark.top + y);
      if (ink != form.SpriteSheet()->ColorKey())
        marked |= form.WorkScreen()->GetPixel(20 + x, 16 + y) == ink;
    }
  EXPECT_TRUE(marked);

  Paint(1, 0);
  Key('S');
  const StageSetRecord saved = Saved("odd");
  EXPECT_EQ(CellOf(saved, 0, 0, 0), 42);
  EXPECT_EQ(CellOf(saved, 0, 1, 0), 1);
  EXPECT_EQ(CellOf(saved, 0, 2, 0), 7);
}

// A theme that cannot be read, and a name that is no plain file name, open the list with a
// line saying why; nothing is written.
TEST_F(EditorTest, WhatCannotBeOpenedIsALine) {
  WriteTestFile(dir_ / "stage" / "bad.pth", "no archive here");
  fs::create_directory(dir_ / "stage" / "folder.pth");
  struct Case {
    const char* name;
    const char* said;
  };
  for (const Case c : {Case{"bad", "bad.pth"}, Case{"folder", "folder.pth"},
                       Case{"../quick", "not the plain name"}}) {
    SCOPED_TRACE(c.name);
    FlowForm& form = StartEditor(c.name);
    EXPECT_EQ(form.Editor.CurrentView(), ThemeEditor::View::List);
    EXPECT_EQ(form.Editor.Front(), ThemeEditor::Panel::Message);
    EXPECT_NE(form.Editor.MessageText().find(c.said), std::string::npos)
        << form.Editor.MessageText();
    Key(kKeyEscape);
    EXPECT_EQ(form.Editor.Front(), ThemeEditor::Panel::None);
    NewSitting();
  }
  EXPECT_EQ(ReadFile(dir_ / "stage" / "bad.pth"), "no archive here");
  EXPECT_TRUE(fs::is_directory(dir_ / "stage" / "folder.pth"));
}

// A name of no theme yet is a new theme, saved under that name.
TEST_F(EditorTest, ANameOfNoThemeIsANewThemeOfThatName) {
  FlowForm& form = StartEditor("Mine.PTH");
  EXPECT_EQ(form.Editor.CurrentView(), ThemeEditor::View::Edit);
  EXPECT_EQ(form.Editor.FileName(), "Mine");
  EXPECT_EQ(form.Editor.Document().Get().title, "New Theme");
  EXPECT_FALSE(fs::exists(dir_ / "stage" / "Mine.pth"));
  Paint(4, 4);
  Key('S');
  EXPECT_EQ(CellOf(Saved("Mine"), 0, 4, 4), 1);
}

// While the title or the author is typed, the letters only type: no tech is selected, no
// picture taken, no diagnostics shown, no editor key acts. Enter keeps the name as one change.
TEST_F(EditorTest, TypingANameTakesTheKeys) {
  FlowForm& form = StartEditor("fresh");
  const int32_t tech = form.Play.Tech.SelectedTech;
  Press(MouseButton::Left, 80, 154);  // the title
  Release(MouseButton::Left);
  ASSERT_EQ(form.Editor.Front(), ThemeEditor::Panel::Typing);
  for (int i = 0; i < 9; ++i) Key(kKeyBackspace);
  Type("Deep Zone 2 xyzpdq");  // one letter more than fits
  Key(kKeyEnter);
  EXPECT_EQ(form.Editor.Front(), ThemeEditor::Panel::None);
  EXPECT_EQ(form.Editor.Document().Get().title, "Deep Zone 2 xyzpd");
  EXPECT_EQ(form.Play.Tech.SelectedTech, tech);
  EXPECT_FALSE(form.Input.DebugOverlay);
  EXPECT_FALSE(fs::exists(dir_ / "snap0.bmp"));
  EXPECT_EQ(form.Editor.Document().StageCount(), 1);  // no Insert, no stage keys
  EXPECT_EQ(StageRows(form), Rows({}));

  // The author, by the grid alone: the grid starts at '!', so 'A' is its 33rd letter, on its
  // third row (text row 10) in its first column (text column 5).
  Press(MouseButton::Left, 80, 170);  // the author
  Release(MouseButton::Left);
  for (int i = 0; i < 17; ++i) {
    Press(MouseButton::Left, 44, 148);  // "Del"
    Release(MouseButton::Left);
  }
  Press(MouseButton::Left, 8 * 5 + 3, 8 * 10 + 3);  // 'A'
  Release(MouseButton::Left);
  Press(MouseButton::Left, 258, 146);  // "OK"
  Release(MouseButton::Left);
  EXPECT_EQ(form.Editor.Document().Get().author, "A");

  Key('Z');
  EXPECT_EQ(form.Editor.Document().Get().title, "Deep Zone 2 xyzpd");
  EXPECT_NE(form.Editor.Document().Get().author, "A");
  Key('Z');
  EXPECT_EQ(form.Editor.Document().Get().title, "New Theme");
}

// The arrows reach the title and the author from every column of the field, and Enter there
// types.
TEST_F(EditorTest, TheArrowsWalkFromTheFieldToTheNames) {
  FlowForm& form = StartEditor("fresh");
  for (const int32_t x : {0, 5, 11}) {
    SCOPED_TRACE(x);
    MoveTo(CellX(x), CellY(15));
    Key(kKeyDown);
    EXPECT_EQ(form.Input.MousePos.y / 8, 19);  // the title's row
    Key(kKeyDown);
    EXPECT_EQ(form.Input.MousePos.y / 8, 21);  // the author's
  }
  system_->PushKeyDown(kKeyEnter);
  Tick();
  system_->PushKeyUp(kKeyEnter);
  Tick();
  ASSERT_EQ(form.Editor.Front(), ThemeEditor::Panel::Typing);
  Type("x");
  Key(kKeyEnter);
  EXPECT_EQ(form.Editor.Document().Get().author.back(), 'x');
}

// Leaving with changes not saved asks: Cancel stays, Discard goes without writing, Save writes
// first. The window's close button asks the same, and a second close once it asks closes.
TEST_F(EditorTest, LeavingWithChangesAsks) {
  {
    FlowForm& form = StartEditor("fresh");
    Paint(0, 0);
    Key(kKeyEscape);
    ASSERT_EQ(form.Editor.Front(), ThemeEditor::Panel::Ask);
    Key(kKeyEscape);  // Cancel
    EXPECT_EQ(form.Editor.Front(), ThemeEditor::Panel::None);
    EXPECT_EQ(form.Editor.CurrentView(), ThemeEditor::View::Edit);

    system_->PushClose();
    Tick();
    EXPECT_FALSE(app_->Terminated());
    EXPECT_EQ(form.Editor.Front(), ThemeEditor::Panel::Ask);
    Press(MouseButton::Left, 114, 114);  // "Discard"
    Release(MouseButton::Left);
    EXPECT_TRUE(app_->Terminated());
    EXPECT_FALSE(fs::exists(dir_ / "stage" / "fresh.pth"));
  }
  NewSitting();
  {
    FlowForm& form = StartEditor("fresh");
    Paint(0, 0);
    system_->PushClose();
    Tick();
    EXPECT_EQ(form.Editor.Front(), ThemeEditor::Panel::Ask);
    system_->PushClose();  // asked once: the window closes
    app_->ProcessMessages();
    EXPECT_TRUE(app_->Terminated());
  }
  NewSitting();
  {
    FlowForm& form = StartEditor("fresh");
    Paint(2, 0);
    Press(MouseButton::Left, 140, 234);  // "Quit"
    Release(MouseButton::Left);
    ASSERT_EQ(form.Editor.Front(), ThemeEditor::Panel::Ask);
    Press(MouseButton::Left, 50, 114);  // "Save"
    Release(MouseButton::Left);
    EXPECT_TRUE(app_->Terminated());
    EXPECT_EQ(CellOf(Saved("fresh"), 0, 2, 0), 1);
  }
}

// A test play is a stage-select game of the stage being edited: its end, however it comes,
// returns to the editor at once with the stage as it was, and it leaves no replay and no
// records behind.
TEST_F(EditorTest, ATestPlayReturnsToTheStageAsItWas) {
  enum class End { Cleared, Lost, GivenUp };
  for (const End end : {End::Cleared, End::Lost, End::GivenUp}) {
    SCOPED_TRACE(static_cast<int>(end));
    WriteThemeFile("mine", StageSet("Mine", "Me", 1, {{0, 5, 2, 1}, {0, 6, 2, 4}}));
    const std::string file = FileBytes("mine");
    const std::vector<std::string> records = RecordFiles();
    FlowForm& form = StartEditor("mine");
    Paint(0, 0);
    const std::vector<std::string> rows = StageRows(form);

    Key('T');
    EXPECT_TRUE(form.Editor.TestPlaying());
    EXPECT_EQ(form.Frame.ScreenState, ScreenStageStart);
    EXPECT_EQ(form.Flow.GameMode, StageSelect);
    EXPECT_EQ(form.Play.Field.BlocksLeft, 3);
    EXPECT_EQ(form.Play.Tech.TechStock[0], 1);
    Serve(form);
    switch (end) {
      case End::Cleared:
        ClearStage(form);
        break;
      case End::Lost:
        LoseBall(form);
        EXPECT_EQ(form.Frame.ScreenState, ScreenMiss);  // a spare ball: play goes on
        form.Flow.Lives = 0;
        Click(160, 120);
        Serve(form);
        LoseBall(form);
        break;
      case End::GivenUp:
        Escape();
        EXPECT_EQ(form.Frame.ScreenState, ScreenPause);
        Click(100, 114);  // "EndGame"
        break;
    }
    EXPECT_EQ(form.Frame.ScreenState, ScreenEditor);
    EXPECT_FALSE(form.Editor.TestPlaying());
    EXPECT_EQ(form.Flow.GameMode, NoGame);
    EXPECT_EQ(StageRows(form), rows);
    EXPECT_TRUE(form.Editor.Document().Modified());
    // A button held as it ended paints nothing; a recording would have ended by now.
    Frame();
    EXPECT_EQ(StageRows(form), rows);
    EXPECT_EQ(FileBytes("mine"), file);
    EXPECT_EQ(ReplayFiles(), std::vector<std::string>{});
    EXPECT_EQ(RecordFiles(), records);

    NewSitting();
  }
}

// A test play is never recorded, not even of a stage exactly as the game would lay it out from
// the theme it has listed (which a replay could start from), and nothing is said about it.
TEST_F(EditorTest, ATestPlayOfAListedStageIsNotRecordedEither) {
  FlowForm& form = StartEditor("quick");
  std::vector<std::string> said = StderrLines([&] {
    Key('T');
    Serve(form);
    Escape();
    Click(100, 114);  // "EndGame"
    Frame();          // a recording would end here, at the first frame off the stage
  });
  EXPECT_EQ(form.Frame.ScreenState, ScreenEditor);
  EXPECT_EQ(said, std::vector<std::string>{});
  EXPECT_EQ(ReplayFiles(), std::vector<std::string>{});
}

// The list: every theme of stage/ with its title, stages and author, a mark on shipped ones,
// the unreadable ones named; a row opens its theme, "New" a new one.
TEST_F(EditorTest, TheListOpensAThemeOrANewOne) {
  WriteThemeFile("first_steps", StageSet("First Steps", "Pelmora Team", 3));
  WriteTestFile(dir_ / "stage" / "gone.pth", "no archive");
  FlowForm& form = StartEditor("");
  ASSERT_EQ(form.Editor.CurrentView(), ThemeEditor::View::List);
  const std::vector<edit::ThemeFileRow>& rows = form.Editor.Listed();
  ASSERT_EQ(rows.size(), 3u);  // first_steps, gone, quick
  EXPECT_TRUE(TextAt(form, "*First Steps/3", 1, 7));
  EXPECT_TRUE(TextAt(form, "Pelmora Team", 22, 7));
  EXPECT_FALSE(rows[1].Readable);
  EXPECT_TRUE(TextAt(form, "Quick/3", 2, 11));

  Press(MouseButton::Left, 100, 74);  // the unreadable one: a line, the list stays
  Release(MouseButton::Left);
  EXPECT_EQ(form.Editor.Front(), ThemeEditor::Panel::Message);
  Key(kKeyEscape);
  Press(MouseButton::Left, 100, 90);  // quick
  Release(MouseButton::Left);
  EXPECT_EQ(form.Editor.CurrentView(), ThemeEditor::View::Edit);
  EXPECT_EQ(form.Editor.FileName(), "quick");
  EXPECT_EQ(form.Editor.Document().StageCount(), 3);
  Key(kKeyEscape);  // unchanged: straight back to the list
  EXPECT_EQ(form.Editor.CurrentView(), ThemeEditor::View::List);
  Press(MouseButton::Left, 20, 226);  // "New"
  Release(MouseButton::Left);
  EXPECT_EQ(form.Editor.CurrentView(), ThemeEditor::View::Edit);
  EXPECT_EQ(form.Editor.FileName(), "");
  Key(kKeyEscape);
  Key(kKeyEscape);  // the list: Escape ends the editor
  EXPECT_TRUE(app_->Terminated());
}

}  // namespace
}  // namespace pelmora::testing
