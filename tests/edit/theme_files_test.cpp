// The theme files the editor writes, byte for byte what the themes and vxa tools make of the
// same text and what the build made of the shipped themes; the text form they unpack to; the
// names a theme file may take; where the editor writes and where it never does.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "edit/theme_document.h"
#include "edit/theme_files.h"
#include "flow/stage_set_format.h"
#include "flow/theme_text.h"
#include "flow/themes.h"
#include "platform/app/atomic_file.h"
#include "platform/app/write_gate.h"

namespace pelmora::edit {
namespace {

namespace fs = std::filesystem;

fs::path FreshFolder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  fs::path dir =
      fs::current_path() / (std::string("edit_") + info->test_suite_name() + "." + info->name());
  fs::remove_all(dir);
  fs::create_directories(dir / "stage");
  return dir;
}

std::string ReadWholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string Quote(const std::string& s) {
  return "'" + s + "'";
}

int RunTool(const std::string& command) {
  const int status = std::system((command + " 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const std::string kThemes = Quote(PELMORA_THEMES_TOOL);
const std::string kVxa = Quote(PELMORA_VXA_TOOL);

// What the tools make of a theme's text: "themes pack", then "vxa pack".
std::string ToolsPacking(const fs::path& dir, const std::string& text) {
  std::ofstream(dir / "theme.txt", std::ios::binary) << text;
  EXPECT_EQ(RunTool(kThemes + " pack " + Quote((dir / "theme.txt").string()) + " " +
                    Quote((dir / "packed").string())),
            0);
  EXPECT_EQ(RunTool(kVxa + " pack " + Quote((dir / "tools.pth").string()) + " " +
                    Quote((dir / "packed" / kStageSetEntry).string())),
            0);
  return ReadWholeFile(dir / "tools.pth");
}

Theme EveryKind() {
  Theme theme = NewTheme("Every Kind: 1-10!", "");
  theme.stages.resize(16);
  for (size_t s = 0; s < theme.stages.size(); ++s)
    for (int32_t y = 0; y < kRows; ++y)
      for (int32_t x = 0; x < kColumns; ++x)
        theme.stages[s].cells[y][x] = static_cast<uint8_t>((x + y + s) % 11);
  return theme;
}

TEST(ThemeFiles, TheSavedFileIsWhatTheToolsMakeOfTheSameTextAndUnpacksToIt) {
  Theme oneBlock = NewTheme("New Theme", "Me");
  oneBlock.stages[0].cells[4][2] = 1;
  Theme threeStages = NewTheme("spaced  out", "~{|};`");
  threeStages.stages.resize(3);
  threeStages.stages[2].cells[15][11] = 10;
  for (const Theme& theme : {NewTheme("", ""), oneBlock, threeStages, EveryKind()}) {
    SCOPED_TRACE(theme.title);
    const fs::path dir = FreshFolder();
    const std::string path = WriteThemeFile(dir.string() + "/", "mine", theme, false);
    const std::string saved = ReadWholeFile(path);
    EXPECT_EQ(saved, ToolsPacking(dir, themes::FormatThemeText(theme)));

    // The text form round-trips: unpacked, it packs back to the same bytes.
    ASSERT_EQ(
        RunTool(kThemes + " unpack " + Quote(path) + " " + Quote((dir / "back.txt").string())), 0);
    const std::string text = ReadWholeFile(dir / "back.txt");
    EXPECT_EQ(text, themes::FormatThemeText(theme));
    EXPECT_EQ(ToolsPacking(dir, text), saved);
  }
}

// The themes the game ships, read from their text and written as the editor writes them, are
// the files the build made of them, and they are the ones the editor never writes over.
TEST(ThemeFiles, TheShippedThemesComeOutAsTheBuildMadeThem) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(PELMORA_THEME_SOURCES)) {
    if (entry.path().extension() != ".txt") continue;
    const std::string name = entry.path().stem().string();
    names.insert(name);
    SCOPED_TRACE(name);
    const Theme theme = themes::ParseThemeText(ReadWholeFile(entry.path()), name);
    const std::vector<uint8_t> bytes = ThemeFileBytes(theme);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              ReadWholeFile(fs::path(PELMORA_STAGE_DIR) / (name + ".pth")));
  }
  EXPECT_FALSE(names.empty());
  EXPECT_EQ(std::set<std::string>(ShippedThemeNames().begin(), ShippedThemeNames().end()), names);
}

// Cells the text form cannot hold are written as they are; the rest of the record is the
// tool's.
TEST(ThemeFiles, CellsOfNoKindAreWrittenAsTheyAre) {
  Theme theme = NewTheme("Odd", "Me");
  theme.stages[0].cells[0][0] = 42;
  theme.stages[0].cells[3][5] = 255;
  StageSetRecord record;
  const std::vector<uint8_t> bytes = themes::LayStageSet(theme);
  ASSERT_EQ(bytes.size(), kStageSetSize);
  std::copy(bytes.begin(), bytes.end(), record.Bytes.begin());
  EXPECT_EQ(record.Stages(0)[StageCellOffset(0, 0)], 42);
  EXPECT_EQ(record.Stages(0)[StageCellOffset(5, 3)], 255);
  EXPECT_THROW(themes::EncodeStageSet(theme), themes::ThemeError);

  const OpenedTheme opened = ThemeFromStageSet(record);
  EXPECT_EQ(opened.OddCells, 2);
  EXPECT_TRUE(SameTheme(opened.theme, theme));
  theme.stages[0].cells[0][0] = 0;
  theme.stages[0].cells[3][5] = 0;
  EXPECT_EQ(themes::LayStageSet(theme), themes::EncodeStageSet(theme));
}

TEST(ThemeFiles, ANameTheFontCannotShowIsShownWithMarks) {
  StageSetRecord record;
  const std::string title = "  Caf\xc3\xa9\x01 ";  // the spaces around it go too
  std::copy(title.begin(), title.end(), record.Bytes.begin() + kThemeNameOffset);
  std::fill_n(record.Bytes.begin() + kCreatorNameOffset, kStageSetNameSize, 'A');  // no NUL
  record.Bytes[kLastStageOffset] = 0xFF;  // -1: one stage, as the game bounds it
  record.Bytes[kLastStageOffset + 1] = 0xFF;
  record.Bytes[kLastStageOffset + 2] = 0xFF;
  record.Bytes[kLastStageOffset + 3] = 0xFF;
  const OpenedTheme opened = ThemeFromStageSet(record);
  EXPECT_EQ(opened.theme.title, "Caf???");
  EXPECT_EQ(opened.theme.author, std::string(17, 'A'));
  EXPECT_TRUE(opened.NamesChanged);
  EXPECT_EQ(opened.theme.stages.size(), 1u);
  EXPECT_NO_THROW(themes::EncodeStageSet(opened.theme));
}

TEST(ThemeFiles, PlainNames) {
  const struct {
    std::string name;
    bool plain;
  } cases[] = {
      {"quick", true},
      {"My Theme (2)", true},
      {"..pth", true},
      {"", false},
      {".", false},
      {"..", false},
      {"../quick", false},
      {"stage/quick", false},
      {"/tmp/quick", false},
      {"tab\there", false},
      {"del\x7f", false},
      {std::string(251, 'a'), true},
      {std::string(252, 'a'), false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsPlainThemeName(c.name), c.plain) << c.name;
  EXPECT_EQ(ThemeNameOf("quick.pth"), "quick");
  EXPECT_EQ(ThemeNameOf("quick.PTH"), "quick");
  EXPECT_EQ(ThemeNameOf("quick"), "quick");
  EXPECT_EQ(ThemeNameOf(".pth"), ".pth");
}

TEST(ThemeFiles, TheNameOfferedIsTheTitlesAndFree) {
  const fs::path dir = FreshFolder();
  const std::string appDir = dir.string() + "/";
  std::ofstream(dir / "stage" / "spring_garden.pth") << "x";
  std::ofstream(dir / "stage" / "Spring_Garden_2.PTH") << "x";
  const struct {
    const char* title;
    const char* offered;
  } cases[] = {
      {"Spring Garden", "spring_garden_3"},  // taken, and taken but for the case
      {"  Iron -- Works!  ", "iron_works"},
      {"!!!", "theme"},
      {"", "theme"},
      {"A Very Long Title Of Many Words", "a_very_long_title_of_man"},
  };
  for (const auto& c : cases) EXPECT_EQ(OfferedName(appDir, c.title), c.offered) << c.title;
}

// The editor writes only a theme file of stage/, whole and in one step: a new name only while
// it is free, a file in place only when it is no link, nothing at all while writes are closed.
TEST(ThemeFiles, WhereTheEditorWrites) {
  const fs::path dir = FreshFolder();
  const std::string appDir = dir.string() + "/";
  const Theme theme = NewTheme("Mine", "Me");

  fs::remove(dir / "stage");
  const std::string path = WriteThemeFile(appDir, "mine", theme, false);
  EXPECT_EQ(path, appDir + "stage/mine.pth");  // stage/ made for it
  const std::string first = ReadWholeFile(path);

  Theme changed = theme;
  changed.stages[0].cells[0][0] = 3;
  EXPECT_THROW(WriteThemeFile(appDir, "mine", changed, false), platform::EFileWriteError);
  EXPECT_EQ(ReadWholeFile(path), first);
  WriteThemeFile(appDir, "mine", changed, true);
  EXPECT_NE(ReadWholeFile(path), first);

  fs::create_symlink(path, dir / "stage" / "link.pth");
  EXPECT_FALSE(IsWritableTheme(appDir, "link", {}));
  EXPECT_TRUE(IsWritableTheme(appDir, "mine", {}));
  EXPECT_FALSE(IsWritableTheme(appDir, "MINE", {"mine"}));
  const std::string before = ReadWholeFile(path);
  EXPECT_THROW(WriteThemeFile(appDir, "link", theme, true), platform::EFileWriteError);
  EXPECT_EQ(ReadWholeFile(path), before);
  EXPECT_TRUE(fs::is_symlink(dir / "stage" / "link.pth"));

  // A theme whose ".pth" is spelt otherwise is replaced where it is.
  std::ofstream(dir / "stage" / "upper.PTH") << "old";
  EXPECT_EQ(WriteThemeFile(appDir, "upper", theme, true), appDir + "stage/upper.PTH");
  EXPECT_FALSE(fs::exists(dir / "stage" / "upper.pth"));
  EXPECT_EQ(ReadWholeFile(dir / "stage" / "upper.PTH"), first);

  EXPECT_THROW(WriteThemeFile(appDir, "../outside", theme, false), platform::EFileWriteError);
  EXPECT_FALSE(fs::exists(dir / "outside.pth"));

  platform::CloseWrites();
  EXPECT_THROW(WriteThemeFile(appDir, "closed", theme, false), platform::EFileWriteError);
  platform::OpenWrites();
  EXPECT_FALSE(fs::exists(dir / "stage" / "closed.pth"));
}

// The list: every "*.pth", readable or not, with what the editor may write.
TEST(ThemeFiles, TheListNamesEveryThemeFile) {
  const fs::path dir = FreshFolder();
  const std::string appDir = dir.string() + "/";
  WriteThemeFile(appDir, "b", NewTheme("Bee", "B"), false);
  Theme a = NewTheme("Ay", "A");
  a.stages.resize(4);
  WriteThemeFile(appDir, "A", a, false);
  std::ofstream(dir / "stage" / "c.pth") << "no archive";
  fs::create_directory(dir / "stage" / "d.pth");
  std::ofstream(dir / "stage" / ".pth") << "no name";
  const std::vector<ThemeFileRow> rows = ListThemeFiles(appDir, {"b"});
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].FileName, "A");
  EXPECT_TRUE(rows[0].Readable);
  EXPECT_EQ(rows[0].Title, "Ay");
  EXPECT_EQ(rows[0].Stages, 4);
  EXPECT_TRUE(rows[0].Writable);
  EXPECT_EQ(rows[1].FileName, "b");
  EXPECT_FALSE(rows[1].Writable);
  EXPECT_FALSE(rows[2].Readable);
  EXPECT_NE(rows[2].Error.find("c.pth"), std::string::npos);
  EXPECT_FALSE(rows[3].Readable);
  EXPECT_NE(rows[3].Error.find("folder"), std::string::npos) << rows[3].Error;
}

}  // namespace
}  // namespace pelmora::edit
