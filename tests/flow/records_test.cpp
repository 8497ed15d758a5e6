/*
 * Checks a theme's records: a fixed 1076-byte image of one ranked game table and two per-stage
 * tables under a small header. The first tests work in memory, altering an image and comparing its
 * encoded bytes, so a stray change in any field shows. The RecordsFile tests then take images
 * through SaveRecords and LoadRecords in a folder made afresh per test. What ties the two halves
 * together is the check value: saving computes it from the numbers, and loading gives back default
 * tables when it does not match.
 */
#include "flow/records.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <set>
#include <string>

#include "archive/little_endian.h"
#include "tests/settings/settings_test_util.h"
#include "tests/support/test_folder.h"

namespace pelmora {
namespace {

namespace fs = std::filesystem;

// Built from a range and not from a C string, so the NULs inside the image are kept and the
// comparison covers its full length.
std::string AsText(const RecordsBytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Encodes the image as it stands, without computing the check value first. Comparing through this
// also covers the bytes after a name's NUL, which RecordNameText would hide.
std::string BytesOf(const RecordsImage& image) {
  return AsText(EncodeRecords(image));
}

// Overwrites four bytes with four, so the file keeps its size and the fields behind it their
// offsets. The check value is left alone: patching a field that counts is how a test spoils a
// file.
void PatchInt32(std::string& file, size_t offset, int32_t value) {
  uint8_t le[4];
  // The file is little-endian whatever the machine's own order.
  PutLe32(le, static_cast<uint32_t>(value));
  file.replace(offset, 4, reinterpret_cast<const char*>(le), 4);
}

// A name field holding `bytes` and NULs after them.
RecordName NameField(const std::string& bytes) {
  // This reports a name that is too long but does not stop the test, so the copy below still
  // bounds itself to the field.
  EXPECT_LE(bytes.size(), kRecordNameSize);
  // The braces zero the whole field, which gives the NULs after a short name.
  RecordName field{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), kRecordNameSize), field.begin());
  return field;
}

// The tables of `image` are the defaults, whatever its header holds.
void ExpectDefaultTables(const RecordsImage& image) {
  // Taking over the header of the image leaves the tables as the only place where the two
  // encodings can differ.
  RecordsImage expected = InitialRecordsImage();
  expected.Magic = image.Magic;
  expected.FormatValue = image.FormatValue;
  expected.CheckValue = image.CheckValue;
  EXPECT_EQ(BytesOf(image), BytesOf(expected));
}

// An image unlike the defaults everywhere, so a reset or a copy shows.
RecordsImage UnusualImage() {
  RecordsImage image = InitialRecordsImage();
  for (int32_t i = 0; i < kNormalRecords; ++i) {
    NormalRecord& entry = image.NormalTable[i];
    // Bytes follow the NUL on purpose: entry 0 holds "P0", a NUL and "tail", so code that copies
    // names only as text loses the tail and fails the byte comparison.
    entry.Name = NameField(std::string("P") + char('0' + i) + std::string("\0tail", 5));
    // Scores fall from 90000 to 81000, so the table is in ranking order, as the insertion tests
    // need.
    entry.Score = 90000 - 1000 * i;
    entry.StagesCleared = i;
    entry.BlocksBroken = 300 + i;
    entry.TimeMs = 120000 + 7 * i;
  }
  // The two stage tables get different names and numbers, so mixing up one with the other shows as
  // well.
  for (int32_t s = 0; s < kStageRecords; ++s) {
    image.StageScoreTable[s] = {NameField("SCORER"), 5000 + s, 40 + s, 61000 + s};
    image.StageTimeTable[s] = {NameField("RUNNER"), 3000 + s, 20 + s, 45000 + s};
  }
  return image;
}

// The value is a sum over the three tables divided by 13: the score, the blocks broken or the
// maximum hit, and the time modulo 65521. These results fix the format, since a file whose stored
// value differs from the computed one is refused on loading.
TEST(RecordsCheckValue, HandComputedCases) {
  // The defaults: 59999999 % 65521 = 48284 (65521 * 915 = 59951715). The normal table adds
  // 10 * (100 + 48284) + (1 + ... + 10) = 483895, the 32 stage entries 32 * 48284 = 1545088;
  // 2028983 / 13 = 156075.
  EXPECT_EQ(ComputeCheckValue(InitialRecordsImage()), 156075);

  // Every field that counts, each in a different table.
  RecordsImage each{};
  each.NormalTable[9].BlocksBroken = 13;
  each.StageScoreTable[3].Score = 65;
  each.StageTimeTable[7].MaxHit = 26;
  each.NormalTable[0].TimeMs = 65521 + 39;
  // The four parts are multiples of 13, so the division drops nothing and leaving out one field
  // changes the result: 1 + 5 + 2 + 3 = 11. The time counts as 39, being 65521 more than that.
  EXPECT_EQ(ComputeCheckValue(each), (13 + 65 + 26 + 39) / 13);

  // Negative numbers: -70000 % 65521 is -4479 (the dividend's sign), the sum -4579, and
  // -4579 / 13 = -352.2 truncates to -352.
  RecordsImage negative{};
  negative.StageScoreTable[0].Score = -100;
  // Rounding towards minus infinity would break this case: the remainder would be 61042 instead of
  // -4479, and -4579 / 13 would give -353.
  negative.StageScoreTable[0].TimeMs = -70000;
  EXPECT_EQ(ComputeCheckValue(negative), -352);

  // The sum wraps round in 32 bits: 2 * INT32_MAX + 100 is 98, and 98 / 13 = 7.
  RecordsImage wrapping{};
  // Signed overflow is undefined in C++, so the sum has to be formed in unsigned or wider
  // arithmetic and then brought back to 32 signed bits.
  wrapping.NormalTable[0].Score = INT32_MAX;
  wrapping.NormalTable[1].Score = INT32_MAX;
  wrapping.StageTimeTable[15].MaxHit = 100;
  EXPECT_EQ(ComputeCheckValue(wrapping), 7);
  wrapping.StageTimeTable[15].MaxHit = INT32_MIN;  // 2^32 - 2 - 2^31 = INT32_MAX - 1
  EXPECT_EQ(ComputeCheckValue(wrapping), (INT32_MAX - 1) / 13);
  wrapping.StageTimeTable[15].TimeMs = INT32_MIN;  // plus INT32_MIN % 65521 = -32873
  EXPECT_EQ(ComputeCheckValue(wrapping), (INT32_MAX - 1 - 32873) / 13);
}

TEST(RecordsCheckValue, NamesStagesClearedAndTheHeaderAreNotChecked) {
  const RecordsImage base = UnusualImage();
  // The value as computed, not the one stored in the image, which UnusualImage leaves as the
  // defaults had it.
  const int32_t check = ComputeCheckValue(base);
  RecordsImage changed = base;
  changed.NormalTable[4].Name = NameField("SOMEONE");
  changed.StageTimeTable[2].Name = NameField("ELSE");
  changed.NormalTable[4].StagesCleared = 16;
  changed.Magic = {'X', 'Y', 'Z'};
  changed.FormatValue = -1;
  changed.CheckValue = 12345;
  EXPECT_EQ(ComputeCheckValue(changed), check);

  changed = base;
  // Adding 13 moves the quotient by exactly one. A smaller step could vanish in the division: sums
  // of 26 and 38 both give 2.
  changed.NormalTable[4].Score += 13;
  EXPECT_NE(ComputeCheckValue(changed), check);
}

TEST(RecordsImage, BytesRoundTripExactly) {
  // Every byte different, names with bytes after their NUL and without any NUL.
  RecordsBytes bytes{};
  // Steps of 7 modulo 256 run through 256 different values before repeating, so a field read from
  // a neighbouring offset gives another number.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  // Ends the first normal name after two bytes while leaving other bytes behind the NUL.
  bytes[kNormalTableOffset + 2] = 0;
  EXPECT_EQ(AsText(EncodeRecords(DecodeRecords(bytes))), AsText(bytes));

  const RecordsImage image = DecodeRecords(bytes);
  // Decoding takes the stored check value as it is and does not judge it; here it is just pattern
  // bytes.
  EXPECT_EQ(image.FormatValue, LeInt32(bytes.data() + kFormatValueOffset));
  EXPECT_EQ(image.CheckValue, LeInt32(bytes.data() + kCheckValueOffset));
  const uint8_t* normal9 = bytes.data() + kNormalTableOffset + 9 * kNormalRecordSize;
  // The literal offsets state the record layout independently of the structs: twelve bytes of
  // name, then 32-bit fields at 12, 16, 20 and 24, with the normal record having one field more
  // than a stage record.
  EXPECT_EQ(image.NormalTable[9].Score, LeInt32(normal9 + 12));
  EXPECT_EQ(image.NormalTable[9].StagesCleared, LeInt32(normal9 + 16));
  EXPECT_EQ(image.NormalTable[9].BlocksBroken, LeInt32(normal9 + 20));
  EXPECT_EQ(image.NormalTable[9].TimeMs, LeInt32(normal9 + 24));
  const uint8_t* time15 = bytes.data() + kStageTimeTableOffset + 15 * kStageRecordSize;
  EXPECT_EQ(image.StageTimeTable[15].Score, LeInt32(time15 + 12));
  EXPECT_EQ(image.StageTimeTable[15].MaxHit, LeInt32(time15 + 16));
  EXPECT_EQ(image.StageTimeTable[15].TimeMs, LeInt32(time15 + 20));
  const uint8_t* score0 = bytes.data() + kStageScoreTableOffset;
  EXPECT_EQ(image.StageScoreTable[0].Score, LeInt32(score0 + 12));
  // The name is the text before its NUL.
  const auto* name0 = reinterpret_cast<const char*>(bytes.data() + kNormalTableOffset);
  EXPECT_EQ(RecordNameText(image.NormalTable[0].Name), std::string(name0, 2));
}

TEST(RecordsImage, StartsWithTheHeaderAndTheDefaults) {
  const std::string bytes = BytesOf(InitialRecordsImage());
  EXPECT_EQ(bytes.substr(0, kMagicSize), std::string("MGS4") + std::string(16, '\0'));
  EXPECT_EQ(LeInt32(reinterpret_cast<const uint8_t*>(bytes.data()) + kFormatValueOffset), 112);

  const RecordsImage image = InitialRecordsImage();
  for (int32_t i = 0; i < kNormalRecords; ++i) {
    const NormalRecord& entry = image.NormalTable[i];
    EXPECT_EQ(entry.Name, NameField("AAAAAAAA"));
    EXPECT_EQ(entry.Score, 100);
    EXPECT_EQ(entry.StagesCleared, 0);
    // The one number that differs between default entries. Fewer blocks rank first, so 1 to 10
    // puts the defaults in strict order with no two equal.
    EXPECT_EQ(entry.BlocksBroken, i + 1);
    EXPECT_EQ(entry.TimeMs, 59999999);
  }
  for (const auto* table : {&image.StageScoreTable, &image.StageTimeTable}) {
    for (const StageRecord& entry : *table) {
      EXPECT_EQ(entry.Name, NameField("AAAAAAAA"));
      EXPECT_EQ(entry.Score, 0);
      EXPECT_EQ(entry.MaxHit, 0);
      EXPECT_EQ(entry.TimeMs, 59999999);
    }
  }
}

TEST(RecordsNames, AtMostEightCharactersAndNulsAfterThem) {
  // The old field has "xyz" behind its NUL, so a setter that wrote just the new text could leave
  // old bytes in the file.
  RecordName field = NameField(std::string("OLDNAME\0xyz", 11));
  SetRecordName(field, "ABCDEFGHIJK");
  // Eight characters in a field of twelve leave four NULs, so a name set this way ends within its
  // field.
  EXPECT_EQ(field, NameField("ABCDEFGH"));
  EXPECT_EQ(RecordNameText(field), "ABCDEFGH");
  SetRecordName(field, "BO");
  EXPECT_EQ(field, NameField("BO"));  // nothing of the longer name left behind
  SetRecordName(field, "");
  EXPECT_EQ(RecordNameText(field), "");
  // A field without a NUL reads as all its twelve bytes, never past them.
  EXPECT_EQ(RecordNameText(NameField("ABCDEFGHIJKL")), "ABCDEFGHIJKL");
}

TEST(RecordsRanking, ScoreThenTimeThenBlocksBroken) {
  // The cases below go one step to either side of these values. Stages cleared, here 3, take no
  // part: 16 of them do not win a tie.
  const NormalRecord entry{NameField("E"), 1000, 3, 50, 90000};
  struct Case {
    GameResult result;
    bool ranksBefore;
  };
  const Case cases[] = {
      {{1001, 0, 999, 999999}, true},  // a higher score wins whatever else
      {{999, 16, 0, 0}, false},        // a lower score loses whatever else
      {{1000, 0, 999, 89999}, true},   // at an equal score the time comes before the blocks
      {{1000, 0, 0, 90001}, false},
      {{1000, 0, 49, 90000}, true},  // then fewer blocks broken
      {{1000, 0, 51, 90000}, false},
      {{1000, 16, 50, 90000}, false},  // an equal does not rank before
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RanksBefore(c.result, entry), c.ranksBefore)
        << c.result.Score << " " << c.result.TimeMs << " " << c.result.BlocksBroken;
  }
}

