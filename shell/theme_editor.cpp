/*
 * Runs the theme editor as a screen of the game: a list of theme files, a view that paints blocks
 * into one theme's stages, and panels in front for typing, questions and messages. KeyDown queues
 * keys and Frame hands them out, with view_ and panel_ deciding who gets input. Menu words and
 * most editing keys meet in Act, while PaintWithPointer paints cells; both change doc_, which
 * DrawField lays out anew for each drawn frame. What should follow a save or a question waits in
 * then_ until Proceed carries it out. StartTestPlay borrows the game's flow state and EndTestPlay
 * takes it back.
 */
#include "shell/theme_editor.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "draw/menu_widgets.h"
#include "flow/game_flow.h"
#include "game/balls.h"
#include "game/block_grid.h"
#include "game/screen/game_screen.h"
#include "platform/app/application.h"
#include "platform/app/printable.h"
#include "platform/app/warning.h"
#include "shell/controls.h"
#include "shell/main.h"

namespace pelmora {

namespace {

// The window's key codes the editor reads.
constexpr uint16_t kKeyEscape = 27;
constexpr uint16_t kKeyPageUp = 33, kKeyPageDown = 34, kKeyEnd = 35, kKeyHome = 36;
constexpr uint16_t kKeyInsert = 45, kKeyDelete = 46;
constexpr uint16_t kKeyPad0 = 96, kKeyPad9 = 105;

// Letter keys arrive as capital codes whether or not shift is held; TypingFrame makes the small
// letters itself.
bool IsLetter(uint16_t key) {
  return key >= 'A' && key <= 'Z';
}
bool IsDigit(uint16_t key) {
  return (key >= '0' && key <= '9') || (key >= kKeyPad0 && key <= kKeyPad9);
}
// The key must have passed IsDigit. Top row codes are already the characters, and pad codes are
// moved down: 98 is '0' + (98 - 96), which is '2'.
char DigitOf(uint16_t key) {
  return static_cast<char>(key >= kKeyPad0 ? '0' + (key - kKeyPad0) : key);
}

// The field: cell (x, y) at (16 + 16x, 16 + 8y), 16x8.
constexpr int32_t kFieldLeft = 16, kFieldTop = 16;
constexpr int32_t kCellWidth = 16, kCellHeight = 8;

// The palette, top to bottom: the kinds in the order of their keys 1..9, 0, then the empty cell.
constexpr std::array<uint8_t, 11> kPaletteKinds{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0};
// Indexed by the kind, not by the palette row: kind 10 is "Hard", although it stands second to
// last in the palette.
constexpr std::array<const char*, 11> kKindNames{"Empty",  "Red",    "3Balls", "Wide",
                                                 "Guide",  "7Balls", "Shot",   "Double",
                                                 "BigBmb", "Bomb",   "Hard"};
// Index 10 gives '0', the key that picks kind 10, and index 0 gives a space, so the empty cell's
// row shows no key.
constexpr char kKindKeys[] = " 1234567890";  // by kind
constexpr int32_t kPaletteX = 216, kPaletteWidth = 104;
// Every second text row is used, from row 1 for the first entry to row 21 for the last (i = 10).
// DrawPalette and EditItems both place their rows by this, so what is drawn and what is clicked
// stay together.
int32_t PaletteRow(size_t i) {
  return 1 + 2 * static_cast<int32_t>(i);
}

// Names the player types: the printable set of the theme text for the title and the author, the
// letters, digits, '-' and '_' for a file name.
constexpr size_t kNameSize = 17;
constexpr size_t kFileNameSize = edit::kMaxOfferedName;

// TypingFrame calls this once per frame and uses an index into the result both for drawing and for
// clicks. Title and author get 94 characters, which fill six rows of 16 and end above the Del and
// OK row.
std::vector<char> Choices(ThemeEditor::Field field) {
  std::vector<char> choices;
  for (int c = 33; c <= 126; ++c) {  // the space has a button of its own
    if (field == ThemeEditor::Field::FileName &&
        !edit::IsOfferedNameCharacter(static_cast<char>(c)))
      continue;
    choices.push_back(static_cast<char>(c));
  }
  return choices;
}

// The check for typed keys. Unlike Choices it lets the space through for a title or an author,
// since the space bar comes this way.
bool Allowed(ThemeEditor::Field field, char c) {
  if (field == ThemeEditor::Field::FileName) return edit::IsOfferedNameCharacter(c);
  return c >= 32 && c <= 126;
}

// A message cut into lines of at most `width` characters at its spaces.
std::vector<std::string> Wrapped(const std::string& text, size_t width, size_t maxLines) {
  std::vector<std::string> lines;
  std::string line;
  size_t i = 0;
  while (i < text.size() && lines.size() < maxLines) {
    // With no space left the word runs to the end of the text, and i then lands past the end,
    // which stops the loop.
    size_t end = text.find(' ', i);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(i, end - i);
    i = end + 1;
    // The line begun so far is closed first, to keep the words in order. With a width of 34, a
    // word of 70 letters gives two full lines, and its last 2 letters begin the next one.
    while (word.size() > width) {  // a path longer than a line
      if (!line.empty()) {
        lines.push_back(line);
        line.clear();
      }
      lines.push_back(word.substr(0, width));
      word = word.substr(width);
    }
    // The 1 is the space that would join the word to the line: 30 letters and a word of 4 make 35,
    // too long for a width of 34, so the word starts a new line.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty() && lines.size() < maxLines) lines.push_back(line);
  return lines;
}

// A panel in front of the editor: twice as dark as the game's, so that the blocks below do not
// get in the way of its letters.
void DarkBox(draw::DrawKit& kit, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  draw::DrawShadowBox(kit, left, top, right, bottom);
  draw::DrawShadowBox(kit, left, top, right, bottom);
}

// Counted down once per call of Frame, so the status line does not age while Frame is not being
// called.
constexpr int32_t kStatusFrames = 240;

// The rows below the field, in text rows.
constexpr int32_t kTitleRow = 19, kAuthorRow = 21, kStageRow = 23, kStagesRow = 25,
                  kChangesRow = 27, kThemeRow = 29;
constexpr int32_t kBackWallByStage = 18;  // the BackWall setting's picture of the stage's number
// ListFrame puts a theme on every second text row from row 7, so ten of them end at row 25, inside
// the list's box.
constexpr int32_t kThemesPerPage = 10;

}  // namespace

// --- Starting, opening, leaving -------------------------------------------------------------

void ThemeEditor::Start(TForm1& f, const std::string& argument) {
  // An argument that yields no theme name leads to the list; any other goes to OpenTheme, which
  // copes with names that are bad, new or unreadable.
  const std::string theme = edit::ThemeNameOf(argument);
  f.Frame.ScreenState = ScreenEditor;
  f.Frame.ScreenFrame = 0;
  f.Flow.GameMode = NoGame;
  f.PlayMidi("select.mid");
  if (theme.empty()) {
    ShowList(f);
  } else {
    OpenTheme(f, theme);
  }
}

// Reads the theme files again on each call and drops the open document without asking, so a caller
// must have settled unsaved changes first. It also closes the panel in front, so a message has to
// be shown after this call, not before it.
void ThemeEditor::ShowList(TForm1& f) {
  view_ = View::List;
  panel_ = Panel::None;
  rows_ = edit::ListThemeFiles(f.Startup.AppDir, ShippedThemes);
  page_ = 0;
  doc_ = edit::ThemeDocument();
  fileName_.clear();
  writable_ = false;
  exists_ = false;
}

void ThemeEditor::OpenTheme(TForm1& f, const std::string& name) {
  const std::string& appDir = f.Startup.AppDir;
  // The name can come from the program's argument, so it is checked before a path is built from it
  // or a message quotes it as a file in stage/.
  if (!edit::IsPlainThemeName(name)) {
    ShowList(f);
    ShowMessage("'" + Printable(name) +
                "' is not the plain name of a theme file in stage/; nothing was opened.");
    return;
  }
  // A name without a file is no error: it starts a new theme under that name, and the first save
  // creates the file.
  if (!edit::ThemeFileThere(appDir, name)) {
    NewTheme(f, name);
    Say(f, "New theme: stage/" + name + ".pth");
    return;
  }
  // Loading fills a local record, and doc_ is replaced only after it has succeeded. An EThemeError
  // ends in the list with its text in a message.
  StageSetRecord record;
  try {
    LoadStageSet(appDir, name, record);
  } catch (const EThemeError& e) {
    platform::Warn(e.what());
    ShowList(f);
    ShowMessage(e.what());
    return;
  }
  const edit::OpenedTheme opened = edit::ThemeFromStageSet(record);
  doc_ = edit::ThemeDocument(opened.theme);
  fileName_ = name;
  exists_ = true;
  writable_ = edit::IsWritableTheme(appDir, name, ShippedThemes);
  // EnterEdit comes after doc_ is set, because it goes to the first stage and asks the document
  // for its stage count.
  EnterEdit(f);
  // There is one status line, so the notes are ranked: that saving makes a copy matters more than
  // odd cells, and those more than changed letters in the names.
  if (!writable_) {
    Say(f, "A shipped theme: it is saved as a copy");
  } else if (opened.OddCells > 0) {
    Say(f, "Cells marked ? are played as empty");
  } else if (opened.NamesChanged) {
    Say(f, "Letters the font lacks are shown as ?");
  }
}

// The list calls this with an empty name, which leaves writable_ false, so that Save asks for a
// file name. With a name from the argument, Save can write at once, as long as that name may be
// written.
void ThemeEditor::NewTheme(TForm1& f, const std::string& name) {
  doc_ = edit::ThemeDocument(edit::NewTheme("New Theme", edit::ShownName(f.Settings.NameEntry)));
  fileName_ = name;
  exists_ = false;
  writable_ = !name.empty() && edit::IsWritableTheme(f.Startup.AppDir, name, ShippedThemes);
  EnterEdit(f);
}

void ThemeEditor::EnterEdit(TForm1& f) {
  view_ = View::Edit;
  panel_ = Panel::None;
  // Dropped without telling the document: doc_ has just been replaced, and the EndStroke inside
  // GoToStage would otherwise close a stroke that the new document never began.
  stroke_ = false;
  // A button still held from the list paints nothing until it is let go.
  leftBefore_ = f.Input.LeftButtonDown;
  rightBefore_ = f.Input.RightButtonDown;
  GoToStage(f, 0);
  // Needed besides GoToStage, which picks a wall only when the stage number changes and the
  // setting follows it. Opening a theme while stage_ is already 0 would leave the old wall.
  f.SelectBackWall();
}

// Ends the open stroke before Modified is asked. With nothing to lose it goes on at once;
// otherwise the wish is kept in then_ and AskFrame takes over.
void ThemeEditor::Leave(TForm1& f, Then then) {
  EndStroke();
  if (!doc_.Modified()) {
    Proceed(f, then);
    return;
  }
  then_ = then;
  panel_ = Panel::Ask;
}

// Checks nothing itself. Its callers have found no changes, have just saved them, or have been
// told to discard them.
void ThemeEditor::Proceed(TForm1& f, Then then) {
  switch (then) {
    case Then::Stay:
      break;
    case Then::List:
      f.PlaySE(seBack, f.Input.MousePos.x);
      ShowList(f);
      break;
    case Then::Quit:
      f.App().Terminate();
      break;
  }
}

// Returns true when closing may go on. With unsaved changes it refuses and puts up the question,
// but once AskFrame has drawn that question, a further request to close goes through, so the
// window cannot be held open by it.
bool ThemeEditor::MayClose(TForm1& f) {
  if (view_ != View::Edit || !doc_.Modified() || closeQuestionShown_) return true;
  // The question is drawn by the editor's own frames, so a test play has to end before it can be
  // seen.
  if (testPlaying_) EndTestPlay(f);
  EndStroke();
  then_ = Then::Quit;
  panel_ = Panel::Ask;
  // Tells AskFrame that this question came from closing the window. One raised by Leave does not
  // set it, and so does not let a close through by itself.
  askedToClose_ = true;
  return false;
}

// --- Saving ---------------------------------------------------------------------------------

void ThemeEditor::Save(TForm1& f, Then then) {
  EndStroke();
  // The file is known and may be written, so no name is asked for. exists_ goes along as the leave
  // to replace: false for a new theme's first save, true after it.
  if (writable_ && !fileName_.empty()) {
    // A failed write has already put up its message. Without Proceed the editor stays open with
    // the changes still in it.
    if (Write(f, fileName_, exists_)) Proceed(f, then);
    return;
  }
  // A new theme, or one the editor does not write over: under a name of the player's own.
  then_ = then;
  const std::string& appDir = f.Startup.AppDir;
  // The offer is made from the title and the names in the theme folder, so that pressing Enter is
  // often enough.
  std::string offered = edit::OfferedName(appDir, doc_.Get().title);
  if (!fileName_.empty() && writable_) offered = fileName_;
  StartTyping(Field::FileName);
  // Set after StartTyping, which empties typed_ for a file name.
  typed_ = offered;
}

// Both ways of saving end here. Name and flags change only after the file has been written, so a
// failure leaves the document marked as changed and bound to its former file.
bool ThemeEditor::Write(TForm1& f, const std::string& name, bool replace) {
  try {
    const std::string path = edit::WriteThemeFile(f.Startup.AppDir, name, doc_.Get(), replace);
    fileName_ = name;
    exists_ = true;
    // From here on Save writes straight to this file. For a copy of a shipped theme this is the
    // moment the editor moves from the original to the copy.
    writable_ = true;
    doc_.MarkSaved();
    f.PlaySE(seEnter, f.Input.MousePos.x);
    // Shows just the file's own name. If the path had no slash, rfind would give npos, and npos +
    // 1 wraps to 0, which takes the whole path.
    Say(f, "Saved stage/" + path.substr(path.rfind('/') + 1));
    return true;
  } catch (const std::exception& e) {  // the file's error, or a theme no file can hold
    platform::Warn(e.what());
    f.PlaySE(seBuzzer, f.Input.MousePos.x);
    ShowMessage(std::string("Not saved: ") + e.what());
    return false;
  }
}

// Checks a name the player typed; the first reason found is the one shown. The theme's own
// existing file does not count as taken.
bool ThemeEditor::SaveAs(TForm1& f, const std::string& name) {
  const std::string& appDir = f.Startup.AppDir;
  std::string why;
  if (name.empty()) {
    why = "A theme file needs a name.";
  } else if (!edit::IsWritableTheme(appDir, name, ShippedThemes)) {
    why = "stage/" + name + ".pth is a shipped theme; choose another name.";
  } else if (edit::ThemeNameTaken(appDir, name) && !(name == fileName_ && exists_)) {
    why = "stage/" + name + ".pth is taken; choose another name.";
  }
  if (!why.empty()) {
    f.PlaySE(seBuzzer, f.Input.MousePos.x);
    ShowMessage(why);
    return false;
  }
  // Replacing is allowed just for the file this theme already lives in. For any other name Write
  // is told not to replace, even though the name was found free a moment ago.
  return Write(f, name, name == fileName_ && exists_);
}

// --- Frames ---------------------------------------------------------------------------------

void ThemeEditor::Frame(TForm1& f) {
  // Takes the queue over, so keys that arrive later wait for the next frame. A moved-from vector
  // has no promised content, hence the clear.
  std::vector<Key> keys = std::move(keys_);
  keys_.clear();
  if (statusFrames_ > 0) --statusFrames_;
  // Keys go to what was in front when they were pressed: the key that opens a field does not
  // type into it.
  const bool typing = panel_ == Panel::Typing;
  if (view_ == View::List) {
    ListFrame(f, keys);
  } else {
    EditFrame(f, typing ? std::vector<Key>{} : keys);
  }
  // The panels are tested one after another, not as alternatives: a refused file name turns Typing
  // into Message, and the message is drawn in the same frame. A panel opened from a later one,
  // such as the file name after the question, waits for the next frame.
  if (panel_ == Panel::Typing) TypingFrame(f, typing ? keys : std::vector<Key>{});
  if (panel_ == Panel::Ask) AskFrame(f);
  if (panel_ == Panel::Message) MessageFrame(f);
  // Last, so that the pointer lies over the view and the panels.
  f.DrawPointer();
}

bool ThemeEditor::Item(TForm1& f, int32_t x, int32_t y, int32_t w, int32_t h, EditorHelp help) {
  const bool list = view_ == View::List && panel_ == Panel::None;
  return f.MenuItem(x, y, w, h, Help(help), 1, list ? 26 : 0);
}

void ThemeEditor::ListFrame(TForm1& f, const std::vector<Key>& keys) {
  const int32_t count = static_cast<int32_t>(rows_.size());
  // Pages count from 0: 25 themes give (25 - 1) / 10 = 2, 20 give 1. An empty list still has page
  // 0, shown as 1/1.
  const int32_t lastPage = count > 0 ? (count - 1) / kThemesPerPage : 0;
  page_ = std::clamp(page_, 0, lastPage);

  f.DrawMenuBackdrop();
  draw::DrawKit& kit = f.Kit;
  draw::DrawText(kit, "- Edit Theme -", 1, 1, 255);
  draw::DrawShadowBox(kit, 1, 4, 39, 27);
  draw::DrawText(kit, "[Theme/Included]", 2, 5, 255);
  draw::DrawText(kit, "[Author]", 22, 5, 255);
  draw::DrawText(kit, "New", 2, 28, 255);
  draw::DrawText(kit, "Prev", 10, 28, 255);
  draw::DrawText(kit, "Next", 18, 28, 255);
  draw::DrawText(kit, "Quit", 34, 28, 255);
  draw::DrawTextRight(kit, std::to_string(page_ + 1) + "/" + std::to_string(lastPage + 1), 39, 1,
                      255);
  for (int32_t i = 0; i < kThemesPerPage; ++i) {
    const int32_t t = kThemesPerPage * page_ + i;
    if (t >= count) break;
    const edit::ThemeFileRow& row = rows_[static_cast<size_t>(t)];
    if (row.Readable) {
      if (!row.Writable) draw::DrawText(kit, "*", 1, 2 * i + 7, 255);
      draw::DrawText(kit, row.Title + "/" + std::to_string(row.Stages), 2, 2 * i + 7, 255);
      draw::DrawText(kit, row.Author, 22, 2 * i + 7, 255);
    } else {
      // Cut to 19 letters, columns 2 to 20, so that a long file name stays clear of the note in
      // column 22.
      draw::DrawText(kit, Printable(row.FileName).substr(0, 19), 2, 2 * i + 7, 96);
      draw::DrawText(kit, "(cannot be read)", 22, 2 * i + 7, 96);
    }
  }
  // With a panel in front the list is just a picture. Escape is left unread here so that the panel
  // can take it.
  if (panel_ != Panel::None) return;

  // A second pass over the same rows as above: pixel 16 * i + 56 is text row 2 * i + 7, so both
  // have to change together.
  for (int32_t i = 0; i < kThemesPerPage; ++i) {
    const int32_t t = kThemesPerPage * page_ + i;
    if (t >= count) break;
    const edit::ThemeFileRow& row = rows_[static_cast<size_t>(t)];
    const EditorHelp help = !row.Readable  ? EditorHelp::PickUnreadable
                            : row.Writable ? EditorHelp::PickTheme
                                           : EditorHelp::PickShippedTheme;
    if (!Item(f, 16, 16 * i + 56, 288, 8, help)) continue;
    if (!row.Readable) {
      f.PlaySE(seBuzzer, f.Input.MousePos.x);
      ShowMessage(row.Error);
      return;
    }
    f.PlaySE(seChoice, f.Input.MousePos.x);
    // A copy, because row refers into rows_ and OpenTheme may call ShowList, which replaces rows_
    // while the name is still in use.
    const std::string name = row.FileName;
    OpenTheme(f, name);
    return;
  }
  // The four buttons are all asked before any of them acts, and keys then join the same flags, so
  // mouse and keyboard share the code below.
  bool newTheme = Item(f, 16, 224, 24, 8, EditorHelp::NewTheme);
  bool prev = Item(f, 80, 224, 32, 8, EditorHelp::PrevPage);
  bool next = Item(f, 144, 224, 32, 8, EditorHelp::NextPage);
  bool quit = Item(f, 272, 224, 32, 8, EditorHelp::Quit);
  for (const Key& k : keys) {
    // A held N counts once, while held page keys keep turning the pages.
    newTheme |= k.code == 'N' && !k.repeat;
    prev |= k.code == kKeyPageUp;
    next |= k.code == kKeyPageDown;
  }
  if (f.Input.EscapeRequested) {
    f.Input.EscapeRequested = false;
    quit = true;
  }
  if (prev) {
    f.PlaySE(seChoice, f.Input.MousePos.x);
    // Paging goes round: back from the first page leads to the last one, and forward from the last
    // to the first.
    page_ = page_ <= 0 ? lastPage : page_ - 1;
  }
  if (next) {
    f.PlaySE(seChoice, f.Input.MousePos.x);
    page_ = page_ >= lastPage ? 0 : page_ + 1;
  }
  if (newTheme) {
    f.PlaySE(seEnter, f.Input.MousePos.x);
    NewTheme(f, "");
    return;
  }
  if (quit) {
    f.PlaySE(seBack, f.Input.MousePos.x);
    f.App().Terminate();
  }
}

void ThemeEditor::EditFrame(TForm1& f, const std::vector<Key>& keys) {
  draw::DrawKit& kit = f.Kit;
  f.DrawMenuBackdrop();
  DrawField(f);
  draw::DrawShadowBox(kit, 2, 18, 26, 30);
  draw::DrawShadowBox(kit, 27, 0, 40, 30);
  // A panel in front (the letters to type, a question, a message) lies over the palette.
  if (panel_ == Panel::None) DrawPalette(f);

  const edit::Theme& theme = doc_.Get();
  // A title or an author is typed right in its row, in place of the document's text, which stays
  // unchanged until FinishTyping. A file name has no row here and is drawn by TypingFrame.
  const bool typingName = panel_ == Panel::Typing && field_ != Field::FileName;
  draw::DrawText(kit, "Title", 2, kTitleRow, 255);
  draw::DrawText(kit, "Author", 2, kAuthorRow, 255);
  draw::DrawText(kit, typingName && field_ == Field::Title ? typed_ : theme.title, 9, kTitleRow,
                 255);
  draw::DrawText(kit, typingName && field_ == Field::Author ? typed_ : theme.author, 9, kAuthorRow,
                 255);
  if (typingName) {
    // The cursor stands on the next free letter. When all 17 are used it stays on the last one, at
    // x = 72 + 8 * 16 = 200.
    const int32_t at = static_cast<int32_t>(std::min(typed_.size(), kNameSize - 1));
    draw::DrawHighlight(kit, f.Frame.PulseCounter, 72 + 8 * at,
                        8 * (field_ == Field::Title ? kTitleRow : kAuthorRow), 8, 8);
  }
  const int32_t stages = doc_.StageCount();
  draw::DrawText(kit, "<<", 2, kStageRow, 255);
  draw::DrawText(kit, "Stage " + std::to_string(stage_ + 1) + "/" + std::to_string(stages), 5,
                 kStageRow, 255);
  draw::DrawText(kit, ">>", 17, kStageRow, 255);
  // A dim word can still be clicked; Act then answers with the buzzer and changes nothing.
  const uint8_t dim = 96;
  draw::DrawText(kit, "Add", 21, kStageRow, stages < edit::kMaxStages ? 255 : dim);
  draw::DrawText(kit, "Remove", 2, kStagesRow, stages > 1 ? 255 : dim);
  draw::DrawText(kit, "Clear", 9, kStagesRow, 255);
  draw::DrawText(kit, "Copy", 15, kStagesRow, 255);
  draw::DrawText(kit, "Paste", 20, kStagesRow, haveCopy_ ? 255 : dim);
  draw::DrawText(kit, "Up", 2, kChangesRow, 255);
  draw::DrawText(kit, "Down", 5, kChangesRow, 255);
  draw::DrawText(kit, "Undo", 11, kChangesRow, doc_.CanUndo() ? 255 : dim);
  draw::DrawText(kit, "Redo", 16, kChangesRow, doc_.CanRedo() ? 255 : dim);
  draw::DrawText(kit, "Test", 2, kThemeRow, 255);
  draw::DrawText(kit, "Save", 7, kThemeRow, 255);
  draw::DrawText(kit, "Open", 12, kThemeRow, 255);
  draw::DrawText(kit, "Quit", 17, kThemeRow, 255);

  draw::DrawText(kit, "Blocks", 27, 23, 255);
  draw::DrawTextRight(kit, std::to_string(doc_.BlockCount(stage_)), 39, 23, 255);
  draw::DrawText(kit, fileName_.empty() ? "(new theme)" : Printable(fileName_).substr(0, 13), 27,
                 25, 255);
  if (doc_.Modified()) {
    draw::DrawText(kit, "Changed", 27, 27, 255);
  } else if (!writable_ && !fileName_.empty()) {
    draw::DrawText(kit, "Saves a copy", 27, 27, 255);  // a shipped theme, or a link
  }
  if (statusFrames_ > 0) draw::DrawText(kit, status_.substr(0, 38), 1, 0, 255);

  const bool front = panel_ == Panel::None;
  // Called with a panel in front as well, to end the stroke and keep track of the buttons. Without
  // that, the click that closes a panel would look like a new press in the next frame and paint
  // the cell beneath it.
  PaintWithPointer(f, front);
  if (!front) return;
  EditItems(f);
  // Asked again, since a click in EditItems may just have opened a panel or gone back to the list.
  // The same holds for Escape below, which then belongs to the panel.
  if (panel_ == Panel::None && view_ == View::Edit) EditKeys(f, keys);
  if (panel_ == Panel::None && view_ == View::Edit && f.Input.EscapeRequested) {
    f.Input.EscapeRequested = false;
    Leave(f, Then::List);
  }
}

void ThemeEditor::DrawField(TForm1& f) {
  // The stage is laid out into the game's own play state and drawn by the game's own code, so it
  // looks here as it does in play. This overwrites whatever f.Play held.
  f.Flow.CurrentStage = stage_;
  const edit::Stage& stage = doc_.Get().stages[static_cast<size_t>(stage_)];
  const std::vector<uint8_t> layout = edit::StageLayout(stage);
  LayoutStage(f.Play, layout.data(), stage_);
  {
    GameScreen screen = f.MakeGameScreen();
    DrawBackWall(screen);
    DrawBlocks(screen);
    DrawFieldFrame(screen);
  }
  // A byte the game lays out as an empty cell: a mark where it is.
  const video::Rect& mark = f.Kit.Rects.FontRects['?' - 32];
  // The cells are read from the document, not from the layout, because the layout no longer tells
  // an odd byte from an empty cell. The mark starts 4 pixels into its cell.
  for (int32_t y = 0; y < edit::kRows; ++y)
    for (int32_t x = 0; x < edit::kColumns; ++x)
      if (!edit::IsBlockKind(stage.cells[y][x]))
        draw::DrawSprite(f.Kit, kFieldLeft + kCellWidth * x + 4, kFieldTop + kCellHeight * y, 255,
                         draw::kVisualEffectNormal, mark, draw::kModeAdd, true, false);
}

void ThemeEditor::DrawPalette(TForm1& f) {
  draw::DrawKit& kit = f.Kit;
  // Four pictures, each held for four counts: a counter of 22 gives 22 % 16 = 6 and 6 / 4 = 1, the
  // picture that starts at x = 88.
  const int32_t frame = (f.Frame.PulseCounter % 16) / 4;
  for (size_t i = 0; i < kPaletteKinds.size(); ++i) {
    const uint8_t kind = kPaletteKinds[i];
    const int32_t row = PaletteRow(i);
    if (kind == kind_) {
      // The tech panel's selection mark, turning.
      const video::Rect arrow{80 + 8 * frame, 160, 88 + 8 * frame, 168};
      draw::DrawSprite(kit, 217, 8 * row, 255, draw::kVisualEffectNormal, arrow, draw::kModeAdd,
                       true, false);
    }
    draw::DrawText(kit, std::string(1, kKindKeys[kind]), 28, row, 255);
    if (kind != edit::kEmptyCell)
      draw::DrawSprite(kit, 232, 8 * row, 255, draw::kVisualEffectNormal,
                       kit.Rects.BlockRects[kind][0], draw::kModeAdd, true, false);
    draw::DrawText(kit, kKindNames[kind], 32, row, 255);
    if (kind != edit::kEmptyCell)
      draw::DrawText(kit, std::to_string(HitsOfKind(kind)), 39, row, 255);
  }
}

// Does nothing when no stroke is open, so methods that change the stage, the panel or the document
// call it first without asking. It closes the BeginStroke made in PaintWithPointer.
void ThemeEditor::EndStroke() {
  if (!stroke_) return;
  doc_.EndStroke();
  stroke_ = false;
}

void ThemeEditor::PaintWithPointer(TForm1& f, bool active) {
  const PixelPoint p = f.Input.MousePos;
  const bool left = f.Input.LeftButtonDown, right = f.Input.RightButtonDown;
  const bool on = p.x >= kFieldLeft && p.x < kFieldLeft + kCellWidth * edit::kColumns &&
                  p.y >= kFieldTop && p.y < kFieldTop + kCellHeight * edit::kRows;
  // A pointer at (50, 30) is on cell (2, 1). Off the field both are -1, and this must be decided
  // before dividing: at x = 10 the division -6 / 16 gives 0 and would pass for the first column.
  const int32_t cx = on ? (p.x - kFieldLeft) / kCellWidth : -1;
  const int32_t cy = on ? (p.y - kFieldTop) / kCellHeight : -1;
  if (!active) {
    EndStroke();
    leftBefore_ = left;
    rightBefore_ = right;
    return;
  }
  // Every cell is a place the arrows and the pad walk the pointer to.
  for (int32_t y = 0; y < edit::kRows; ++y)
    for (int32_t x = 0; x < edit::kColumns; ++x)
      f.Menu.ItemsShown.push_back(
          {kFieldLeft + kCellWidth * x, kFieldTop + kCellHeight * y, kCellWidth, kCellHeight});

  // A running stroke keeps the button and kind it began with, so picking another kind during a
  // drag affects the next stroke, not this one.
  if (stroke_) {
    const uint8_t cell = strokeRight_ ? edit::kEmptyCell : strokeKind_;
    if (!(strokeRight_ ? right : left)) {
      EndStroke();
    } else if (on && (cx != lastX_ || cy != lastY_)) {
      // A quick drag crosses cells between two frames: the line between them is painted.
      if (lastX_ >= 0)
        doc_.PaintLine(stage_, lastX_, lastY_, cx, cy, cell);
      else
        doc_.Paint(stage_, cx, cy, cell);
      lastX_ = cx;
      lastY_ = cy;
    } else if (!on) {
      lastX_ = lastY_ = -1;  // back on the field, the line starts where the pointer comes in
    }
  }
  // A stroke needs a fresh press on the field. Dragging onto it with a button already held starts
  // nothing, because the buttons are followed off the field too.
  if (!stroke_ && on && ((left && !leftBefore_) || (right && !rightBefore_))) {
    // If both buttons go down in the same frame, the left one wins and the stroke paints instead
    // of erasing.
    strokeRight_ = !(left && !leftBefore_);
    strokeKind_ = kind_;
    // The stroke is opened before its first cell is painted, so that this cell belongs to it like
    // the rest.
    doc_.BeginStroke(stage_);
    doc_.Paint(stage_, cx, cy, strokeRight_ ? edit::kEmptyCell : strokeKind_);
    stroke_ = true;
    lastX_ = cx;
    lastY_ = cy;
    f.PlaySE(seReflect, p.x);
  }
  leftBefore_ = left;
  rightBefore_ = right;
  if (on) {
    draw::DrawHighlight(f.Kit, f.Frame.PulseCounter, kFieldLeft + kCellWidth * cx,
                        kFieldTop + kCellHeight * cy, kCellWidth, kCellHeight);
    f.ShowHelp(Help(EditorHelp::Field), 1, 0);
  }
}

void ThemeEditor::GoToStage(TForm1& f, int32_t stage) {
  const int32_t count = doc_.StageCount();
  // Stepping past either end goes round: of 5 stages, -1 becomes 4 and 5 becomes 0.
  stage = stage < 0 ? count - 1 : stage >= count ? 0 : stage;
  EndStroke();
  const bool changed = stage != stage_;
  stage_ = stage;
  f.Flow.CurrentStage = stage;
  // A wall picture chosen by the stage's number follows the stage.
  if (changed && f.Settings.BackWall == kBackWallByStage) f.SelectBackWall();
}

void ThemeEditor::EditItems(TForm1& f) {
  const int32_t x = f.Input.MousePos.x;
  for (size_t i = 0; i < kPaletteKinds.size(); ++i) {
    const uint8_t kind = kPaletteKinds[i];
    // The help ids of the kinds have to follow Kind0 in the order of the kinds: kind 7 uses Kind0
    // + 7.
    if (!Item(f, kPaletteX, 8 * PaletteRow(i), kPaletteWidth, 8,
              static_cast<EditorHelp>(static_cast<int>(EditorHelp::Kind0) + kind)))
      continue;
    f.PlaySE(seChoice, x);
    kind_ = kind;
  }
  // The name fields take the whole row, label and all. The arrows walk to the part of a row
  // below or above the cell they come from: the rows are places for them every two columns.
  for (const int32_t row : {kTitleRow, kAuthorRow})
    for (int32_t x = kFieldLeft; x < kFieldLeft + kCellWidth * edit::kColumns; x += 2 * kCellWidth)
      f.Menu.ItemsShown.push_back({x, 8 * row, 2 * kCellWidth, 8});
  // Once StartTyping has opened the panel, the method returns, so that no other item acts in the
  // same frame.
  if (Item(f, kFieldLeft, 8 * kTitleRow, kCellWidth * edit::kColumns, 8, EditorHelp::Title)) {
    f.PlaySE(seChoice, x);
    StartTyping(Field::Title);
    return;
  }
  if (Item(f, kFieldLeft, 8 * kAuthorRow, kCellWidth * edit::kColumns, 8, EditorHelp::Author)) {
    f.PlaySE(seChoice, x);
    StartTyping(Field::Author);
    return;
  }
  // The items of the rows below the field: text row and column, width in letters, and the help
  // line that names what they do.
  struct RowItem {
    int32_t row, col, letters;
    EditorHelp help;  // also what it does
  };
  // Places are in text cells and become pixels by a factor of 8. They repeat the columns at which
  // EditFrame draws the words, so a word moved there has to move here too.
  static constexpr RowItem kItems[] = {
      {kStageRow, 2, 2, EditorHelp::PrevStage},    {kStageRow, 17, 2, EditorHelp::NextStage},
      {kStageRow, 21, 3, EditorHelp::AddStage},    {kStagesRow, 2, 6, EditorHelp::RemoveStage},
      {kStagesRow, 9, 5, EditorHelp::ClearStage},  {kStagesRow, 15, 4, EditorHelp::CopyStage},
      {kStagesRow, 20, 5, EditorHelp::PasteStage}, {kChangesRow, 2, 2, EditorHelp::RowsUp},
      {kChangesRow, 5, 4, EditorHelp::RowsDown},   {kChangesRow, 11, 4, EditorHelp::Undo},
      {kChangesRow, 16, 4, EditorHelp::Redo},      {kThemeRow, 2, 4, EditorHelp::TestPlay},
      {kThemeRow, 7, 4, EditorHelp::Save},         {kThemeRow, 12, 4, EditorHelp::Open},
      {kThemeRow, 17, 4, EditorHelp::Quit},
  };
  for (const RowItem& item : kItems) {
    if (!Item(f, 8 * item.col, 8 * item.row, 8 * item.letters, 8, item.help)) continue;
    Act(f, item.help);
    // Test, Save, Open and Quit may leave the view: nothing after them this frame.
    if (panel_ != Panel::None || view_ != View::Edit || testPlaying_) return;
  }
}

void ThemeEditor::EditKeys(TForm1& f, const std::vector<Key>& keys) {
  for (const Key& k : keys) {
    // Asked before each key: an earlier key of the same frame may have opened a panel or begun a
    // test play, and the keys after it are dropped.
    if (panel_ != Panel::None || view_ != View::Edit || testPlaying_) return;
    if (IsDigit(k.code)) {
      const int32_t digit = DigitOf(k.code) - '0';
      // Key 0 stands for kind 10, the last block; the empty cell is picked with Delete or
      // Backspace instead.
      kind_ = static_cast<uint8_t>(digit == 0 ? 10 : digit);
      f.PlaySE(seChoice, f.Input.MousePos.x);
      continue;
    }
    switch (k.code) {
      case kKeyDelete:
      case kKeyBackspace:
        kind_ = edit::kEmptyCell;
        f.PlaySE(seChoice, f.Input.MousePos.x);
        break;
      case kKeyPageUp:
        Act(f, EditorHelp::PrevStage);
        break;
      case kKeyPageDown:
        Act(f, EditorHelp::NextStage);
        break;
      case kKeyHome:
        Act(f, EditorHelp::RowsUp);
        break;
      case kKeyEnd:
        Act(f, EditorHelp::RowsDown);
        break;
      case 'Z':
        Act(f, EditorHelp::Undo);
        break;
      case 'Y':
        Act(f, EditorHelp::Redo);
        break;
      default:
        // The actions above go on while their key is held, such as undo or turning stages. Those
        // below act once per press, so holding Insert does not fill the theme with stages.
        if (k.repeat) break;
        switch (k.code) {
          case kKeyInsert:
            Act(f, EditorHelp::AddStage);
            break;
          case 'X':
            Act(f, EditorHelp::ClearStage);
            break;
          case 'C':
            Act(f, EditorHelp::CopyStage);
            break;
          case 'V':
            Act(f, EditorHelp::PasteStage);
            break;
          case 'T':
            Act(f, EditorHelp::TestPlay);
            break;
          case 'S':
            Act(f, EditorHelp::Save);
            break;
          case 'O':
            Act(f, EditorHelp::Open);
            break;
          default:
            break;
        }
    }
  }
}

void ThemeEditor::Act(TForm1& f, EditorHelp action) {
  const int32_t x = f.Input.MousePos.x;
  // A drag may still be going on when a key acts. Its stroke is closed before the stage or the
  // document changes under it.
  EndStroke();
  switch (action) {
    case EditorHelp::PrevStage:
      f.PlaySE(seChoice, x);
      GoToStage(f, stage_ - 1);
      break;
    case EditorHelp::NextStage:
      f.PlaySE(seChoice, x);
      GoToStage(f, stage_ + 1);
      break;
    case EditorHelp::AddStage: {
      // Gives the new stage's index, or a negative number when there is no room for another.
      const int32_t added = doc_.InsertStage(stage_);
      if (added < 0) {
        f.PlaySE(seBuzzer, x);
        Say(f, "A theme has at most 16 stages");
        break;
      }
      f.PlaySE(seChoice, x);
      GoToStage(f, added);
      break;
    }
    case EditorHelp::RemoveStage:
      if (!doc_.RemoveStage(stage_)) {
        f.PlaySE(seBuzzer, x);
        Say(f, "A theme has at least one stage");
        break;
      }
      f.PlaySE(seBack, x);
      // Removing the last stage leaves stage_ one past the end: with the third of 3 gone, min(2,
      // 1) goes to index 1. Elsewhere the index stays as it is.
      GoToStage(f, std::min(stage_, doc_.StageCount() - 1));
      break;
    case EditorHelp::ClearStage:
      f.PlaySE(seBack, x);
      doc_.ClearStage(stage_);
      break;
    case EditorHelp::CopyStage:
      f.PlaySE(seChoice, x);
      // The copied stage is not dropped when another theme is opened, so stages can be carried
      // from one theme to another.
      copy_ = doc_.Get().stages[static_cast<size_t>(stage_)];
      haveCopy_ = true;
      Say(f, "Stage " + std::to_string(stage_ + 1) + " copied");
      break;
    case EditorHelp::PasteStage:
      if (!haveCopy_) {
        f.PlaySE(seBuzzer, x);
        break;
      }
      f.PlaySE(seChoice, x);
      doc_.PasteStage(stage_, copy_);
      break;
    case EditorHelp::RowsUp:
    case EditorHelp::RowsDown:
      f.PlaySE(seChoice, x);
      doc_.ShiftRows(stage_, action == EditorHelp::RowsUp ? -1 : 1);
      break;
    case EditorHelp::Undo:
    case EditorHelp::Redo: {
      int32_t stage = stage_;
      // The stage shown now goes in, and the view then moves to the one the variable holds
      // afterwards, so that the change is seen where it happened.
      if (!(action == EditorHelp::Undo ? doc_.Undo(stage) : doc_.Redo(stage))) {
        f.PlaySE(seBuzzer, x);
        break;
      }
      f.PlaySE(seChoice, x);
      // An undo or redo can take stages away. stage_ is brought back into range before anything
      // uses it as an index.
      stage_ = std::clamp(stage_, 0, doc_.StageCount() - 1);
      GoToStage(f, stage);
      break;
    }
    case EditorHelp::TestPlay:
      StartTestPlay(f);
      break;
    case EditorHelp::Save:
      Save(f, Then::Stay);
      break;
    case EditorHelp::Open:
      Leave(f, Then::List);
      break;
    case EditorHelp::Quit:
      Leave(f, Then::Quit);
      break;
    default:  // help lines of no action (the field, the palette, the lists)
      break;
  }
}

// --- Typing ---------------------------------------------------------------------------------

void ThemeEditor::StartTyping(Field field) {
  EndStroke();
  field_ = field;
  // A title or an author is edited from its present text. A file name starts empty, and Save fills
  // in its offer.
  typed_ = field == Field::Title    ? doc_.Get().title
           : field == Field::Author ? doc_.Get().author
                                    : std::string();
  panel_ = Panel::Typing;
}

void ThemeEditor::FinishTyping(TForm1& f) {
  // Closed before anything else, because SaveAs may open a message, and closing the panel
  // afterwards would hide it.
  panel_ = Panel::None;
  switch (field_) {
    case Field::Title:
      f.PlaySE(seEnter, f.Input.MousePos.x);
      // The typed text goes through ShownName, the same function that prepares the default author
      // in NewTheme.
      doc_.SetTitle(edit::ShownName(typed_));
      break;
    case Field::Author:
      f.PlaySE(seEnter, f.Input.MousePos.x);
      doc_.SetAuthor(edit::ShownName(typed_));
      break;
    case Field::FileName:
      if (SaveAs(f, typed_)) {
        // Taken out and reset before Proceed, so that an old wish does not linger for a later
        // save.
        const Then then = then_;
        then_ = Then::Stay;
        Proceed(f, then);
      }
      break;
  }
}

void ThemeEditor::TypingFrame(TForm1& f, const std::vector<Key>& keys) {
  const size_t limit = field_ == Field::FileName ? kFileNameSize : kNameSize;
  const int32_t px = f.Input.MousePos.x;
  bool done = false, cancel = false;
  for (const Key& k : keys) {
    if (k.code == kKeyEnter || k.code == kKeyEscape) {
      // A repeat of the key that opened the field must not close it again at once.
      if (k.repeat) continue;
      (k.code == kKeyEnter ? done : cancel) = true;
      // Keys queued behind Enter or Escape in the same frame are dropped, not typed.
      break;
    }
    // Erasing repeats while the key is held; letters, below, do not.
    if (k.code == kKeyBackspace || k.code == kKeyDelete) {
      if (!typed_.empty()) typed_.pop_back();
      f.PlaySE(seChoice, px);
      continue;
    }
    char c = 0;
    if (IsLetter(k.code)) {
      // 'G' is 71, and 71 - 65 + 97 = 103 is 'g'.
      c = static_cast<char>(k.shift ? k.code : k.code - 'A' + 'a');
    } else if (IsDigit(k.code)) {
      c = DigitOf(k.code);
    } else if (k.code == kKeySpace) {
      c = ' ';
    }
    // Keys that stand for no character, and repeats, are passed over without a sound; the buzzer
    // is for a character not allowed here or a full field.
    if (c == 0 || k.repeat) continue;
    if (Allowed(field_, c) && typed_.size() < limit) {
      typed_ += c;
      f.PlaySE(seChoice, px);
    } else {
      f.PlaySE(seBuzzer, px);
    }
  }

  draw::DrawKit& kit = f.Kit;
  DarkBox(kit, 3, 2, 37, 19);
  switch (field_) {
    case Field::Title:
      draw::DrawText(kit, "Type the title (17 letters)", 4, 3, 255);
      break;
    case Field::Author:
      draw::DrawText(kit, "Type the author (17 letters)", 4, 3, 255);
      break;
    case Field::FileName: {
      draw::DrawText(kit, "Save as stage/", 4, 3, 255);
      draw::DrawText(kit, typed_ + ".pth", 4, 4, 255);
      const int32_t at = static_cast<int32_t>(std::min(typed_.size(), limit - 1));
      draw::DrawHighlight(kit, f.Frame.PulseCounter, 32 + 8 * at, 32, 8, 8);
      break;
    }
  }
  const std::vector<char> choices = Choices(field_);
  // Sixteen to a row with a gap between them: index 20 stands in column 5 + 2 * 4 = 13, row 6 + 2
  // * 1 = 8. The clicks below work out the same places in pixels.
  for (size_t i = 0; i < choices.size(); ++i)
    draw::DrawText(kit, std::string(1, choices[i]), 5 + 2 * static_cast<int32_t>(i % 16),
                   6 + 2 * static_cast<int32_t>(i / 16), 255);
  const bool spaces = field_ != Field::FileName;
  draw::DrawText(kit, "Del", 5, 18, 255);
  if (spaces) draw::DrawText(kit, "Space", 10, 18, 255);
  draw::DrawText(kit, "Cancel", 18, 18, 255);
  draw::DrawText(kit, "OK", 32, 18, 255);
  // Enter and Escape take effect after the panel is drawn, so it does not vanish halfway through a
  // frame, and before the items are asked, so a click cannot change the text any more.
  if (done || cancel) {
    if (cancel) {
      f.PlaySE(seBack, px);
      panel_ = Panel::None;
      then_ = Then::Stay;
    } else {
      FinishTyping(f);
    }
    return;
  }

  for (size_t i = 0; i < choices.size(); ++i) {
    if (!f.MenuItem(8 * (5 + 2 * static_cast<int32_t>(i % 16)),
                    8 * (6 + 2 * static_cast<int32_t>(i / 16)), 8, 8))
      continue;
    if (typed_.size() < limit) {
      typed_ += choices[i];
      f.PlaySE(seChoice, px);
    } else {
      f.PlaySE(seBuzzer, px);
    }
  }
  if (Item(f, 40, 144, 24, 8, EditorHelp::TypeErase)) {
    if (!typed_.empty()) typed_.pop_back();
    f.PlaySE(seChoice, px);
  }
  if (spaces && Item(f, 80, 144, 40, 8, EditorHelp::TypeSpace)) {
    if (typed_.size() < limit) {
      typed_ += ' ';
      f.PlaySE(seChoice, px);
    } else {
      f.PlaySE(seBuzzer, px);
    }
  }
  bool cancelled = Item(f, 144, 144, 48, 8, EditorHelp::TypeCancel);
  if (f.Input.EscapeRequested) {  // the pad's Start
    f.Input.EscapeRequested = false;
    cancelled = true;
  }
  if (cancelled) {
    f.PlaySE(seBack, px);
    panel_ = Panel::None;
    then_ = Then::Stay;
    return;
  }
  // Asked last, so that a letter picked in this frame is already part of typed_.
  if (Item(f, 256, 144, 16, 8, EditorHelp::TypeDone)) FinishTyping(f);
}

// --- Questions and messages -----------------------------------------------------------------

void ThemeEditor::AskFrame(TForm1& f) {
  draw::DrawKit& kit = f.Kit;
  DarkBox(kit, 4, 9, 36, 17);
  draw::DrawText(kit, "This theme has changes", 6, 10, 255);
  draw::DrawText(kit, "that are not saved.", 6, 11, 255);
  draw::DrawText(kit, "Save", 6, 14, 255);
  draw::DrawText(kit, "Discard", 14, 14, 255);
  draw::DrawText(kit, "Cancel", 27, 14, 255);
  // From now on the player has seen the question, and MayClose lets the next request to close
  // pass.
  if (askedToClose_) closeQuestionShown_ = true;
  // A copy, since answered() resets then_ before the wish is used.
  const Then then = then_;
  auto answered = [this] {
    panel_ = Panel::None;
    then_ = Then::Stay;
    askedToClose_ = closeQuestionShown_ = false;
  };
  if (Item(f, 48, 112, 32, 8, EditorHelp::AskSave)) {
    // Before Save, which may open the file name panel and store then_ anew; called after it,
    // answered() would close that panel and forget the wish.
    answered();
    Save(f, then);
    return;
  }
  if (Item(f, 112, 112, 56, 8, EditorHelp::AskDiscard)) {
    answered();
    Proceed(f, then);
    return;
  }
  bool cancel = Item(f, 216, 112, 48, 8, EditorHelp::AskCancel);
  if (f.Input.EscapeRequested) {
    f.Input.EscapeRequested = false;
    cancel = true;
  }
  if (cancel) {
    f.PlaySE(seBack, f.Input.MousePos.x);
    answered();
  }
}

void ThemeEditor::ShowMessage(const std::string& text) {
  // The message takes the place of whichever panel is in front, so a stroke must not stay open
  // behind it.
  EndStroke();
  message_ = text;
  panel_ = Panel::Message;
}

// A note that needs no answer: it replaces the one before, starts its time anew and leaves the
// panels alone.
void ThemeEditor::Say(TForm1&, const std::string& status) {
  status_ = status;
  statusFrames_ = kStatusFrames;
}

void ThemeEditor::MessageFrame(TForm1& f) {
  draw::DrawKit& kit = f.Kit;
  const std::vector<std::string> lines = Wrapped(Printable(message_), 34, 12);
  const int32_t n = static_cast<int32_t>(lines.size());
  // Keeps the box around the middle of the screen: 3 lines give 13 - 1 - 2 = 10, 12 lines give 5.
  // The lower bound of 2 keeps a long message from starting too high.
  const int32_t top = std::max(2, 13 - n / 2 - 2);
  DarkBox(kit, 2, top, 38, top + n + 4);
  for (int32_t i = 0; i < n; ++i)
    draw::DrawText(kit, lines[static_cast<size_t>(i)], 3, top + 1 + i, 255);
  const int32_t okRow = top + n + 2;
  draw::DrawText(kit, "OK", 19, okRow, 255);
  bool close = Item(f, 152, 8 * okRow, 16, 8, EditorHelp::MessageClose);
  if (f.Input.EscapeRequested) {
    f.Input.EscapeRequested = false;
    close = true;
  }
  if (close) {
    f.PlaySE(seChoice, f.Input.MousePos.x);
    panel_ = Panel::None;
  }
}

// --- Keys -----------------------------------------------------------------------------------

bool ThemeEditor::KeyDown(uint16_t key, platform::ShiftState shift, bool repeat) {
  // Returns whether the editor took the key. During a test play it takes none, so they stay with
  // the game.
  if (testPlaying_) return false;
  const bool typing = panel_ == Panel::Typing;
  bool take = false;
  if (typing) {
    take = IsLetter(key) || IsDigit(key) || key == kKeySpace || key == kKeyBackspace ||
           key == kKeyDelete || key == kKeyEnter || key == kKeyEscape;
  } else {
    // Outside the typing panel Escape is not queued; the views and panels read it from
    // f.Input.EscapeRequested. D and P are not taken either.
    take = (IsLetter(key) && key != 'D' && key != 'P') || IsDigit(key) || key == kKeyDelete ||
           key == kKeyBackspace || key == kKeyPageUp || key == kKeyPageDown || key == kKeyHome ||
           key == kKeyEnd || key == kKeyInsert;
  }
  // Keys are only noted here and take effect in the next Frame. Shift matters just for letters
  // typed into a field.
  if (take) keys_.push_back(Key{key, shift.shift, repeat});
  return take;
}

// --- Test play ------------------------------------------------------------------------------

void ThemeEditor::StartTestPlay(TForm1& f) {
  EndStroke();
  testPlaying_ = true;
  f.PlaySE(seEnter, f.Input.MousePos.x);
  // A stage-select game of this one stage, with nothing of it recorded or ranked.
  f.Flow.GameMode = StageSelect;
  f.Flow.CurrentStage = stage_;
  // Built from the document as it stands, so a stage can be tried without saving it first.
  const std::vector<uint8_t> layout =
      edit::StageLayout(doc_.Get().stages[static_cast<size_t>(stage_)]);
  LayoutStage(f.Play, layout.data(), stage_);
  f.Frame.ScreenFrame = 0;
  f.Frame.ScreenState = ScreenStageStart;
  // The game's reset, the music and the wall come after the mode and the stage number have been
  // set.
  f.ResetGame();
  ResetPlay(f.Play);
  f.SelectBgm();
  f.SelectBackWall();
}

void ThemeEditor::EndTestPlay(TForm1& f) {
  // Calls without a test play running change nothing. view_, stage_ and the document are not
  // touched by either method, so the editor comes back where it was left.
  if (!testPlaying_) return;
  testPlaying_ = false;
  f.Flow.GameMode = NoGame;
  f.Flow.CurrentStage = stage_;
  f.Frame.ScreenState = ScreenEditor;
  f.Frame.ScreenFrame = 0;
  // An Escape pressed during the play is used up here; otherwise EditFrame would take it as the
  // wish to go back to the list.
  f.Input.EscapeRequested = false;
  // A button held as the stage ended paints nothing until it is let go.
  leftBefore_ = f.Input.LeftButtonDown;
  rightBefore_ = f.Input.RightButtonDown;
  f.PlayMidi("select.mid");
  // Picks the wall again now that the mode and stage number are the editor's.
  f.SelectBackWall();
}

}  // namespace pelmora
