// The theme editor's help lines, in Japanese and in English, one row per item of its screens.
#pragma once

#include <cstdint>
#include <string_view>

namespace pelmora {

enum class HelpLanguage : uint8_t { Japanese, English };

enum class EditorHelp : uint8_t {
  Field,
  Kind0,  // the palette: Kind0 + kind
  Kind1,
  Kind2,
  Kind3,
  Kind4,
  Kind5,
  Kind6,
  Kind7,
  Kind8,
  Kind9,
  Kind10,
  Title,
  Author,
  PrevStage,
  NextStage,
  AddStage,
  RemoveStage,
  ClearStage,
  CopyStage,
  PasteStage,
  RowsUp,
  RowsDown,
  Undo,
  Redo,
  TestPlay,
  Save,
  Open,
  Quit,
  PickTheme,
  PickShippedTheme,
  PickUnreadable,
  NewTheme,
  PrevPage,
  NextPage,
  TypeErase,
  TypeSpace,
  TypeCancel,
  TypeDone,
  AskSave,
  AskDiscard,
  AskCancel,
  MessageClose,
  Count
};

// The help line of an item in a language (UTF-8).
std::string_view EditorHelpText(EditorHelp item, HelpLanguage language);

}  // namespace pelmora