TEST(RecordsRanking, InsertsAfterItsEqualsAndDropsTheLast) {
  // 5000 into the defaults: the first entry, the default with 10 blocks broken drops out.
  RecordsImage image = InitialRecordsImage();
  // Every default scores 100, so 5000 goes in front and the others move down one. Entry i then
  // holds what was entry i - 1, whose blocks broken are i.
  EXPECT_EQ(InsertNormalRecord(image, "WINNER", {5000, 16, 777, 654321}), 0);
  const NormalRecord& first = image.NormalTable[0];
  EXPECT_EQ(first.Name, NameField("WINNER"));
  EXPECT_EQ(first.Score, 5000);
  EXPECT_EQ(first.StagesCleared, 16);
  EXPECT_EQ(first.BlocksBroken, 777);
  EXPECT_EQ(first.TimeMs, 654321);
  for (int32_t i = 1; i < kNormalRecords; ++i) {
    EXPECT_EQ(image.NormalTable[i].BlocksBroken, i) << "entry " << i;
  }

  // The equal of the defaults' entry 3 (4 blocks broken) beats entry 4 and goes in after it.
  image = InitialRecordsImage();
  // Against entry 3 it is 4 blocks to 4, which does not rank before; against entry 4 it is 4 to 5,
  // which does. An earlier equal thus keeps its place.
  EXPECT_EQ(InsertNormalRecord(image, "EQUAL", {100, 2, 4, 59999999}), 4);
  const int32_t blocks[kNormalRecords] = {1, 2, 3, 4, 4, 5, 6, 7, 8, 9};
  for (int32_t i = 0; i < kNormalRecords; ++i) {
    EXPECT_EQ(image.NormalTable[i].BlocksBroken, blocks[i]) << "entry " << i;
  }
  EXPECT_EQ(RecordNameText(image.NormalTable[4].Name), "EQUAL");
  EXPECT_EQ(image.NormalTable[4].StagesCleared, 2);
  EXPECT_EQ(RecordNameText(image.NormalTable[3].Name), "AAAAAAAA");

  // The last place: only entry 9 changes; a long name is cut to eight characters.
  const RecordsImage table = UnusualImage();
  image = table;
  // It ties with entry 9 at 81000 and wins on time, 1 ms against 120063, but is below the 82000 of
  // entry 8.
  EXPECT_EQ(InsertNormalRecord(image, "LASTPLACE", {81000, 0, 1, 1}), 9);
  EXPECT_EQ(image.NormalTable[9].Name, NameField("LASTPLAC"));
  // With the one changed entry put back, the whole image must be the old one again, so nothing
  // above it moved.
  image.NormalTable[9] = table.NormalTable[9];
  EXPECT_EQ(BytesOf(image), BytesOf(table));
}

