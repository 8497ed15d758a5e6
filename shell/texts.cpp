/*
 * Turns a text key into words in the player's language, and works out at start-up which language
 * that is. The texts and help cells lie in constant tables indexed directly by the enum value, and
 * checks at compile time keep each table in step with its enum, so a lookup is one bounds test and
 * one array access. The language comes from the setting first and the locale second:
 * StartupLanguage reads the environment, LocaleLanguage reduces it to a language, and
 * ChooseLanguage lets the setting override it. Nothing here remembers the result; the caller
 * passes the language to each lookup.
 */
#include "shell/texts.h"

#include <array>
#include <cstdlib>

#include "platform/app/warning.h"

namespace pelmora {

namespace {

// One row of a text table. The texts are string literals, so the views handed out by the lookups
// stay valid for the whole run.
template <class Key>
struct Entry {
  // Read only by InKeyOrder; the lookups go by position and never search for it.
  Key key;
  std::string_view text;
};

// A row of the cell table. Its first member is called key like that of Entry, because InKeyOrder
// reads table[i].key from both kinds of table.
struct PlaceEntry {
  HelpLine key;
  CellPlace place;
};

// A table holds every key once, in the order of the keys, so that a text can never be shown
// for the wrong item.
template <class Table, class Key>
constexpr bool InKeyOrder(const Table& table, Key count) {
  // The arrays are declared with the enum's count, so this holds even when rows are missing: the
  // absent ones are filled with zeros at the end. The loop below is what finds them, since their
  // key is 0 while their index is not.
  if (table.size() != static_cast<size_t>(count)) return false;
  // Requiring each key to equal its own index rules out gaps, duplicates and swaps in one pass.
  // With rows 3 and 4 exchanged, for example, table[3].key is 4 and the check fails at i = 3.
  for (size_t i = 0; i < table.size(); ++i)
    if (static_cast<size_t>(table[i].key) != i) return false;
  return true;
}

using H = HelpLine;

// The help lines as the game has always shown them.
constexpr std::array<Entry<HelpLine>, kHelpLineCount> kJapaneseHelp = {{
    {H::TitleNormalGame, "ノーマルモードです。"},
    {H::TitleStageSelect, "ステージセレクトです。"},
    {H::TitleRecord, "今までの記録を表示します。"},
    {H::TitleOption, "Pelmoraの設定を変更します。"},
    {H::TitleQuit, "Pelmoraを終了します。"},
    {H::ThemeSelectBack, "タイトルに戻る。"},
    {H::ThemeSelectPrevPage, "前のページへ戻る"},
    {H::ThemeSelectNextPage, "次のページへ進む"},
    {H::StageSelectNextStage, "次のステージへ"},
    {H::StageSelectPrevStage, "前のステージへ"},
    {H::StageSelectStart, "ゲームスタート"},
    {H::StageSelectBack, "テーマセレクトに戻る"},
    {H::StageSelectPrevTheme, "前のテーマに切り替え"},
    {H::StageSelectNextTheme, "次のテーマに切り替え"},
    {H::RecordViewBack, "テーマセレクトに戻る。"},
    {H::RecordViewPrevPage, "前のページに戻る"},
    {H::RecordViewNextPage, "次のページに進む"},
    {H::RecordViewPrevTheme, "前のテーマに切り替え"},
    {H::RecordViewNextTheme, "次のテーマに切り替え"},
    {H::PauseRestart, "再開する"},
    {H::PauseEndGame, "やめる"},
    {H::PauseOption, "オプション"},
    {H::RetryYes, "続ける"},
    {H::RetryNo, "やめる"},
    {H::NameEntryPrev, "1文字戻る"},
    {H::NameEntryNext, "1文字進む"},
    {H::NameEntryOk, "終了"},
    {H::OptionDefaults, "初期設定に戻します。"},
    {H::OptionBack, "戻る"},
    {H::OptionTabControl, "操作に関する項目"},
    {H::OptionTabGraphic, "グラフィックに関する項目"},
    {H::OptionTabAudio, "サウンドに関する項目"},
    {H::OptionTabOther, "その他の項目"},
    {H::OptionSlideRate, "バーの移動量。大きいほど速く動く。"},
    {H::OptionBallSpeed, "ボールの速さ。タイム短縮にどうぞ。"},
    {H::OptionFriction, "バーに当たった時のボールのはね返り具合が変わる。"},
    {H::OptionVisualEffect, "描画の仕方を変えます。"},
    {H::OptionBackWall, "背景を変更します。"},
    {H::OptionShadow, "影を表示します。"},
    {H::OptionGotScore, "ブロックを壊した時の得点を表示します。"},
    {H::OptionPieces, "ブロック破壊後の表示の制限をします。"},
    {H::OptionVsync, "垂直帰線期間に合わせて画面を描き換える。"},
    {H::OptionStretch, "640x480時、拡大して表示します。"},
    {H::OptionSurface, "メモリの取り方を設定します（要再起動）。"},
    {H::OptionResolution, "解像度を変更します（要再起動）。"},
    {H::OptionSoundEffect, "効果音を鳴らします。"},
    {H::OptionChannels, "効果音の同時発音数を設定します。"},
    {H::OptionVolume, "効果音の音量を変更します。"},
    {H::OptionPanning, "効果音の左右の定位を変更します。"},
    {H::OptionPriority, "効果音の発音優先を変えます。"},
    {H::OptionBgm, "BGMを鳴らします。"},
    {H::OptionLimitFrameRate, "フレームレートの制限をします。"},
    {H::OptionFrameRate, "フレームレートを変更します。"},
    {H::OptionShowFps, "フレームレートを表示します。"},
    {H::OptionRed, "背景色（赤成分）を変更します。"},
    {H::OptionGreen, "背景色（緑成分）を変更します。"},
    {H::OptionBlue, "背景色（青成分）を変更します。"},
    {H::OptionChipHelp, "チップヘルプを表示します。"},
}};

// Each line's panel must end inside the screen: at most (317 - 8 * column) / 6 characters.
constexpr std::array<Entry<HelpLine>, kHelpLineCount> kEnglishHelp = {{
    {H::TitleNormalGame, "Play every stage of a theme in order."},
    {H::TitleStageSelect, "Play single stages of a theme."},
    {H::TitleRecord, "See each theme's records."},
    {H::TitleOption, "Change Pelmora's settings."},
    {H::TitleQuit, "Quit Pelmora."},
    {H::ThemeSelectBack, "Back to the title."},
    {H::ThemeSelectPrevPage, "Previous page"},
    {H::ThemeSelectNextPage, "Next page"},
    {H::StageSelectNextStage, "Next stage"},
    {H::StageSelectPrevStage, "Previous stage"},
    {H::StageSelectStart, "Play this stage"},
    {H::StageSelectBack, "Back to the themes"},
    {H::StageSelectPrevTheme, "Previous theme"},
    {H::StageSelectNextTheme, "Next theme"},
    {H::RecordViewBack, "Back to the themes."},
    {H::RecordViewPrevPage, "Previous page"},
    {H::RecordViewNextPage, "Next page"},
    {H::RecordViewPrevTheme, "Previous theme"},
    {H::RecordViewNextTheme, "Next theme"},
    {H::PauseRestart, "Resume the game"},
    {H::PauseEndGame, "End the game"},
    {H::PauseOption, "Change the settings"},
    {H::RetryYes, "Play the stage again"},
    {H::RetryNo, "End the game"},
    {H::NameEntryPrev, "Back one letter"},
    {H::NameEntryNext, "Forward one letter"},
    {H::NameEntryOk, "Done"},
    {H::OptionDefaults, "Restore this page's defaults."},
    {H::OptionBack, "Save and go back"},
    {H::OptionTabControl, "Control settings"},
    {H::OptionTabGraphic, "Graphics settings"},
    {H::OptionTabAudio, "Sound settings"},
    {H::OptionTabOther, "Other settings"},
    {H::OptionSlideRate, "How far the bar moves; higher is faster."},
    {H::OptionBallSpeed, "Ball speed; raise it for faster times."},
    {H::OptionFriction, "Changes how the ball bounces off the bar."},
    {H::OptionVisualEffect, "Changes how things are drawn."},
    {H::OptionBackWall, "Changes the back wall."},
    {H::OptionShadow, "Shows shadows."},
    {H::OptionGotScore, "Shows the points each broken block scores."},
    {H::OptionPieces, "Limits the effects shown after breaks."},
    {H::OptionVsync, "Redraws the screen in step with the display."},
    {H::OptionStretch, "At 640x480, enlarges the picture."},
    {H::OptionSurface, "Where surfaces are kept (needs a restart)."},
    {H::OptionResolution, "Changes the resolution (needs a restart)."},
    {H::OptionSoundEffect, "Plays sound effects."},
    {H::OptionChannels, "How many sound effects can play at once."},
    {H::OptionVolume, "Volume of the sound effects."},
    {H::OptionPanning, "How far sound effects pan left and right."},
    {H::OptionPriority, "Which effect plays when all channels are busy."},
    {H::OptionBgm, "Plays background music."},
    {H::OptionLimitFrameRate, "Limits the frame rate."},
    {H::OptionFrameRate, "Changes the frame rate."},
    {H::OptionShowFps, "Shows the frame rate."},
    {H::OptionRed, "Changes the red of the back color."},
    {H::OptionGreen, "Changes the green of the back color."},
    {H::OptionBlue, "Changes the blue of the back color."},
    {H::OptionChipHelp, "Shows these help lines."},
}};

// The option pages' items have their help line two rows above them.
constexpr std::array<PlaceEntry, kHelpLineCount> kHelpPlaces = {{
    {H::TitleNormalGame, {1, 24}},
    {H::TitleStageSelect, {1, 24}},
    {H::TitleRecord, {1, 24}},
    {H::TitleOption, {1, 24}},
    {H::TitleQuit, {1, 24}},
    {H::ThemeSelectBack, {2, 26}},
    {H::ThemeSelectPrevPage, {10, 26}},
    {H::ThemeSelectNextPage, {18, 26}},
    {H::StageSelectNextStage, {11, 22}},
    {H::StageSelectPrevStage, {4, 22}},
    {H::StageSelectStart, {18, 22}},
    {H::StageSelectBack, {4, 24}},
    {H::StageSelectPrevTheme, {11, 24}},
    {H::StageSelectNextTheme, {14, 24}},
    {H::RecordViewBack, {2, 26}},
    {H::RecordViewPrevPage, {10, 26}},
    {H::RecordViewNextPage, {18, 26}},
    {H::RecordViewPrevTheme, {16, 2}},
    {H::RecordViewNextTheme, {24, 2}},
    {H::PauseRestart, {11, 10}},
    {H::PauseEndGame, {11, 12}},
    {H::PauseOption, {11, 14}},
    {H::RetryYes, {10, 20}},
    {H::RetryNo, {15, 20}},
    {H::NameEntryPrev, {4, 21}},
    {H::NameEntryNext, {10, 21}},
    {H::NameEntryOk, {31, 21}},
    {H::OptionDefaults, {12, 5}},
    {H::OptionBack, {2, 26}},
    {H::OptionTabControl, {2, 2}},
    {H::OptionTabGraphic, {10, 2}},
    {H::OptionTabAudio, {18, 2}},
    {H::OptionTabOther, {26, 2}},
    {H::OptionSlideRate, {2, 7}},
    {H::OptionBallSpeed, {2, 9}},
    {H::OptionFriction, {2, 11}},
    {H::OptionVisualEffect, {2, 7}},
    {H::OptionBackWall, {2, 9}},
    {H::OptionShadow, {2, 11}},
    {H::OptionGotScore, {2, 13}},
    {H::OptionPieces, {2, 15}},
    {H::OptionVsync, {2, 19}},
    {H::OptionStretch, {2, 17}},
    {H::OptionSurface, {2, 22}},
    {H::OptionResolution, {2, 24}},
    {H::OptionSoundEffect, {2, 7}},
    {H::OptionChannels, {2, 9}},
    {H::OptionVolume, {2, 11}},
    {H::OptionPanning, {2, 13}},
    {H::OptionPriority, {2, 15}},
    {H::OptionBgm, {2, 17}},
    {H::OptionLimitFrameRate, {2, 7}},
    {H::OptionFrameRate, {2, 9}},
    {H::OptionShowFps, {2, 11}},
    {H::OptionRed, {2, 13}},
    {H::OptionGreen, {2, 15}},
    {H::OptionBlue, {2, 17}},
    {H::OptionChipHelp, {2, 21}},
}};

using P = Phrase;

// The guide's lines take at most 51 half-width cells; a tech's line, beside its icon, 21; a
// file's description, beside its name, 35.
constexpr std::array<Entry<Phrase>, kPhraseCount> kJapanesePhrases = {{
    {P::NoVgaMode, "FullScreen：640x480 HighColor(16bit) mode is not available."},
    {P::GuideMouse, "マウス：バーを動かし、メニューの項目を指します。"},
    {P::GuideLeftButton, "左ボタン：ボールの発射、テクの使用、項目の決定。"},
    {P::GuideRightButton, "右ボタン：次のテクを選ぶ。"},
    {P::GuideTechKeys, "Z X C V B N M：テクを直接選ぶ。Esc：ポーズ、戻る。"},
    {P::GuideOtherKeys, "P：画面を保存。D：診断表示。F1：このガイド。"},
    {P::GuidePad, "矢印・Space・Tab・パッドでも遊べる。Back：ガイド。"},
    {P::GuideOptionClicks, "設定画面：左クリックで値が増え、右クリックで減る。"},
    {P::GuideRedBall, "ブロックを貫く赤い玉"},
    {P::GuideThreeBalls, "ボールが3個増える"},
    {P::GuideWideBar, "バーが長くなる"},
    {P::GuideGuide, "ボールがバーを追う"},
    {P::GuideSevenBalls, "ボールが7個増える"},
    {P::GuideShot, "バーから弾を撃つ"},
    {P::GuideDoubleGauge, "ゲージが2倍速でたまる"},
    {P::GuideChain, "チェーン：1秒以内に続けて壊すと1個ごとに100点増し。"},
    {P::GuideChainMore, "ノーマルモードでは早いクリアほどタイムボーナス。"},
    {P::GuideFolder, "ゲームのファイルはすべてこのフォルダにあります："},
    {P::GuideSettingsFile, "設定"},
    {P::GuideRecords, "テーマごとの記録"},
    {P::GuideReplays, "遊んだステージのリプレイ"},
    {P::GuideScreenshots, "スクリーンショット（P）"},
    {P::GuideThemes, "テーマ。自作のものもここへ"},
    {P::GuideWalls, "背景の絵（192x224）"},
    {P::GuideMusic, "音楽"},
    {P::GuideDisplayLog, "画像の問題の記録"},
    {P::GuideSoundLog, "音の問題の記録"},
    {P::GuideLanguage, "言語：pelmora.ini の [Other] の Language を"},
    {P::GuideLanguageValues, "auto（ロケールに従う）、ja、en のどれかにします。"},
    {P::GuideFooter, "F1：次のページ　ほかのキーかクリック：閉じる"},
}};

// The widths given for the Japanese phrases hold here too, with one cell for each character:
// "Gauges fill 2x faster" fills its 21 exactly. Two sentences run on from one row to the next,
// GuideChain into GuideChainMore and GuideLanguage into GuideLanguageValues, so each pair must be
// shown together and reworded together.
constexpr std::array<Entry<Phrase>, kPhraseCount> kEnglishPhrases = {{
    {P::NoVgaMode, "Full screen: the 640x480 16-bit color mode is not available."},
    {P::GuideMouse, "Mouse: moves the bar and points at menu items."},
    {P::GuideLeftButton, "Left button: launch the ball, use a tech, choose."},
    {P::GuideRightButton, "Right button: select the next tech."},
    {P::GuideTechKeys, "Z X C V B N M: pick a tech. Esc: pause or go back."},
    {P::GuideOtherKeys, "P: screenshot. D: diagnostics. F1: this guide."},
    {P::GuidePad, "Arrows, Space, Tab or a pad play too. Back: guide."},
    {P::GuideOptionClicks, "Options: left click raises a value, right lowers."},
    {P::GuideRedBall, "Breaks through blocks"},
    {P::GuideThreeBalls, "Three extra balls"},
    {P::GuideWideBar, "Widens the bar"},
    {P::GuideGuide, "Ball follows the bar"},
    {P::GuideSevenBalls, "Seven extra balls"},
    {P::GuideShot, "The bar fires shots"},
    {P::GuideDoubleGauge, "Gauges fill 2x faster"},
    {P::GuideChain, "Break blocks less than a second apart for a chain:"},
    {P::GuideChainMore, "each scores 100 more. Clear fast for a time bonus."},
    {P::GuideFolder, "Everything the game keeps is in its folder:"},
    {P::GuideSettingsFile, "Your settings"},
    {P::GuideRecords, "Each theme's records"},
    {P::GuideReplays, "Replays of the stages you played"},
    {P::GuideScreenshots, "Screenshots (P)"},
    {P::GuideThemes, "The themes; add your own here"},
    {P::GuideWalls, "Back-wall pictures, 192x224"},
    {P::GuideMusic, "The music"},
    {P::GuideDisplayLog, "Problems with pictures, if any"},
    {P::GuideSoundLog, "Problems with sounds, if any"},
    {P::GuideLanguage, "Language: set [Other] Language in pelmora.ini to"},
    {P::GuideLanguageValues, "auto (follow the locale), ja or en."},
    {P::GuideFooter, "F1: next page. Any other key or a click: close."},
}};

// A new key added to an enum without its row in every table for that enum stops the build here.
// The lookups depend on these checks, as they use the enum value as an index without looking at
// the key stored in the row.
static_assert(InKeyOrder(kJapaneseHelp, HelpLine::Count));
static_assert(InKeyOrder(kEnglishHelp, HelpLine::Count));
static_assert(InKeyOrder(kHelpPlaces, HelpLine::Count));
static_assert(InKeyOrder(kJapanesePhrases, Phrase::Count));
static_assert(InKeyOrder(kEnglishPhrases, Phrase::Count));

// Compares ASCII letters without regard to case and all other bytes exactly. It does not use the C
// library's tolower, so the result does not depend on the current C locale.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  // Must come first: the loop runs over the length of a and reads b at the same index.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Capitals lie 32 below their small letters in ASCII, so 'J' (74) becomes 'j' (106). The sum
    // is an int, and the cast brings it back to char so that both branches of the choice have one
    // type.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Reads an environment variable, giving null for an empty one as for one that is not set. The
// pointer leads into the environment itself and is not a copy, so it should be used at once and
// not kept across a change to the environment.
const char* Variable(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

}  // namespace

// Any language other than English gets the Japanese text, so a further language needs a branch
// here as well as a table.
std::string_view HelpText(Language language, HelpLine line) {
  const size_t i = static_cast<size_t>(line);
  // HelpLine::Count, or a larger value cast to the enum, gives an empty view instead of a read
  // past the end. Testing the English table covers both, as they are declared with the same size.
  if (i >= kEnglishHelp.size()) return {};
  return language == Language::English ? kEnglishHelp[i].text : kJapaneseHelp[i].text;
}

// The cell depends on the line alone, not on the language, so the texts of all languages start at
// the same column and have to fit from there. At column 24, for instance, an English line has room
// for (317 - 8 * 24) / 6 = 20 characters.
CellPlace HelpPlace(HelpLine line) {
  const size_t i = static_cast<size_t>(line);
  // A key out of range gives the top left cell, which no row of the table uses.
  return i < kHelpPlaces.size() ? kHelpPlaces[i].place : CellPlace{0, 0};
}

// The counterpart of HelpText for phrases, with the same empty view for a key out of range and the
// same fall back to Japanese. Phrases have no cell table, so placing them is left to the caller.
std::string_view Say(Language language, Phrase phrase) {
  const size_t i = static_cast<size_t>(phrase);
  if (i >= kEnglishPhrases.size()) return {};
  return language == Language::English ? kEnglishPhrases[i].text : kJapanesePhrases[i].text;
}

// Works only on its arguments and does not read the environment, so it can be tried with any
// combination of values. The three parameters have the same type, and the compiler will not notice
// if they are passed in the wrong order.
Language LocaleLanguage(const char* lcAll, const char* lcMessages, const char* lang) {
  const char* locale = nullptr;
  // The first non-empty value decides alone, even when it names no language known here: with
  // LC_ALL "C" and LANG "ja_JP.UTF-8" the search stops at "C" and the answer is English.
  for (const char* v : {lcAll, lcMessages, lang}) {
    if (v && *v) {
      locale = v;
      break;
    }
  }
  // Has to come before the view is made, since a string_view cannot be built from a null pointer.
  if (!locale) return Language::English;
  // The language part ends at the territory, the code set or the modifier.
  const std::string_view name(locale);
  // "ja_JP.UTF-8" is cut at index 2 and leaves "ja". When none of the three marks occurs,
  // find_first_of returns npos and substr keeps the whole name, so a plain "ja" works too.
  const std::string_view part = name.substr(0, name.find_first_of("_.@"));
  // The whole part is compared, not its beginning, so "jav_ID" is not taken for Japanese. Unlike
  // the setting, it is compared with regard to case.
  return part == "ja" ? Language::Japanese : Language::English;
}

// An explicit language wins whatever the locale says, and the locale is passed in already decided.
// Spaces are not trimmed, so " ja" counts as a value that is not understood.
LanguageChoice ChooseLanguage(std::string_view setting, Language locale) {
  if (EqualsNoCase(setting, "ja")) return {Language::Japanese, true};
  if (EqualsNoCase(setting, "en")) return {Language::English, true};
  // Both outcomes use the locale and differ only in the flag: "Auto" gives true, "fr" gives false.
  // The caller can then warn about a mistyped value and still have a language to use.
  return {locale, setting.empty() || EqualsNoCase(setting, "auto")};
}

// Meant to be called once and its result kept, because each call reads the environment again and
// repeats the warning for a bad value. With the setting "auto", no LC_ALL or LC_MESSAGES and LANG
// "ja_JP.UTF-8", it gives Japanese.
Language StartupLanguage(const std::string& setting) {
  // The locale is worked out even when the setting names a language, in which case ChooseLanguage
  // ignores it.
  const LanguageChoice choice = ChooseLanguage(
      setting, LocaleLanguage(Variable("LC_ALL"), Variable("LC_MESSAGES"), Variable("LANG")));
  // A bad value is reported but does not stop the start: the choice already holds the locale's
  // language. The message quotes the setting as it was given, so that the player can find it in
  // the file.
  if (!choice.Understood)
    platform::Warn("settings: [Other] Language=" + setting +
                   " is not auto, ja or en; the language follows the locale");
  return choice.Chosen;
}

}  // namespace pelmora
