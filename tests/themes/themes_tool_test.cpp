// The themes tool as the build uses it, and the themes the game ships.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "archive/vxarc.h"
#include "flow/theme_record.h"
#include "flow/theme_text.h"

namespace pelmora::themes {
namespace {

namespace fs = std::filesystem;

// The folder is named after the test alone, so test names in this program must differ even between
// suites. Clearing it first keeps output of an earlier run from satisfying a check. Call it only
// while a test runs, since otherwise there is no current test info.
fs::path FreshFolder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  fs::path dir = fs::current_path() / (std::string("themes_") + info->name());
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// A file that cannot be opened reads as an empty string, so callers notice it through their checks
// on size or content.
std::string ReadWholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before a
// tool is started on it.
void WriteWholeFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Single quotes keep spaces and other special characters literal for the shell; the string must
// not contain a single quote itself.
std::string Quote(const std::string& s) {
  return "'" + s + "'";
}

struct RunResult {
  int exitCode = -1;
  std::string errors;
};

// Runs the command through the shell with its error output sent to stderr.txt in dir, which each
// run overwrites. A status that is not a normal exit becomes -1, which matches none of the codes
// the tests expect.
RunResult RunTool(const fs::path& dir, const std::string& command) {
  fs::path errors = dir / "stderr.txt";
  int status = std::system((command + " 2>" + Quote(errors.string())).c_str());
  RunResult result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.errors = ReadWholeFile(errors);
  return result;
}

// Quoted once here, so a command is built by appending a subcommand and quoted arguments.
const std::string kThemes = Quote(PELMORA_THEMES_TOOL);
const std::string kVxa = Quote(PELMORA_VXA_TOOL);

std::string ThemeText() {
  std::string text = "title: Tool Test\nauthor: Tests\n";
  const char* rows[] = {"abcDEFG@*#..", "#..........#"};
  for (int s = 1; s <= 3; ++s) {
    text += "stage " + std::to_string(s) + "\n";
    // Stage s has blocks in its first s rows only, so the three stages differ and a mix-up of
    // their order would change the record.
    for (int y = 0; y < 16; ++y) text += std::string(y < s ? rows[y % 2] : "............") + "\n";
  }
  return text;
}

TEST(ThemesTool, PackThenUnpackGivesTheSameTheme) {
  fs::path dir = FreshFolder();
  WriteWholeFile(dir / "mine.txt", ThemeText());
  // Packed and stored archives both hold the same record.
  for (const char* mode : {"", "--stored "}) {
    SCOPED_TRACE(mode);
    // The test never creates the out folder, so in the first round the tool has to make it.
    RunResult pack = RunTool(dir, kThemes + " pack " + Quote((dir / "mine.txt").string()) + " " +
                                      Quote((dir / "out").string()));
    ASSERT_EQ(pack.exitCode, 0) << pack.errors;
    std::string record = ReadWholeFile(dir / "out" / "pelmorastg.pss");
    ASSERT_EQ(record.size(), 3132u);

    // The mode is spliced straight into the command, which is why "--stored " carries its own
    // trailing space and the default is an empty string.
    ASSERT_EQ(RunTool(dir, kVxa + " pack " + mode + Quote((dir / "mine.pth").string()) + " " +
                               Quote((dir / "out" / "pelmorastg.pss").string()))
                  .exitCode,
              0);
    RunResult unpack = RunTool(dir, kThemes + " unpack " + Quote((dir / "mine.pth").string()) +
                                        " " + Quote((dir / "back.txt").string()));
    ASSERT_EQ(unpack.exitCode, 0) << unpack.errors;
    std::string text = ReadWholeFile(dir / "back.txt");
    Theme back = ParseThemeText(text, "back.txt");
    std::vector<uint8_t> again = EncodeStageSet(back);
    EXPECT_EQ(std::string(again.begin(), again.end()), record);
    // Formatting the parsed theme must give the same text byte for byte, so the tool's output is
    // already in the formatter's own form.
    EXPECT_EQ(FormatThemeText(back), text);
    // Without this, the second round could unpack the first round's archive and hide a failure to
    // write the new one.
    fs::remove(dir / "mine.pth");
  }
}

TEST(ThemesTool, BadInputFailsWithAClearMessage) {
  fs::path dir = FreshFolder();
  WriteWholeFile(dir / "bad.txt", "title: T\nauthor: A\nstage 1\n..x\n");
  RunResult bad = RunTool(dir, kThemes + " pack " + Quote((dir / "bad.txt").string()) + " " +
                                   Quote((dir / "out").string()));
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.errors.find("bad.txt:4: stage 1, row 1 has 3 cells"), std::string::npos)
      << bad.errors;
  // A failed pack must leave no record behind for a later build step to pick up.
  EXPECT_FALSE(fs::exists(dir / "out" / "pelmorastg.pss"));