TEST(RecordsRanking, AResultThatRanksNowhereChangesNothing) {
  const RecordsImage table = UnusualImage();
  const NormalRecord& last = table.NormalTable[9];
  const GameResult results[] = {
      {last.Score, 16, last.BlocksBroken, last.TimeMs},  // the tenth entry's equal
      {last.Score, 0, 0, last.TimeMs + 1},               // fewer blocks but slower
      {last.Score - 1, 16, 0, 0},
      {INT32_MIN, 0, 0, 0},
  };
  for (const GameResult& result : results) {
    RecordsImage image = table;
    // Returns -1 for no place. The name is not written either, as the byte comparison below
    // proves.
    EXPECT_EQ(InsertNormalRecord(image, "NOBODY", result), -1) << result.Score;
    EXPECT_EQ(BytesOf(image), BytesOf(table)) << result.Score;
  }
}

TEST(RecordsStages, StoreAndResetTouchOnlyTheirEntry) {
  const RecordsImage table = UnusualImage();
  RecordsImage image = table;
  StoreStageRecord(image, StageTable::Score, 3, "HIGHSCORER", 9999, 77, 65432);
  // A reference into the image, not a copy: it has to be copied into the expected image before the
  // reset below overwrites the entry.
  const StageRecord& stored = image.StageScoreTable[3];
  EXPECT_EQ(stored.Name, NameField("HIGHSCOR"));
  EXPECT_EQ(stored.Score, 9999);
  EXPECT_EQ(stored.MaxHit, 77);
  EXPECT_EQ(stored.TimeMs, 65432);
  StoreStageRecord(image, StageTable::Time, 15, "FAST", 10, 2, 3000);
  EXPECT_EQ(image.StageTimeTable[15].Name, NameField("FAST"));
  EXPECT_EQ(image.StageTimeTable[15].TimeMs, 3000);

  RecordsImage expected = table;
  expected.StageScoreTable[3] = stored;
  expected.StageTimeTable[15] = image.StageTimeTable[15];
  EXPECT_EQ(BytesOf(image), BytesOf(expected));

  // One call resets this stage in both tables, while the entry just stored for stage 15 stays.
  ResetStageRecords(image, 3);
  expected.StageScoreTable[3] = InitialRecordsImage().StageScoreTable[3];
  expected.StageTimeTable[3] = InitialRecordsImage().StageTimeTable[3];
  EXPECT_EQ(BytesOf(image), BytesOf(expected));

  ResetNormalRecords(image);
  expected.NormalTable = InitialRecordsImage().NormalTable;
  EXPECT_EQ(BytesOf(image), BytesOf(expected));
}

