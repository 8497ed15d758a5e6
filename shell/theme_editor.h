// The theme editor, in the game's window (pelmora --edit [THEME]): the list of the themes of
// stage/ with "New", and a theme's stages painted on the play field as the game draws it, with
// the palette of cell kinds, the stage's number and block count, the title and the author typed
// in place, copying, clearing and shifting stages, undo and redo, a test play of the stage by
// the game's own rules, and saving into stage/.
//
// The screen works with the game's input as every menu does: the pointer (moved by the mouse, or
// from item to item by the arrows and the pad), the left and right buttons (Space, Enter and Tab,
// the pad's A and B), and keys of its own. While a name is typed, typed keys only type.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "edit/theme_document.h"
#include "edit/theme_files.h"
#include "platform/app/window_system.h"
#include "shell/theme_editor_help.h"

namespace pelmora {

class TForm1;

class ThemeEditor {
 public:
  enum class View : uint8_t { List, Edit };
  // What is in front of the view, taking the input.
  enum class Panel : uint8_t { None, Typing, Ask, Message };
  enum class Field : uint8_t { Title, Author, FileName };
  // Where the editor goes once the changes are saved or given up.
  enum class Then : uint8_t { Stay, List, Quit };

  // The themes the editor never writes over (by name); tests may give their own.
  std::vector<std::string> ShippedThemes = edit::ShippedThemeNames();
  // The help lines' language.
  HelpLanguage Language = HelpLanguage::Japanese;

  // The editor as the program starts it: `theme` from stage/ (a new theme of that name when
  // there is none), or with an empty name the list of themes.
  void Start(TForm1& form, const std::string& theme);
  // One frame of the editor's screen.
  void Frame(TForm1& form);

  // A key from the window while the editor's screen shows: true when the editor takes it.
  // Typing takes letters, digits, Space, Backspace, Delete, Enter and Escape; otherwise the
  // editor's own keys (every letter but D and P, the digits, Delete, Backspace, Page Up and
  // Down, Home, End, Insert) and leaves the rest (arrows, Space, Enter, Tab, Escape, D, P) to
  // the game.
  bool KeyDown(uint16_t key, platform::ShiftState shift, bool repeat);

  // A test play runs: the stage being edited, on the game's screens of play.
  bool TestPlaying() const { return testPlaying_; }
  // Play has left the stage (cleared, lost, given up): back to the editor as it was.
  void EndTestPlay(TForm1& form);

  // The window is to close: true when nothing would be lost. Otherwise the question is asked
  // (a second request once it shows closes all the same).
  bool MayClose(TForm1& form);

  // What tests read.
  View CurrentView() const { return view_; }
  Panel Front() const { return panel_; }
  const edit::ThemeDocument& Document() const { return doc_; }
  int32_t Stage() const { return stage_; }
  uint8_t ChosenKind() const { return kind_; }
  const std::string& FileName() const { return fileName_; }
  bool Writable() const { return writable_; }
  const std::string& MessageText() const { return message_; }
  const std::string& StatusText() const { return status_; }
  const std::vector<edit::ThemeFileRow>& Listed() const { return rows_; }

 private:
  struct Key {
    uint16_t code = 0;
    bool shift = false;
    bool repeat = false;
  };

  void ListFrame(TForm1& f, const std::vector<Key>& keys);
  void EditFrame(TForm1& f, const std::vector<Key>& keys);
  void DrawField(TForm1& f);
  void DrawPalette(TForm1& f);
  // The pointer over the field: a press starts a stroke of the chosen kind (the left button) or
  // of empty cells (the right one), which lasts while that button is held.
  void PaintWithPointer(TForm1& f, bool active);
  void EndStroke();
  void EditItems(TForm1& f);
  void EditKeys(TForm1& f, const std::vector<Key>& keys);
  // What an item of the editing view (named by its help line), or its key, does.
  void Act(TForm1& f, EditorHelp action);
  void TypingFrame(TForm1& f, const std::vector<Key>& typed);
  void AskFrame(TForm1& f);
  void MessageFrame(TForm1& f);

  // Opening and leaving themes.
  void ShowList(TForm1& f);
  void OpenTheme(TForm1& f, const std::string& name);
  void NewTheme(TForm1& f, const std::string& name);
  void EnterEdit(TForm1& f);
  // Leaving the theme (to the list or out of the editor), asking first when it has changes.
  void Leave(TForm1& f, Then then);
  void Proceed(TForm1& f, Then then);
  // Saving: in place, or under a name the player gives (a new or a shipped theme).
  void Save(TForm1& f, Then then);
  bool SaveAs(TForm1& f, const std::string& name);
  bool Write(TForm1& f, const std::string& name, bool replace);

  void GoToStage(TForm1& f, int32_t stage);
  void StartTestPlay(TForm1& f);
  void StartTyping(Field field);
  void FinishTyping(TForm1& f);
  void ShowMessage(const std::string& text);
  void Say(TForm1& f, const std::string& status);
  std::string_view Help(EditorHelp item) const { return EditorHelpText(item, Language); }
  bool Item(TForm1& f, int32_t x, int32_t y, int32_t w, int32_t h, EditorHelp help);

  View view_ = View::List;
  Panel panel_ = Panel::None;
  edit::ThemeDocument doc_;
  std::string fileName_;   // the theme's file in stage/, without ".pth"; empty for a new one
  bool writable_ = false;  // saving may write fileName_ (not a shipped theme, not a link)
  bool exists_ = false;    // fileName_ is there (saving replaces it) or not yet (saving claims it)
  int32_t stage_ = 0;
  uint8_t kind_ = 1;
  bool haveCopy_ = false;
  edit::Stage copy_;

  // The list.
  std::vector<edit::ThemeFileRow> rows_;
  int32_t page_ = 0;

  // The pointer's stroke on the field.
  bool stroke_ = false;
  bool strokeRight_ = false;
  uint8_t strokeKind_ = 1;
  int32_t lastX_ = -1, lastY_ = -1;
  bool leftBefore_ = false, rightBefore_ = false;

  // Typing.
  Field field_ = Field::Title;
  std::string typed_;
  std::vector<Key> keys_;  // keys since the last frame

  // Questions and messages.
  Then then_ = Then::Stay;
  bool askedToClose_ = false;
  bool closeQuestionShown_ = false;
  std::string message_;
  std::string status_;
  int32_t statusFrames_ = 0;

  bool testPlaying_ = false;
};

}  // namespace pelmora
