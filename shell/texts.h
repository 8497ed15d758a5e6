// Everything the game says to the player in words, in each of its languages: the help line of
// every menu item (with the cell it is shown at), the start-up's message box and the lines of
// the guide. The code asks for a text by its key; each language has a table of its own, so the
// Japanese lines stay exactly as the game has always shown them and another language is one
// more table. The labels drawn with the sprite font are the same in every language and are
// not here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pelmora {

enum class Language : uint8_t { Japanese, English };
constexpr int32_t kLanguageCount = 2;

// The help lines, screen by screen.
enum class HelpLine : uint8_t {
  TitleNormalGame,
  TitleStageSelect,
  TitleRecord,
  TitleOption,
  TitleQuit,
  ThemeSelectBack,
  ThemeSelectPrevPage,
  ThemeSelectNextPage,
  StageSelectNextStage,
  StageSelectPrevStage,
  StageSelectStart,
  StageSelectBack,
  StageSelectPrevTheme,
  StageSelectNextTheme,
  RecordViewBack,
  RecordViewPrevPage,
  RecordViewNextPage,
  RecordViewPrevTheme,
  RecordViewNextTheme,
  PauseRestart,
  PauseEndGame,
  PauseOption,
  RetryYes,
  RetryNo,
  NameEntryPrev,
  NameEntryNext,
  NameEntryOk,
  OptionDefaults,
  OptionBack,
  OptionTabControl,
  OptionTabGraphic,
  OptionTabAudio,
  OptionTabOther,
  OptionSlideRate,
  OptionBallSpeed,
  OptionFriction,
  OptionVisualEffect,
  OptionBackWall,
  OptionShadow,
  OptionGotScore,
  OptionPieces,
  OptionVsync,
  OptionStretch,
  OptionSurface,
  OptionResolution,
  OptionSoundEffect,
  OptionChannels,
  OptionVolume,
  OptionPanning,
  OptionPriority,
  OptionBgm,
  OptionLimitFrameRate,
  OptionFrameRate,
  OptionShowFps,
  OptionRed,
  OptionGreen,
  OptionBlue,
  OptionChipHelp,
  Count
};
constexpr int32_t kHelpLineCount = static_cast<int32_t>(HelpLine::Count);

// The texts that are not help lines.
enum class Phrase : uint8_t {
  NoVgaMode,  // the message box when the 640x480 mode the settings ask for is missing
  // The guide's first page: the controls, the option screen's clicks, the techs (in the order
  // of the tech icons), scoring.
  GuideMouse,
  GuideLeftButton,
  GuideRightButton,
  GuideTechKeys,
  GuideOtherKeys,
  GuidePad,
  GuideOptionClicks,
  GuideRedBall,
  GuideThreeBalls,
  GuideWideBar,
  GuideGuide,
  GuideSevenBalls,
  GuideShot,
  GuideDoubleGauge,
  GuideChain,
  GuideChainMore,
  // The second page: the game's files.
  GuideFolder,
  GuideSettingsFile,
  GuideRecords,
  GuideReplays,
  GuideScreenshots,
  GuideThemes,
  GuideWalls,
  GuideMusic,
  GuideDisplayLog,
  GuideSoundLog,
  GuideLanguage,
  GuideLanguageValues,
  // Under both pages.
  GuideFooter,
  Count
};
constexpr int32_t kPhraseCount = static_cast<int32_t>(Phrase::Count);

// Where a help line is shown: its first cell.
struct CellPlace {
  int32_t Col;
  int32_t Row;
};

std::string_view HelpText(Language language, HelpLine line);
CellPlace HelpPlace(HelpLine line);
std::string_view Say(Language language, Phrase phrase);

// The language from the player's locale: the first of LC_ALL, LC_MESSAGES and LANG that is set
// and not empty (null for one that is not set) names it, as the C library takes them; Japanese
// for a locale of the language "ja" ("ja", "ja_JP.UTF-8", "ja_JP@...", ...), English for any
// other and for none.
Language LocaleLanguage(const char* lcAll, const char* lcMessages, const char* lang);

// The [Other] Language setting: "ja" or "en" (without regard to case) names the language,
// "auto" (or nothing) leaves it to the locale. Understood is false for any other value, which
// also leaves it to the locale.
struct LanguageChoice {
  Language Chosen;
  bool Understood;
};
LanguageChoice ChooseLanguage(std::string_view setting, Language locale);

// The choice at start-up: the setting over this process's locale; a value that is not
// understood is said once on the terminal.
Language StartupLanguage(const std::string& setting);

// For the program's usage text: how the language is chosen.
constexpr const char* kLanguageUsage =
    "Help lines and messages are in Japanese or English: [Other] Language in pelmora.ini is\n"
    "ja, en or auto (the default), which takes Japanese when LC_ALL, LC_MESSAGES or LANG\n"
    "(the first one set) names a ja locale and English otherwise.\n";

}  // namespace pelmora
