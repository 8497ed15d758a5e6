/*
 * Looks up the one-line help text of an editor item in the chosen language. The texts sit in a
 * constant table indexed directly by the item's enum value, so a lookup needs no search. That
 * works only while row order and enum order agree, which a check at compile time enforces. Nothing
 * here changes at run time, so calls need no set-up and no order.
 */
#include "shell/theme_editor_help.h"

#include <array>

namespace pelmora {

namespace {

// The views point at string literals, which live as long as the program, so a caller may keep a
// returned view.
struct HelpRow {
  // Not used by the lookup itself; it lets InOrder compare each row with its position.
  EditorHelp item;
  std::string_view japanese;
  std::string_view english;
};

// In the order of EditorHelp. The keys in brackets do the same as the item.
constexpr std::array<HelpRow, static_cast<size_t>(EditorHelp::Count)> kHelp{{
    {EditorHelp::Field, "左ボタンで塗る　右ボタンで消す",
     "Left button paints, right button clears"},
    {EditorHelp::Kind0, "空き　ブロックを消す [Del]", "Empty: clears cells [Del]"},
    {EditorHelp::Kind1, "レッドボールのゲージ　1回で壊れる [1]", "Red ball gauge, 1 hit [1]"},
    {EditorHelp::Kind2, "3ボールのゲージ　1回で壊れる [2]", "Three balls gauge, 1 hit [2]"},
    {EditorHelp::Kind3, "ワイドバーのゲージ　1回で壊れる [3]", "Wide bar gauge, 1 hit [3]"},
    {EditorHelp::Kind4, "ガイドのゲージ　2回で壊れる [4]", "Guide gauge, 2 hits [4]"},
    {EditorHelp::Kind5, "7ボールのゲージ　2回で壊れる [5]", "Seven balls gauge, 2 hits [5]"},
    {EditorHelp::Kind6, "ショットのゲージ　3回で壊れる [6]", "Shot gauge, 3 hits [6]"},
    {EditorHelp::Kind7, "ダブルゲージのゲージ　4回で壊れる [7]", "Double gauge gauge, 4 hits [7]"},
    {EditorHelp::Kind8, "大きな爆弾　周りに10のダメージ [8]", "Big bomb: 10 damage around it [8]"},
    {EditorHelp::Kind9, "小さな爆弾　周りに1のダメージ [9]", "Small bomb: 1 damage around it [9]"},
    {EditorHelp::Kind10, "硬いブロック　5回で壊れる [0]", "Hard block, 5 hits [0]"},
    {EditorHelp::Title, "テーマの名前を入力する", "Type the theme's title"},
    {EditorHelp::Author, "作者の名前を入力する", "Type the author's name"},
    {EditorHelp::PrevStage, "前のステージへ [PageUp]", "To the previous stage [PageUp]"},
    {EditorHelp::NextStage, "次のステージへ [PageDown]", "To the next stage [PageDown]"},
    {EditorHelp::AddStage, "このステージの後にステージを足す [Ins]",
     "Adds a stage after this one [Ins]"},
    {EditorHelp::RemoveStage, "このステージを消す", "Removes this stage"},
    {EditorHelp::ClearStage, "このステージを空にする [X]", "Empties this stage [X]"},
    {EditorHelp::CopyStage, "このステージをコピーする [C]", "Copies this stage [C]"},
    {EditorHelp::PasteStage, "コピーしたステージをここに写す [V]",
     "Puts the stage copied here [V]"},
    {EditorHelp::RowsUp, "ブロックを1行上へ [Home]", "Moves the rows up by one [Home]"},
    {EditorHelp::RowsDown, "ブロックを1行下へ [End]", "Moves the rows down by one [End]"},
    {EditorHelp::Undo, "元に戻す [Z]", "Undoes the last change [Z]"},
    {EditorHelp::Redo, "やり直す [Y]", "Redoes what was undone [Y]"},
    {EditorHelp::TestPlay, "このステージをテストプレイ [T]", "Test-plays this stage [T]"},
    {EditorHelp::Save, "テーマを保存する [S]", "Saves the theme [S]"},
    {EditorHelp::Open, "テーマを選び直す [Esc]", "Back to the list of themes [Esc]"},
    {EditorHelp::Quit, "エディタを終了する", "Leaves the editor"},
    {EditorHelp::PickTheme, "このテーマを編集する", "Edits this theme"},
    {EditorHelp::PickShippedTheme, "付属のテーマ　保存すると別の名前になる",
     "A shipped theme: it is saved as a copy"},
    {EditorHelp::PickUnreadable, "読み込めないテーマ", "This theme cannot be read"},
    {EditorHelp::NewTheme, "新しいテーマを作る", "Makes a new theme"},
    {EditorHelp::PrevPage, "前のページへ戻る", "To the previous page"},
    {EditorHelp::NextPage, "次のページへ進む", "To the next page"},
    {EditorHelp::TypeErase, "1文字消す [BS]", "Erases a letter [BS]"},
    {EditorHelp::TypeSpace, "空白を入れる [Space]", "Types a space [Space]"},
    {EditorHelp::TypeCancel, "入力をやめる [Esc]", "Leaves it as it was [Esc]"},
    {EditorHelp::TypeDone, "決定 [Enter]", "Done [Enter]"},
    {EditorHelp::AskSave, "保存してから進む", "Saves, then goes on"},
    {EditorHelp::AskDiscard, "保存しないで進む", "Goes on without saving"},
    {EditorHelp::AskCancel, "編集に戻る [Esc]", "Back to editing [Esc]"},
    {EditorHelp::MessageClose, "閉じる", "Closes this"},
}};

// Also catches a forgotten row. The array always has Count elements, so leaving one out shifts the
// later rows up and leaves the last element zero-initialised, with item 0 (Field) at index 42,
// which does not match.
constexpr bool InOrder() {
  for (size_t i = 0; i < kHelp.size(); ++i)
    if (static_cast<size_t>(kHelp[i].item) != i) return false;
  return true;
}
// A new EditorHelp value needs its row at the same place in the table, or the build stops here.
// Swapping the Undo and Redo rows, for example, puts value 24 at index 23.
static_assert(InOrder(), "the help rows follow EditorHelp");

}  // namespace

std::string_view EditorHelpText(EditorHelp item, HelpLanguage language) {
  const size_t i = static_cast<size_t>(item);
  // Count, or a value cast from beyond it, gives an empty view instead of a read past the table.
  if (i >= kHelp.size()) return {};
  // Any language value other than English falls back to Japanese.
  return language == HelpLanguage::English ? kHelp[i].english : kHelp[i].japanese;
}

}  // namespace pelmora