TEST(RecordsStages, StagesOutsideTheTablesChangeNothing) {
  const RecordsImage table = UnusualImage();
  // Valid stages are 0 to 15. The two extremes would also expose a bounds check that does
  // arithmetic on the stage before comparing it.
  for (int32_t stage : {-1, 16, 17, INT32_MIN, INT32_MAX}) {
    RecordsImage image = table;
    StoreStageRecord(image, StageTable::Score, stage, "X", 1, 1, 1);
    StoreStageRecord(image, StageTable::Time, stage, "X", 1, 1, 1);
    ResetStageRecords(image, stage);
    EXPECT_EQ(BytesOf(image), BytesOf(table)) << "stage " << stage;
  }
}

// A program folder of its own for each test.
class RecordsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    appDirPath_ = pelmora::testing::FreshTestFolder("flow_records");
    // The records functions get the program folder as a string that ends in a slash.
    appDir_ = appDirPath_.string() + "/";
  }

  fs::path RecordDir() const { return appDirPath_ / "record"; }
  fs::path RecordFile(const std::string& theme) const { return RecordDir() / (theme + ".urd"); }

  // A good file of `image` as SaveRecords would write it.
  std::string GoodFile(RecordsImage image) const {
    // The image is taken by value, so the caller's check value stays as it was.
    image.CheckValue = ComputeCheckValue(image);
    return BytesOf(image);
  }

  void WriteRecordFile(const std::string& theme, const std::string& bytes) const {
    fs::create_directories(RecordDir());
    pelmora::testing::WriteTestFile(RecordFile(theme), bytes);
  }

  // Lists everything in the folder, so a temporary file left by a save shows up. The folder must
  // exist, or the iterator throws.
  std::set<std::string> RecordListing() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(RecordDir())) {
      names.insert(entry.path().filename());
    }
    return names;
  }

  fs::path appDirPath_;
  std::string appDir_;
};

