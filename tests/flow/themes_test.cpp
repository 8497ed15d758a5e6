/*
 * Checks how theme files in a program folder's stage/ subfolder are listed and loaded, and how a
 * stage set record is read. The helpers build a record byte by byte, wrap it in an archive and
 * write it to disk, so the theme code meets real files instead of stubs. Each fixture test first
 * fills the folder, then lists or loads, then compares the catalog rows, the log lines and the
 * stage set left behind. Tests of the record alone skip the disk and write straight into its
 * bytes.
 */
#include "flow/themes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "archive/archive_writer.h"
#include "tests/support/test_folder.h"

namespace pelmora {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Copies the characters with neither a terminator nor a length check. A short name ends properly
// only because StageSetBytes starts from a zeroed record, and a name of more than 17 bytes would
// run into whatever follows the field.
void PutName(Bytes& record, size_t offset, const std::string& name) {
  std::copy(name.begin(), name.end(), record.begin() + static_cast<ptrdiff_t>(offset));
}

// Stores the number lowest byte first, whatever the byte order of the host. Going through uint32_t
// makes the shifts well defined for negative values: -3 becomes FD FF FF FF.
void PutLastStage(Bytes& record, int32_t lastStage) {
  const auto v = static_cast<uint32_t>(lastStage);
  for (int i = 0; i < 4; ++i) record[kLastStageOffset + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A stage set whose layouts are filled with `fill` (so two records are told apart by it).
Bytes StageSetBytes(const std::string& theme, const std::string& creator, int32_t lastStage,
                    uint8_t fill) {
  Bytes record(kStageSetSize, 0);
  PutName(record, kThemeNameOffset, theme);
  PutName(record, kCreatorNameOffset, creator);
  PutLastStage(record, lastStage);
  // Only the layouts are filled, so the names and last stage written above survive. With 60 bytes
  // ahead of 16 layouts of 192 bytes, the record comes to 3132 bytes.
  std::fill(record.begin() + kStagesOffset, record.end(), fill);
  return record;
}

// Builds an archive with a single entry. Tests choose the entry ID freely, which is how they get
// an archive that is sound but holds no stage set.
Bytes ArchiveOf(const std::string& entryId, const Bytes& entry, bool packed = true) {
  return vxa::BuildArchive({{entryId, entry}}, packed);
}

std::string AsText(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// The size test has to come first, because std::equal reads as many bytes from the second range as
// the record holds. Extra bytes in the longer input are ignored, so an entry of 3133 bytes can
// still match.
bool SameBytes(const StageSetRecord& record, const Bytes& bytes) {
  return bytes.size() >= kStageSetSize &&
         std::equal(record.Bytes.begin(), record.Bytes.end(), bytes.begin());
}

// A program folder with its stage/ folder, made fresh for each test.
class Themes : public ::testing::Test {
 protected:
  void SetUp() override {
    appDirPath_ = testing::FreshTestFolder("flow");
    fs::create_directories(appDirPath_ / "stage");
    // The trailing slash matters: paths are formed by plain concatenation, as in appDir_ +
    // "stage/".
    appDir_ = appDirPath_.string() + "/";
  }

  fs::path StageFile(const std::string& name) const { return appDirPath_ / "stage" / name; }

  void WriteFile(const std::string& name, const Bytes& bytes) const {
    testing::WriteTestFile(StageFile(name), AsText(bytes));
  }

  // stage/<name>.pth holding the record as its stage set.
  void WriteTheme(const std::string& name, const Bytes& record, bool packed = true) const {
    WriteFile(name + ".pth", ArchiveOf(kStageSetEntry, record, packed));
  }

  // The listing, with what it logged.
  std::vector<std::string> List(ThemeCatalog& catalog) const {
    std::vector<std::string> log;
    ListThemes(appDir_, catalog, [&log](const std::string& line) { log.push_back(line); });
    return log;
  }

  // Directory iteration has no defined order, so the names go into a set that can be compared
  // directly.
  std::set<std::string> StageFolder() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(appDirPath_ / "stage")) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  fs::path appDirPath_;
  std::string appDir_;
};

// A catalog left over from an earlier listing: every row and index must be replaced.
ThemeCatalog UsedCatalog() {
  ThemeCatalog catalog;
  for (ThemeRow& row : catalog.ThemeList) row = {"old", "old creator", "old theme", 9};
  catalog.LastThemeIndex = 63;
  catalog.CurrentTheme = 12;
  return catalog;
}

// Files are written as b, A, c and expected back as A, b, c. After a listing the stage set belongs
// to the last theme read, here c, while CurrentTheme is 0 and points at A, so the two do not
// describe the same theme.
TEST_F(Themes, ListsInNameOrderWithoutRegardToCaseAndKeepsTheLastLoaded) {
  const Bytes b = StageSetBytes("Bee", "Bo", 3, 0xB);
  const Bytes a = StageSetBytes("Ant", "Al", 0, 0xA);
  const Bytes c = StageSetBytes("Cat", "Cy", 15, 0xC);
  WriteTheme("b", b);
  WriteTheme("A", a, /*packed=*/false);
  WriteTheme("c", c);
  WriteFile("notes.txt", Bytes{1, 2, 3});

  ThemeCatalog catalog = UsedCatalog();
  EXPECT_TRUE(List(catalog).empty());

  // LastThemeIndex is an index and not a count: three themes give 2.
  ASSERT_EQ(catalog.LastThemeIndex, 2);
  EXPECT_EQ(catalog.CurrentTheme, 0);
  struct Row {
    const char* fileName;
    const char* creator;
    const char* theme;
    int32_t lastStage;
  };
  const Row expected[] = {{"A", "Al", "Ant", 0}, {"b", "Bo", "Bee", 3}, {"c", "Cy", "Cat", 15}};
  for (size_t i = 0; i < 3; ++i) {
    const ThemeRow& row = catalog.ThemeList[i];
    EXPECT_EQ(row.FileName, expected[i].fileName) << i;
    EXPECT_EQ(row.CreatorName, expected[i].creator) << i;
    EXPECT_EQ(row.ThemeName, expected[i].theme) << i;
    EXPECT_EQ(row.LastStage, expected[i].lastStage) << i;
  }
  // Rows beyond the last theme must be blank, or the entries planted by UsedCatalog would still
  // show.
  for (size_t i = 3; i < catalog.ThemeList.size(); ++i) {
    const ThemeRow& row = catalog.ThemeList[i];
    EXPECT_TRUE(row.FileName.empty() && row.CreatorName.empty() && row.ThemeName.empty()) << i;
    EXPECT_EQ(row.LastStage, 0) << i;
  }
  EXPECT_TRUE(SameBytes(catalog.StageSet, c));
  // Nothing is written beside the themes while they are read.
  EXPECT_EQ(StageFolder(), (std::set<std::string>{"A.pth", "b.pth", "c.pth", "notes.txt"}));
}

// Seventy themes compete for 64 rows. The two-digit padding makes name order equal number order,
// so t00 to t63 are kept and t64 to t69 are dropped.
TEST_F(Themes, ListsAtMostTheFirst64) {
  for (int i = 0; i < 70; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "t%02d", i);
    WriteTheme(name, StageSetBytes(name, "", 0, static_cast<uint8_t>(i)));
  }
  ThemeCatalog catalog;
  EXPECT_TRUE(List(catalog).empty());
  EXPECT_EQ(catalog.LastThemeIndex, 63);
  EXPECT_EQ(catalog.CurrentTheme, 0);
  EXPECT_EQ(catalog.ThemeList[0].FileName, "t00");
  EXPECT_EQ(catalog.ThemeList[63].FileName, "t63");
  EXPECT_EQ(catalog.ThemeList[63].ThemeName, "t63");
  // The fill byte 63 proves that the stage set came from t63, the last listed theme, and not from
  // t69, the last one in the folder.
  EXPECT_TRUE(SameBytes(catalog.StageSet, StageSetBytes("t63", "", 0, 63)));
}

// With no themes LastThemeIndex is -1, yet CurrentTheme is still 0, so code using the catalog has
// to look at LastThemeIndex before it trusts the current row.
TEST_F(Themes, AnEmptyOrMissingStageFolderListsNothing) {
  ThemeCatalog catalog = UsedCatalog();
  EXPECT_TRUE(List(catalog).empty());
  EXPECT_EQ(catalog.LastThemeIndex, -1);
  EXPECT_EQ(catalog.CurrentTheme, 0);
  EXPECT_TRUE(catalog.ThemeList[0].FileName.empty());
  EXPECT_TRUE(catalog.ThemeList[63].ThemeName.empty());

  // fs::remove deletes a directory only when it is empty, which holds here because this test
  // writes no files.
  fs::remove(appDirPath_ / "stage");
  // The catalog is dirtied again so that the second listing has to clear it by itself, without
  // help from the first.
  catalog = UsedCatalog();
  EXPECT_TRUE(List(catalog).empty());
  EXPECT_EQ(catalog.LastThemeIndex, -1);
  EXPECT_EQ(catalog.CurrentTheme, 0);
}

TEST(StageSetRecord, NamesEndAtTheFirstNulOrAfter17Bytes) {
  struct Case {
    std::string field;  // the 17 bytes of the field
    std::string name;
  };
  const std::string full = "ABCDEFGHIJKLMNOPQ";
  // The explicit length of 17 keeps the embedded NULs, where a plain literal would stop at the
  // first one. The cases cover a full field without a terminator, a leading NUL that hides the
  // letters after it, leftover text after the NUL, and bytes above 0x7F that must come back
  // unchanged.
  const Case cases[] = {
      {full, full},
      {std::string("\0BCDEFGHIJKLMNOPQ", 17), ""},
      {std::string("Wood\0Stone\0\0\0\0\0\0\0", 17), "Wood"},
      {std::string("\x83\x65\x81\x5B\x83\x7D\0\0\0\0\0\0\0\0\0\0\0", 17),
       "\x83\x65\x81\x5B\x83\x7D"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.field.size(), kStageSetNameSize);
    StageSetRecord record;
    // Bytes right after each field are not part of it.
    record.Bytes.fill('X');
    std::copy(c.field.begin(), c.field.end(), record.Bytes.begin() + kCreatorNameOffset);
    EXPECT_EQ(record.CreatorName(), c.name);
    std::copy(c.field.begin(), c.field.end(), record.Bytes.begin() + kThemeNameOffset);
    EXPECT_EQ(record.ThemeName(), c.name);
    // Reading the creator again after the theme was written shows that the two fields do not
    // overlap.
    EXPECT_EQ(record.CreatorName(), c.name);
  }
}

TEST(StageSetRecord, LastStageAndStageIndexesStayWithinTheSixteenLayouts) {
  struct Case {
    int32_t stored;
    int32_t read;
  };
  // Values are limited when read, not when stored: 16 and 99 give 15, and negative values give 0.
  // The extremes of int32_t catch arithmetic that would overflow before the limit is applied.
  const Case cases[] = {{0, 0},   {1, 1},  {15, 15},       {16, 15},
                        {99, 15}, {-3, 0}, {INT32_MIN, 0}, {INT32_MAX, 15}};
  for (const Case& c : cases) {
    StageSetRecord record;
    Bytes bytes = StageSetBytes("", "", c.stored, 0);
    std::copy(bytes.begin(), bytes.end(), record.Bytes.begin());
    EXPECT_EQ(record.LastStage(), c.read) << c.stored;
  }

  StageSetRecord record;
  for (int s = 0; s < kStageLayouts; ++s) {
    for (int x = 0; x < kStageColumns; ++x) {
      for (int y = 0; y < kStageLines; ++y) {
        // Columns lie 16 bytes apart and the line is the offset within a column. The value encodes
        // layout and line but not the column.
        record.Bytes[kStagesOffset + kStageLayoutSize * s + 16 * x + y] =
            static_cast<uint8_t>(s * 16 + y);
      }
    }
  }
  EXPECT_EQ(record.Stages(0), record.Bytes.data() + 60);
  EXPECT_EQ(record.Stages(15), record.Bytes.data() + 60 + 192 * 15);
  EXPECT_EQ(record.Stages(5)[StageCellOffset(11, 7)], 5 * 16 + 7);
  // A stage index out of range is moved to the nearest layout, so the pointer returned stays
  // inside the record.
  EXPECT_EQ(record.Stages(-1), record.Stages(0));
  EXPECT_EQ(record.Stages(16), record.Stages(15));
}

TEST_F(Themes, ListedLastStageIsBoundedAndZeroMeansOneStage) {
  WriteTheme("a", StageSetBytes("", "", 0, 0));
  WriteTheme("b", StageSetBytes("", "", -3, 0));
  WriteTheme("c", StageSetBytes("", "", 99, 0));
  ThemeCatalog catalog;
  EXPECT_TRUE(List(catalog).empty());
  ASSERT_EQ(catalog.LastThemeIndex, 2);
  // The stored value is the index of the last stage, so the number of stages is one more.
  EXPECT_EQ(catalog.ThemeList[0].LastStage + 1, 1);
  EXPECT_EQ(catalog.ThemeList[1].LastStage, 0);
  EXPECT_EQ(catalog.ThemeList[2].LastStage, 15);
}

TEST_F(Themes, NamesReachTheListAsTheRecordHoldsThem) {
  Bytes record = StageSetBytes("", "", 0, 0);
  // Both names are exactly 17 characters, leaving no room for a terminator. The list must neither
  // cut the last character nor read on into the next field.
  PutName(record, kCreatorNameOffset, "CreatorNameIs17ch");
  PutName(record, kThemeNameOffset, "ThemeNameOf17Char");
  WriteTheme("full", record);
  WriteTheme("none", StageSetBytes("", "", 0, 0));
  ThemeCatalog catalog;
  List(catalog);
  ASSERT_EQ(catalog.LastThemeIndex, 1);
  EXPECT_EQ(catalog.ThemeList[0].CreatorName, "CreatorNameIs17ch");
  EXPECT_EQ(catalog.ThemeList[0].ThemeName, "ThemeNameOf17Char");
  EXPECT_EQ(catalog.ThemeList[1].CreatorName, "");
  EXPECT_EQ(catalog.ThemeList[1].ThemeName, "");
}

// Damaged theme files: each skipped with one line that names it, the others listed, and the
// stage set left as the last good theme made it.
TEST_F(Themes, SkipsADamagedThemeWithOneLineNamingIt) {
  const Bytes good1 = StageSetBytes("One", "", 1, 1);
  const Bytes good2 = StageSetBytes("Two", "", 2, 2);
  // The prefixes a_ to g_ fix the reading order, and with it the position of each log line checked
  // below.
  WriteTheme("a_good", good1);
  WriteFile("b_junk.pth", Bytes(600, 'j'));
  WriteFile("c_tiny.pth", Bytes{'V'});
  WriteTheme("d_good", good2);
  WriteFile("e_noentry.pth", ArchiveOf("other.bin", good1));
  // Dropping the last byte leaves an entry of 3131 bytes, the largest size that is still too
  // short.
  WriteFile("f_short.pth", ArchiveOf(kStageSetEntry, Bytes(good1.begin(), good1.end() - 1)));
  WriteFile("g_empty.pth", ArchiveOf(kStageSetEntry, Bytes{}, false));

  ThemeCatalog catalog;
  const std::vector<std::string> log = List(catalog);

  ASSERT_EQ(catalog.LastThemeIndex, 1);
  EXPECT_EQ(catalog.ThemeList[0].FileName, "a_good");
  EXPECT_EQ(catalog.ThemeList[1].FileName, "d_good");
  EXPECT_EQ(catalog.CurrentTheme, 0);
  // Three damaged files follow d_good in name order, and none of them may disturb the stage set it
  // loaded.
  EXPECT_TRUE(SameBytes(catalog.StageSet, good2));

  const char* skipped[] = {"b_junk.pth", "c_tiny.pth", "e_noentry.pth", "f_short.pth",
                           "g_empty.pth"};
  ASSERT_EQ(log.size(), std::size(skipped));
  for (size_t i = 0; i < log.size(); ++i) {
    EXPECT_NE(log[i].find(skipped[i]), std::string::npos) << log[i];
  }
  EXPECT_NE(log[3].find("3131 bytes"), std::string::npos) << log[3];
  EXPECT_NE(log[2].find("pelmorastg.pss"), std::string::npos) << log[2];
}

// What is no theme file is left out with its kind, never waited on (a FIFO) or read (a device);
// a theme that claims a stage set of two gigabytes, in a sparse file that size, is read for
// its first 3132 bytes and listed.
TEST_F(Themes, NoFileIsLeftOutWithItsKindAndAHugeClaimIsReadForItsRecordOnly) {
  const Bytes good = StageSetBytes("Good", "", 3, 1);
  const Bytes huge = StageSetBytes("Huge", "Claims", 15, 2);
  WriteTheme("a_good", good);
  fs::create_directory(StageFile("b_folder.pth"));
  // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
  ASSERT_EQ(::mkfifo(StageFile("c_pipe.pth").c_str(), 0644), 0);
  // The link leads to a device that yields zeros without end, so reading it to the end would never
  // finish.
  fs::create_symlink("/dev/zero", StageFile("d_zero.pth"));
  fs::create_symlink("gone.pth", StageFile("e_gone.pth"));  // nothing there: no line
  Bytes archive = ArchiveOf(kStageSetEntry, huge, /*packed=*/false);
  const int64_t claim = 2'000'000'000;
  // Overwrites the entry's four-byte size, lowest byte first: 2,000,000,000 is 0x77359400, stored
  // as 00 94 35 77.
  for (int i = 0; i < 4; ++i) archive[256 + 8 + i] = static_cast<uint8_t>(claim >> (8 * i));
  WriteFile("f_huge.pth", archive);
  // Here truncate lengthens the file, so that the claimed size really fits inside it. Otherwise
  // the claim could be refused as running past the end, and the bounded read would go untested.
  ASSERT_EQ(::truncate(StageFile("f_huge.pth").c_str(), claim + 4096), 0);

  ::alarm(30);  // a listing that waits on the FIFO ends the test program
  ThemeCatalog catalog;
  const std::vector<std::string> log = List(catalog);
  ::alarm(0);

  const std::string stage = appDir_ + "stage/";
  // Comparing the whole log also shows that f_huge.pth is accepted without a line.
  EXPECT_EQ(log, (std::vector<std::string>{
                     "theme file '" + stage +
                         "b_folder.pth': a folder, not a regular file; the theme is left out",
                     "theme file '" + stage +
                         "c_pipe.pth': a FIFO, not a regular file; the theme is left out",
                     "theme file '" + stage +
                         "d_zero.pth': a device, not a regular file; the theme is left out"}));
  ASSERT_EQ(catalog.LastThemeIndex, 1);
  EXPECT_EQ(catalog.ThemeList[0].FileName, "a_good");
  EXPECT_EQ(catalog.ThemeList[1].FileName, "f_huge");
  EXPECT_EQ(catalog.ThemeList[1].ThemeName, "Huge");
  EXPECT_EQ(catalog.ThemeList[1].LastStage, 15);
  EXPECT_TRUE(SameBytes(catalog.StageSet, huge));

  // Chosen later, a theme that has become a FIFO is refused the same way.
  StageSetRecord record;
  // The old file has to go first, since mkfifo fails when the path already exists.
  fs::remove(StageFile("a_good.pth"));
  ASSERT_EQ(::mkfifo(StageFile("a_good.pth").c_str(), 0644), 0);
  ::alarm(30);
  EXPECT_THROW(LoadStageSet(appDir_, "a_good", record), EThemeError);
  ::alarm(0);
}

// The damaged file sorts ahead of the 64 good ones. If it used up a row, t163 would fall off the
// end.
TEST_F(Themes, ADamagedThemeTakesNoneOfThe64Rows) {
  WriteFile("a.pth", Bytes(10, 0));
  for (int i = 0; i < 64; ++i) {
    WriteTheme("t" + std::to_string(100 + i), StageSetBytes("", "", 0, 0));
  }
  ThemeCatalog catalog;
  EXPECT_EQ(List(catalog).size(), 1u);
  EXPECT_EQ(catalog.LastThemeIndex, 63);
  EXPECT_EQ(catalog.ThemeList[0].FileName, "t100");
  EXPECT_EQ(catalog.ThemeList[63].FileName, "t163");
}

TEST_F(Themes, WithoutASinkTheSkippedThemeGoesToStderr) {
  WriteFile("broken.pth", Bytes(300, 1));
  ThemeCatalog catalog;
  ::testing::internal::CaptureStderr();
  ListThemes(appDir_, catalog);
  const std::string err = ::testing::internal::GetCapturedStderr();
  // Searching backwards from position 0 can match only at the very start, so this tests for a
  // prefix.
  EXPECT_EQ(err.rfind("pelmora: ", 0), 0u) << err;
  EXPECT_NE(err.find("broken.pth"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(catalog.LastThemeIndex, -1);
}

TEST_F(Themes, LoadingReplacesTheStageSetOrLeavesItAsItWas) {
  const Bytes first = StageSetBytes("First", "Me", 4, 0x11);
  Bytes longer = StageSetBytes("Longer", "You", 5, 0x22);
  longer.push_back(0x99);  // bytes past the record are not read
  WriteTheme("first", first);
  WriteTheme("longer", longer, /*packed=*/false);

  StageSetRecord stageSet;
  LoadStageSet(appDir_, "first", stageSet);
  EXPECT_TRUE(SameBytes(stageSet, first));
  LoadStageSet(appDir_, "longer", stageSet);
  EXPECT_TRUE(SameBytes(stageSet, longer));
  EXPECT_EQ(stageSet.ThemeName(), "Longer");

  WriteFile("junk.pth", Bytes(400, 'x'));
  WriteFile("noentry.pth", ArchiveOf("pelmoranf.bmp", first));
  WriteFile("short.pth", ArchiveOf(kStageSetEntry, Bytes(3131, 1)));
  // Each name fails for a different reason: no file, no archive, no stage set entry, and an entry
  // one byte short. All must raise EThemeError; any other exception type escapes the handler and
  // fails the test.
  for (const char* name : {"missing", "junk", "noentry", "short"}) {
    try {
      LoadStageSet(appDir_, name, stageSet);
      ADD_FAILURE() << name << " loaded";
    } catch (const EThemeError& error) {
      EXPECT_NE(std::string(error.what()).find(appDir_ + "stage/" + name + ".pth"),
                std::string::npos)
          << error.what();
    }
    // The stage set still holds the last successful load, so a failed load must not write into it
    // part way.
    EXPECT_TRUE(SameBytes(stageSet, longer)) << name;
  }
  EXPECT_EQ(StageFolder(), (std::set<std::string>{"first.pth", "longer.pth", "junk.pth",
                                                  "noentry.pth", "short.pth"}));
}

// The listing matches ".pth" in any letter case; such a theme must load under its listed name.
TEST_F(Themes, AThemeWhoseExtensionIsInCapitalsLoads) {
  const Bytes record = StageSetBytes("Caps", "", 2, 7);
  WriteFile("Loud.PTH", ArchiveOf(kStageSetEntry, record));
  ThemeCatalog catalog;
  EXPECT_TRUE(List(catalog).empty());
  ASSERT_EQ(catalog.LastThemeIndex, 0);
  // The listed name loses its extension but keeps its letter case, and it is the key that
  // LoadStageSet expects.
  EXPECT_EQ(catalog.ThemeList[0].FileName, "Loud");
  EXPECT_EQ(catalog.ThemeList[0].ThemeName, "Caps");

  StageSetRecord stageSet;
  LoadStageSet(appDir_, "Loud", stageSet);
  EXPECT_TRUE(SameBytes(stageSet, record));
  // Only the extension is matched loosely; the base name must agree in case.
  EXPECT_THROW(LoadStageSet(appDir_, "loud", stageSet), EThemeError);
}

}  // namespace
}  // namespace pelmora
