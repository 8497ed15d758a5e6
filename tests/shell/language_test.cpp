// The language of the help lines and messages: the [Other] Language setting, and for "auto"
// the player's locale, as start-up takes them; and every help line's panel on the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "game_rig.h"
#include "platform/text/text_width.h"
#include "shell/texts.h"

namespace pelmora::testing {
namespace {

// The three locale variables as a test sets them (null: not set), put back as they were.
class LocaleVariables {
 public:
  LocaleVariables(const char* lcAll, const char* lcMessages, const char* lang) {
    Set("LC_ALL", lcAll);
    Set("LC_MESSAGES", lcMessages);
    Set("LANG", lang);
  }
  ~LocaleVariables() {
    for (const Saved& s : saved_) {
      if (s.value)
        setenv(s.name, s.value->c_str(), 1);
      else
        unsetenv(s.name);
    }
  }
  LocaleVariables(const LocaleVariables&) = delete;
  LocaleVariables& operator=(const LocaleVariables&) = delete;

 private:
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  };
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  std::vector<Saved> saved_;
};

struct ChoiceCase {
  const char* setting;  // the [Other] Language value; null for no such key
  const char* lcAll;
  const char* lcMessages;
  const char* lang;
  Language expected;
  bool warned = false;  // the value is not one the game knows, and start-up says so
};

void PrintTo(const ChoiceCase& c, std::ostream* os) {
  *os << "Language=" << (c.setting ? c.setting : "(none)")
      << " LC_ALL=" << (c.lcAll ? c.lcAll : "-")
      << " LC_MESSAGES=" << (c.lcMessages ? c.lcMessages : "-")
      << " LANG=" << (c.lang ? c.lang : "-");
}

class LanguageChoice : public GameRig, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(LanguageChoice, AtStartUp) {
  const ChoiceCase& c = GetParam();
  LocaleVariables locale(c.lcAll, c.lcMessages, c.lang);
  WriteSettings(c.setting ? std::string("[Other]\nLanguage=") + c.setting + "\n" : "");
  ::testing::internal::CaptureStderr();
  TForm1& form = Start();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(form.Lang, c.expected);
  if (c.warned) {
    EXPECT_EQ(said, std::string("pelmora: settings: [Other] Language=") + c.setting +
                        " is not auto, ja or en; the language follows the locale\n");
  } else {
    EXPECT_EQ(said, "");
  }
  // Only the game's own words change: the setting is kept as the player wrote it.
  EXPECT_EQ(form.Settings.Language, c.setting ? c.setting : "auto");
}

constexpr Language kJa = Language::Japanese;
constexpr Language kEn = Language::English;

INSTANTIATE_TEST_SUITE_P(
    SettingAndLocale, LanguageChoice,
    ::testing::Values(
        // No setting, or "auto": the locale's, the first variable set and not empty.
        ChoiceCase{nullptr, nullptr, nullptr, nullptr, kEn},
        ChoiceCase{nullptr, nullptr, nullptr, "ja_JP.UTF-8", kJa},
        ChoiceCase{"auto", nullptr, nullptr, "ja_JP.UTF-8", kJa},
        ChoiceCase{"auto", nullptr, nullptr, "en_US.UTF-8", kEn},
        ChoiceCase{"auto", nullptr, nullptr, "C", kEn},
        ChoiceCase{"auto", nullptr, nullptr, "C.UTF-8", kEn},
        ChoiceCase{"auto", nullptr, nullptr, "POSIX", kEn},
        ChoiceCase{"auto", nullptr, nullptr, "ja", kJa},
        ChoiceCase{"auto", nullptr, nullptr, "ja_JP.eucJP", kJa},
        ChoiceCase{"auto", nullptr, nullptr, "ja_JP@cjknarrow", kJa},
        ChoiceCase{"auto", nullptr, nullptr, "jam_JM", kEn},  // Jamaican, not Japanese
        ChoiceCase{"auto", nullptr, "ja_JP.UTF-8", "en_US.UTF-8", kJa},
        ChoiceCase{"auto", nullptr, "en_GB.UTF-8", "ja_JP.UTF-8", kEn},
        ChoiceCase{"auto", "en_US.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", kEn},
        ChoiceCase{"auto", "ja_JP.UTF-8", "en_US.UTF-8", "en_US.UTF-8", kJa},
        ChoiceCase{"auto", "", "", "ja_JP.UTF-8", kJa},  // set but empty: as not set
        ChoiceCase{"", nullptr, nullptr, "ja_JP.UTF-8", kJa},
        // A language named: whatever the locale.
        ChoiceCase{"ja", "en_US.UTF-8", nullptr, "en_US.UTF-8", kJa},
        ChoiceCase{"en", "ja_JP.UTF-8", nullptr, "ja_JP.UTF-8", kEn},
        ChoiceCase{"JA", nullptr, nullptr, "C", kJa},
        ChoiceCase{"En", nullptr, nullptr, "ja_JP.UTF-8", kEn},
        // Anything else: the locale's, and one line says so.
        ChoiceCase{"fr", nullptr, nullptr, "ja_JP.UTF-8", kJa, true},
        ChoiceCase{"english", nullptr, nullptr, "C", kEn, true},
        ChoiceCase{"jap", nullptr, nullptr, "C", kEn, true}));

// Every help line of the game, in either language, ends its panel (6 pixels a half-width
// character, 3 more for the shadow) inside the 320-pixel screen. On the title the line shares
// its row with "Ver." from column 30, which the panel must leave alone.
TEST(HelpLines, EveryPanelStaysOnTheScreen) {
  for (int32_t i = 0; i < kHelpLineCount; ++i) {
    const HelpLine line = static_cast<HelpLine>(i);
    const CellPlace at = HelpPlace(line);
    const bool title = line <= HelpLine::TitleQuit;
    const int32_t right = title ? 8 * 30 : 320;
    for (Language language : {Language::Japanese, Language::English}) {
      const std::string_view text = HelpText(language, line);
      SCOPED_TRACE(std::string(text));
      ASSERT_FALSE(text.empty());
      EXPECT_LE(8 * at.Col + 6 * text::HalfWidthCells(text) + 3, right);
      EXPECT_GE(at.Col, 0);
      EXPECT_LT(8 * at.Row + 15, 240);
    }
  }
}

// The English lines are English: nothing of the Japanese table shows through, and every
// character is one the help line's face draws at half width.
TEST(HelpLines, TheEnglishTableIsItsOwn) {
  for (int32_t i = 0; i < kHelpLineCount; ++i) {
    const HelpLine line = static_cast<HelpLine>(i);
    const std::string_view en = HelpText(Language::English, line);
    EXPECT_NE(en, HelpText(Language::Japanese, line));
    EXPECT_EQ(text::HalfWidthCells(en), static_cast<int32_t>(en.size())) << en;
  }
  for (int32_t i = 0; i < kPhraseCount; ++i) {
    const std::string_view en = Say(Language::English, static_cast<Phrase>(i));
    EXPECT_EQ(text::HalfWidthCells(en), static_cast<int32_t>(en.size())) << en;
  }
}

}  // namespace
}  // namespace pelmora::testing