  RunResult missing = RunTool(dir, kThemes + " pack " + Quote((dir / "none.txt").string()) + " " +
                                       Quote((dir / "out").string()));
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.errors.find("none.txt"), std::string::npos) << missing.errors;

  // Not an archive: the reader's own message.
  WriteWholeFile(dir / "junk.pth", std::string(300, 'j'));
  RunResult junk = RunTool(dir, kThemes + " unpack " + Quote((dir / "junk.pth").string()) + " " +
                                    Quote((dir / "junk.txt").string()));
  EXPECT_EQ(junk.exitCode, 1);
  EXPECT_NE(junk.errors.find("Vexa Archive"), std::string::npos) << junk.errors;
  EXPECT_FALSE(fs::exists(dir / "junk.txt"));

  // An archive whose stage set is damaged: the stage set's own complaint.
  std::string record(3132, '\0');
  // Byte 56 is the low byte of LastStage, so the record claims a last stage of 40 where 15 is the
  // highest. The archive itself is sound, so the error has to come from decoding its content.
  record[56] = 40;
  WriteWholeFile(dir / "pelmorastg.pss", record);
  ASSERT_EQ(RunTool(dir, kVxa + " pack " + Quote((dir / "odd.pth").string()) + " " +
                             Quote((dir / "pelmorastg.pss").string()))
                .exitCode,
            0);
  RunResult odd = RunTool(dir, kThemes + " unpack " + Quote((dir / "odd.pth").string()) + " " +
                                   Quote((dir / "odd.txt").string()));
  EXPECT_EQ(odd.exitCode, 1);
  EXPECT_NE(odd.errors.find("LastStage is 40"), std::string::npos) << odd.errors;

  // Wrong usage exits with 2, apart from the 1 for input that cannot be processed.
  EXPECT_EQ(RunTool(dir, kThemes + " pack only-one-argument").exitCode, 2);
}

// The design rules of the game's own themes, checked on the theme files the build made.
TEST(ShippedThemes, EveryThemeIsFullAndPlayable) {
  std::vector<fs::path> sources;
  for (const auto& entry : fs::directory_iterator(PELMORA_THEME_SOURCES)) {
    if (entry.path().extension() == ".txt") sources.push_back(entry.path());
  }
  // Also keeps the test from passing without checking anything when the folder holds no theme
  // sources.
  ASSERT_GE(sources.size(), 4u);
  for (const fs::path& source : sources) {
    SCOPED_TRACE(source.filename().string());
    std::string themeFile = (fs::path(PELMORA_STAGE_DIR) / source.stem()).string() + ".pth";
    std::unique_ptr<MemoryStream> entry = ReadArchiveEntry(themeFile, kStageSetEntry);
    // This refers to bytes owned by entry, which must stay alive as long as record is used.
    const std::vector<uint8_t>& record = entry->Bytes();
    // Stops the test on a wrong size, because the fixed offsets below would otherwise read past
    // the end.
    ASSERT_EQ(record.size(), kStageSetSize);
    // The top byte is made unsigned before the shift, so a set high bit does not overflow an int;
    // the cast back then gives the signed value.
    int32_t lastStage = static_cast<int32_t>(record[56] | record[57] << 8 | record[58] << 16 |
                                             static_cast<uint32_t>(record[59]) << 24);
    EXPECT_EQ(lastStage, 15);  // sixteen stages
    for (size_t i = kStagesOffset; i < record.size(); ++i) ASSERT_LE(record[i], 10) << i;

    Theme theme = DecodeStageSet(record.data(), record.size(), themeFile);
    EXPECT_FALSE(theme.title.empty());
    EXPECT_FALSE(theme.author.empty());
    // The build's theme file is the current source.
    EXPECT_EQ(EncodeStageSet(ParseThemeText(ReadWholeFile(source), source.string())), record);

    // Collected over all stages of one theme and started anew for the next, so a single stage need
    // not use every kind.
    std::set<int> kinds;
    for (size_t s = 0; s < theme.stages.size(); ++s) {
      const Stage& stage = theme.stages[s];
      int blocks = 0;
      for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kColumns; ++x) {
          if (stage.cells[y][x] != 0) {
            kinds.insert(stage.cells[y][x]);
            ++blocks;
          }
        }
      }
      EXPECT_GT(blocks, 0) << "stage " << s + 1;
      // Room for the ball under the blocks: the stage's last three rows stay empty.
      for (int y = kRows - 3; y < kRows; ++y) {
        // With 16 rows these are y 13 to 15, reported as rows 14 to 16.
        for (int x = 0; x < kColumns; ++x) {
          EXPECT_EQ(stage.cells[y][x], 0) << "stage " << s + 1 << " row " << y + 1;
        }
      }
    }
    // Empty cells were left out and no code above 10 got past the earlier check, so ten distinct
    // values can only be 1 to 10.
    EXPECT_EQ(kinds.size(), 10u) << "every block kind 1 to 10 appears in the theme";
  }
}

}  // namespace
}  // namespace pelmora::themes