TEST_F(RecordsFile, AGoodFileIsReadWholeAndOnlyItsFirst1076Bytes) {
  const std::string good = GoodFile(UnusualImage());
  WriteRecordFile("exact", good);
  WriteRecordFile("longer", good + std::string(300, '\x7f'));
  for (const char* theme : {"exact", "longer"}) {
    RecordsImage image = InitialRecordsImage();
    EXPECT_TRUE(LoadRecords(appDir_, theme, image)) << theme;
    EXPECT_EQ(BytesOf(image), good) << theme;
  }
  // Loading a file with extra bytes at its end does not cut it down.
  EXPECT_EQ(pelmora::testing::ReadTestFile(RecordFile("longer")).size(), good.size() + 300);
}

TEST_F(RecordsFile, UncheckedFieldsChangedByHandAreAccepted) {
  std::string file = GoodFile(UnusualImage());
  file.replace(kMagicOffset, 4, "XXXX");
  PatchInt32(file, kFormatValueOffset, 7);
  PatchInt32(file, kNormalTableOffset + 2 * kNormalRecordSize + 16, 9);  // StagesCleared
  // Writes over just the start of "RUNNER", leaving "ER" after the new NUL. The text reads "ZED",
  // yet the image must match the file in those bytes too.
  file.replace(kStageTimeTableOffset + 5 * kStageRecordSize, 4, std::string("ZED\0", 4));
  WriteRecordFile("edited", file);

  RecordsImage image = InitialRecordsImage();
  EXPECT_TRUE(LoadRecords(appDir_, "edited", image));
  EXPECT_EQ(BytesOf(image), file);
  EXPECT_EQ(image.FormatValue, 7);
  EXPECT_EQ(image.NormalTable[2].StagesCleared, 9);
  EXPECT_EQ(RecordNameText(image.StageTimeTable[5].Name), "ZED");
}

