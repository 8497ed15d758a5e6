// The theme editor's help lines: one in each language for every item, each short enough for its
// panel to fit the screen where the editor shows it (from text column 1).
#include <gtest/gtest.h>

#include <string_view>

#include "draw/show_help.h"
#include "platform/text/text_width.h"
#include "shell/theme_editor_help.h"

namespace pelmora {
namespace {

TEST(EditorHelp, EveryItemHasALineInEachLanguageThatFitsTheScreen) {
  constexpr int64_t kScreenWidth = 320, kLeft = 8;
  for (int i = 0; i < static_cast<int>(EditorHelp::Count); ++i) {
    for (const HelpLanguage language : {HelpLanguage::Japanese, HelpLanguage::English}) {
      const std::string_view text = EditorHelpText(static_cast<EditorHelp>(i), language);
      SCOPED_TRACE(std::string(text));
      EXPECT_FALSE(text.empty());
      // The panel reaches 3 pixels past the text's cells (its shadow).
      EXPECT_LE(kLeft + draw::kHelpCellPixels * text::HalfWidthCells(text) + 3, kScreenWidth);
    }
    EXPECT_NE(EditorHelpText(static_cast<EditorHelp>(i), HelpLanguage::Japanese),
              EditorHelpText(static_cast<EditorHelp>(i), HelpLanguage::English));
  }
}

}  // namespace
}  // namespace pelmora