TEST_F(RecordsFile, ABadFileGivesTheDefaultsAndIsLeftAsItWas) {
  const std::string good = GoodFile(UnusualImage());
  std::string tampered = good;
  // 1000 more points move the sum by more than 13, so the stored check value no longer fits. The
  // header is changed as well to show whether it is taken over.
  PatchInt32(tampered, kNormalTableOffset + 12, UnusualImage().NormalTable[0].Score + 1000);
  tampered.replace(kMagicOffset, 4, "HACK");
  PatchInt32(tampered, kFormatValueOffset, 99);
  WriteRecordFile("short", good.substr(0, kRecordsFileSize - 1));
  WriteRecordFile("empty", "");
  WriteRecordFile("tampered", tampered);
  // Makes one level only, so it has to come after the files above, whose writing made the record
  // folder.
  fs::create_directory(RecordFile("folder"));  // a folder where the file should be
  const std::set<std::string> listing = RecordListing();

  struct Case {
    const char* theme;
    bool headerFromFile;  // the whole image was read, and its header kept
  };
  for (const Case& c : {Case{"short", false}, Case{"empty", false}, Case{"folder", false},
                        Case{"tampered", true}}) {
    // The image held another theme's records and header before.
    RecordsImage image = UnusualImage();
    image.Magic = {'P', 'R', 'E', 'V'};
    image.FormatValue = 5;
    EXPECT_FALSE(LoadRecords(appDir_, c.theme, image)) << c.theme;
    // Nothing of the records held before may remain, or one theme's scores would appear under
    // another.
    ExpectDefaultTables(image);
    // The value belongs to the defaults now in the tables, not to the refused file: 156075, as the
    // header does not count.
    EXPECT_EQ(image.CheckValue, ComputeCheckValue(image)) << c.theme;
    const std::string magic(image.Magic.data(), 4);
    EXPECT_EQ(magic, c.headerFromFile ? "HACK" : "PREV") << c.theme;
    EXPECT_EQ(image.FormatValue, c.headerFromFile ? 99 : 5) << c.theme;
  }

  // Nothing was written: every bad file as it was.
  EXPECT_EQ(RecordListing(), listing);
  EXPECT_EQ(pelmora::testing::ReadTestFile(RecordFile("short")), good.substr(0, 1075));
  EXPECT_EQ(pelmora::testing::ReadTestFile(RecordFile("tampered")), tampered);
}

TEST_F(RecordsFile, AMissingFileIsMadeWithTheDefaultsFolderAndAll) {
  RecordsImage image = InitialRecordsImage();
  // False means that no records were read, even though the file has just been made. The next load
  // of the same theme returns true.
  EXPECT_FALSE(LoadRecords(appDir_, "theme", image));
  ASSERT_TRUE(fs::exists(RecordFile("theme")));
  // Starts from an unlike image, so the defaults found afterwards must have come from the file.
  RecordsImage again = UnusualImage();
  EXPECT_TRUE(LoadRecords(appDir_, "theme", again));
  ExpectDefaultTables(again);
}

TEST_F(RecordsFile, SaveMakesTheFolderAndRoundTripsThroughLoad) {
  RecordsImage image = InitialRecordsImage();
  image.StageScoreTable[4].Name = NameField(std::string("AB\0rest\x01", 8));
  InsertNormalRecord(image, "PLAYER", {4321, 5, 60, 123456});
  // Cleared to show that saving puts the computed value into the caller's image as well as into
  // the file.
  image.CheckValue = 0;
  SaveRecords(appDir_, "wood", image);
  EXPECT_EQ(image.CheckValue, ComputeCheckValue(image));

  const std::string file = pelmora::testing::ReadTestFile(RecordFile("wood"));
  EXPECT_EQ(file, BytesOf(image));  // the bytes after a name's NUL included
  EXPECT_EQ(RecordListing(), std::set<std::string>{"wood.urd"});
  // Mode 0644: the owner writes, others may read.
  EXPECT_EQ(fs::status(RecordFile("wood")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);

  RecordsImage loaded{};
  EXPECT_TRUE(LoadRecords(appDir_, "wood", loaded));
  EXPECT_EQ(BytesOf(loaded), file);

  // Saving again replaces the file.
  StoreStageRecord(loaded, StageTable::Time, 0, "AGAIN", 1, 2, 3);
  SaveRecords(appDir_, "wood", loaded);
  RecordsImage again{};
  EXPECT_TRUE(LoadRecords(appDir_, "wood", again));
  EXPECT_EQ(RecordNameText(again.StageTimeTable[0].Name), "AGAIN");
}

// A theme whose file has the longest name a folder allows (251 characters and ".pth") has a
// records file of 255 characters; it is made, kept and read back like any other.
TEST_F(RecordsFile, AThemeOfTheLongestNameKeepsItsRecords) {
  // With ".urd" added the name has 255 characters, the usual limit for one file name, so a
  // temporary name made by lengthening it would not fit.
  const std::string theme(251, 'L');
  RecordsImage image = InitialRecordsImage();
  EXPECT_FALSE(LoadRecords(appDir_, theme, image));  // made with the defaults
  EXPECT_EQ(RecordListing(), std::set<std::string>{theme + ".urd"});
  InsertNormalRecord(image, "LONG", {77777, 3, 30, 4000});
  SaveRecords(appDir_, theme, image);
  RecordsImage again = InitialRecordsImage();
  EXPECT_TRUE(LoadRecords(appDir_, theme, again));
  EXPECT_EQ(RecordNameText(again.NormalTable[0].Name), "LONG");
  EXPECT_EQ(again.NormalTable[0].Score, 77777);
  EXPECT_EQ(RecordListing(), std::set<std::string>{theme + ".urd"});
}

// A folder, FIFO or device under a records file's name: the defaults, one line, and whatever
// is there stays as it is (a FIFO is never waited on).
TEST_F(RecordsFile, WhatIsNoFileGivesTheDefaultsWithOneLineAndStays) {
  fs::create_directories(RecordDir());
  fs::create_directory(RecordFile("folder"));
  ASSERT_EQ(::mkfifo(RecordFile("pipe").c_str(), 0644), 0);
  // A stream of zeros without end. Read as an image it would pass the check, since a sum of 0
  // matches a stored 0, so the kind of file has to be found out beforehand.
  fs::create_symlink("/dev/zero", RecordFile("zero"));
  const std::pair<const char*, const char*> cases[] = {
      {"folder", "a folder"}, {"pipe", "a FIFO"}, {"zero", "a device"}};
  for (const auto& [theme, kind] : cases) {
    RecordsImage image = UnusualImage();
    ::testing::internal::CaptureStderr();
    ::alarm(30);
    // Opening a FIFO for reading normally waits for a writer. Should that happen, the alarm set
    // above ends the test program after 30 seconds instead of leaving it stuck.
    EXPECT_FALSE(LoadRecords(appDir_, theme, image));
    ::alarm(0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "pelmora: records file \"" + RecordFile(theme).string() + "\": " + kind +
                  ", not a regular file; the defaults are used\n");
    ExpectDefaultTables(image);
  }
  EXPECT_TRUE(fs::is_directory(RecordFile("folder")));
  EXPECT_TRUE(fs::is_fifo(RecordFile("pipe")));
  // Asks about the link itself; following it would only show that the device still exists, not
  // that the link was kept.
  EXPECT_TRUE(fs::is_symlink(RecordFile("zero")));
  EXPECT_EQ(RecordListing(), (std::set<std::string>{"folder.urd", "pipe.urd", "zero.urd"}));
}

TEST_F(RecordsFile, AFailedSaveLeavesThePreviousFileWholeAndNothingBehind) {
  const std::string previous = GoodFile(UnusualImage());
  WriteRecordFile("wood", previous);
  RecordsImage image = InitialRecordsImage();
  InsertNormalRecord(image, "NEW", {99999, 1, 1, 1});
  {
    // 64 bytes are fewer than the 1076 of an image, so the save fails partway. The block around it
    // ends the limit before the later save, which must succeed.
    pelmora::testing::FileSizeLimit diskAlmostFull(64);
    try {
      SaveRecords(appDir_, "wood", image);
      FAIL() << "expected ERecordsError";
    } catch (const ERecordsError& e) {
      // The message has to name the records file concerned.
      EXPECT_NE(std::string(e.what()).find(RecordFile("wood").string()), std::string::npos)
          << e.what();
    }
  }
  EXPECT_EQ(pelmora::testing::ReadTestFile(RecordFile("wood")), previous);
  EXPECT_EQ(RecordListing(), std::set<std::string>{"wood.urd"});
  // The image keeps the new record, so a later save can write it.
  EXPECT_EQ(RecordNameText(image.NormalTable[0].Name), "NEW");
  SaveRecords(appDir_, "wood", image);
  EXPECT_EQ(pelmora::testing::ReadTestFile(RecordFile("wood")), BytesOf(image));
}

TEST_F(RecordsFile, ARecordFolderThatIsAFileFailsTheSave) {
  // A plain file stands where the folder belongs, so the folder can neither be made nor used.
  pelmora::testing::WriteTestFile(RecordDir(), "not a folder");
  RecordsImage image = InitialRecordsImage();
  InsertNormalRecord(image, "NEW", {99999, 1, 1, 1});
  try {
    SaveRecords(appDir_, "wood", image);
    FAIL() << "expected ERecordsError";
  } catch (const ERecordsError& e) {
    EXPECT_NE(std::string(e.what()).find(RecordFile("wood").string()), std::string::npos)
        << e.what();
  }
  EXPECT_EQ(pelmora::testing::ReadTestFile(RecordDir()), "not a folder");
  EXPECT_EQ(RecordNameText(image.NormalTable[0].Name), "NEW");

  // Below a program folder that is missing, the folder is not made either.
  const std::string missing = appDir_ + "gone/";
  // Saving makes the record folder itself but not its parent, so a wrong program path gives an
  // error and no new folders.
  EXPECT_THROW(SaveRecords(missing, "wood", image), ERecordsError);
  EXPECT_FALSE(fs::exists(appDirPath_ / "gone"));
}

}  // namespace
}  // namespace pelmora
