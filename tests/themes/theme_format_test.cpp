/*
 * Checks the text form of a theme and its 3132-byte binary record against each other.
 * ParseThemeText makes a Theme from text, EncodeStageSet makes the record from it, DecodeStageSet
 * reads a record back and FormatThemeText writes text again; one small theme feeds most of these
 * steps. Fixed offsets and cell codes are checked as well as round trips, because an encoder and a
 * decoder that changed in step would still agree with each other. The rejection tests start from
 * valid input, spoil it in one way and look for the matching ThemeError message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/theme_record.h"
#include "flow/theme_text.h"

namespace pelmora::themes {
namespace {

using namespace std::string_literals;

// Two stages that between them use every cell character.
const char kSmallTheme[] =
    "; a small theme\n"
    "title: Test Pattern\n"
    "author:  Someone  \n"
    "\n"
    "stage 1: Kinds\n"
    ".abcDEFG@*#.\n"
    "............\n"
    "#..........a\n"
    "............\n"
    "............\n"
    "............\n"
    "............\n"
    "............\n"
    "............\n"
    "............\n"
    "............\n"
    "............\n"
    "............\n"
    "............\n"
    "............\n"
    "G...........   ; the last row\n"
    "stage 2\r\n"
    "aaaaaaaaaaaa\r\n"
    "bbbbbbbbbbbb\r\n"
    "; comments may sit between rows\n"
    "cccccccccccc\n"
    "DDDDDDDDDDDD\n"
    "EEEEEEEEEEEE\n"
    "FFFFFFFFFFFF\n"
    "GGGGGGGGGGGG\n"
    "@@@@@@@@@@@@\n"
    "************\n"
    "############\n"
    "............\n"
    "............\n"
    "............\n"
    "............\n"
    "............\n"
    "............";  // no line feed at the end

// Parses afresh on each call, so a test may change its copy without touching another. The second
// argument is only a label for the source; nothing is read from disk.
Theme SmallTheme() {
  return ParseThemeText(kSmallTheme, "small.txt");
}

// Finds a cell by the raw layout, without the decoder: a 60-byte header, then 192 bytes (12
// columns of 16 rows) a stage. Stage 1, x 7, y 9 is byte 60 + 192 + 112 + 9 = 373. All indexes
// count from 0.
uint8_t Cell(const std::vector<uint8_t>& record, int stage, int x, int y) {
  return record[60 + 192 * stage + 16 * x + y];
}

TEST(ThemeFormat, ParsesTheTextForm) {
  Theme theme = SmallTheme();
  EXPECT_EQ(theme.title, "Test Pattern");
  // The source line has spaces before and after the name, and both must be trimmed.
  EXPECT_EQ(theme.author, "Someone");
  ASSERT_EQ(theme.stages.size(), 2u);
  EXPECT_EQ(theme.stages[0].name, "Kinds");
  // This heading has no name and ends in CR LF, so a carriage return that was kept would show up
  // here as a name.
  EXPECT_EQ(theme.stages[1].name, "");
  // The row ".abcDEFG@*#." lists the characters in code order, so column x holds code x up to '#'
  // at 10; the last column is '.' again, which is 0.
  for (int x = 0; x < 12; ++x) EXPECT_EQ(theme.stages[0].cells[0][x], x <= 10 ? x : 0);
  EXPECT_EQ(theme.stages[0].cells[2][0], 10);
  EXPECT_EQ(theme.stages[0].cells[2][11], 1);
  EXPECT_EQ(theme.stages[0].cells[15][0], 7);
  // Each row repeats one character, from 'a' in row 0 to '#' in row 9, so any column shows the
  // code y + 1. The comment line between the rows must not count as a row, or the later codes
  // would shift.
  for (int y = 0; y < 16; ++y) EXPECT_EQ(theme.stages[1].cells[y][5], y < 10 ? y + 1 : 0);
}

TEST(ThemeFormat, RecordLayout) {
  std::vector<uint8_t> record = EncodeStageSet(SmallTheme());
  ASSERT_EQ(record.size(), 3132u);
  for (size_t i = 0; i < 20; ++i) EXPECT_EQ(record[i], 0) << i;
  // The s suffix keeps the final NUL in the expected string, so the terminator is compared too.
  // The author field is bytes 20 to 36 and the title field bytes 37 to 53, 17 bytes each.
  EXPECT_EQ(std::string(record.begin() + 20, record.begin() + 28), "Someone\0"s);
  EXPECT_EQ(std::string(record.begin() + 37, record.begin() + 50), "Test Pattern\0"s);
  EXPECT_EQ(record[54], 0);
  EXPECT_EQ(record[55], 0);
  EXPECT_EQ(record[56], 1);  // LastStage, little-endian
  // The OR of the three high bytes is 0 only if each of them is 0.
  EXPECT_EQ(record[57] | record[58] | record[59], 0);
  // Column by column: cell (x, y) of a layout is byte 16x + y.
  EXPECT_EQ(Cell(record, 0, 1, 0), 1);
  EXPECT_EQ(Cell(record, 0, 10, 0), 10);
  EXPECT_EQ(Cell(record, 0, 11, 2), 1);
  EXPECT_EQ(Cell(record, 0, 0, 15), 7);
  EXPECT_EQ(Cell(record, 1, 7, 9), 10);
  // The theme has two stages, so the cells from byte 60 + 384 = 444 to the end belong to the 14
  // unused stages and must be zero.
  for (size_t i = 60 + 2 * 192; i < record.size(); ++i) EXPECT_EQ(record[i], 0) << i;
}

TEST(ThemeFormat, RoundTripsThroughRecordAndText) {
  Theme theme = SmallTheme();
  std::vector<uint8_t> record = EncodeStageSet(theme);
  Theme decoded = DecodeStageSet(record.data(), record.size(), "small.pth");
  EXPECT_EQ(decoded.title, theme.title);
  EXPECT_EQ(decoded.author, theme.author);
  ASSERT_EQ(decoded.stages.size(), theme.stages.size());
  for (size_t s = 0; s < theme.stages.size(); ++s) {
    // Only cells are compared: 60 header bytes and 16 stages of 192 fill the whole record, which
    // leaves no room for stage names.
    EXPECT_EQ(decoded.stages[s].cells, theme.stages[s].cells) << "stage " << s + 1;
  }
  std::string text = FormatThemeText(decoded);
  Theme reparsed = ParseThemeText(text, "again.txt");
  EXPECT_EQ(EncodeStageSet(reparsed), record);
  EXPECT_EQ(FormatThemeText(reparsed), text);
  // Stage names are for the reader of the text and survive a text round trip.
  EXPECT_NE(FormatThemeText(theme).find("stage 1: Kinds\n"), std::string::npos);
}

TEST(ThemeFormat, NameFieldsUseAllSeventeenBytes) {
  Theme theme = SmallTheme();
  // Exactly 17 characters, so the field is full and has no NUL; the decoder has to stop at the
  // field's end, byte 53.
  theme.title = "Seventeen chars!!";
  theme.author = "";
  std::vector<uint8_t> record = EncodeStageSet(theme);
  EXPECT_EQ(record[54], 0);  // the title does not spill into the padding
  Theme decoded = DecodeStageSet(record.data(), record.size(), "t");
  EXPECT_EQ(decoded.title, "Seventeen chars!!");
  EXPECT_EQ(decoded.author, "");
  // Bytes after the NUL of a name are not part of it.
  record[20] = 0;
  // The field now starts with a NUL followed by 'x', which must still read as an empty author.
  record[21] = 'x';
  EXPECT_EQ(DecodeStageSet(record.data(), record.size(), "t").author, "");
}

TEST(ThemeFormat, RejectsRecordsTheGameCouldNotPlay) {
  const std::vector<uint8_t> good = EncodeStageSet(SmallTheme());
  struct Case {
    const char* what;
    size_t offset;
    uint8_t value;
    const char* message;
  };
  // Each case overwrites one byte of a valid record. LastStage is a signed little-endian number:
  // the good bytes 01 00 00 00 with 0xFF in the last place give 0xFF000001, or -16777215. Messages
  // count stages, columns and rows from 1, so offset 16 * 3 + 4 in the second stage is column 4,
  // row 5.
  const Case cases[] = {
      {"LastStage 16", 56, 16, "LastStage is 16"},
      {"LastStage -1", 59, 0xFF, "LastStage is -16777215"},
      {"block code 11", 60 + 192 + 16 * 3 + 4, 11, "stage 2, column 4, row 5 holds 0x0B"},
      {"negative block code", 60 + 5, 0x80, "stage 1, column 1, row 6 holds 0x80"},
      {"title in Shift-JIS", 37, 0x82, "title holds the byte 0x82"},
      {"control character in the author", 22, 0x07, "author holds the byte 0x07"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> record = good;
    record[c.offset] = c.value;
    try {
      DecodeStageSet(record.data(), record.size(), "bad.pth");
      // Reached only when the decoder did not throw; an exception of another type is not caught
      // below and fails the test as well.
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const ThemeError& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("bad.pth: ")), std::string::npos) << c.what;
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.what << ": " << e.what();
    }
  }
  // A stray byte in a stage after LastStage is never played and does not matter.
  std::vector<uint8_t> record = good;
  // This is the first cell of the sixth stage, while LastStage is 1, so only the first two stages
  // are checked for block codes.
  record[60 + 5 * 192] = 200;
  EXPECT_EQ(DecodeStageSet(record.data(), record.size(), "ok").stages.size(), 2u);
  // Too short for a stage set.
  EXPECT_THROW(DecodeStageSet(good.data(), 3131, "short"), ThemeError);
  EXPECT_THROW(DecodeStageSet(nullptr, 0, "empty"), ThemeError);
}

std::string Grid(int rows, const std::string& row = "............") {
  std::string text;
  for (int i = 0; i < rows; ++i) text += row + "\n";
  return text;
}

TEST(ThemeFormat, RejectsBadTextWithFileAndLine) {
  const std::string head = "title: T\nauthor: A\n";  // lines 1 and 2
  std::string seventeenStages = head;
  for (int s = 1; s <= 17; ++s) seventeenStages += "stage " + std::to_string(s) + "\n" + Grid(16);
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {head + "stage 1\n" + Grid(3) + "...........\n" + Grid(12),
       "f.txt:7: stage 1, row 4 has 11 cells; a row has 12"},
      {head + "stage 1\n" + Grid(3) + ".............\n" + Grid(12),
       "f.txt:7: stage 1, row 4 has 13"},
      {head + "stage 1\n" + Grid(1) + "....x.......\n" + Grid(14),
       "f.txt:5: stage 1, row 2, column 5: 'x' is no cell"},
      {head + "stage 1\n" + Grid(1) + "....d.......\n" + Grid(14), "'d' is no cell"},
      {head + "stage 1\n" + Grid(15), "f.txt:18: stage 1 ends after 15 rows"},
      {head + "stage 1\n" + Grid(15) + "\n" + Grid(1), "f.txt:19: stage 1 has only 15 rows"},
      {head + "stage 1\n" + Grid(15) + "stage 2\n", "f.txt:19: stage 1 has only 15 rows"},
      {head + "stage 1\n" + Grid(17), "f.txt:20: stage 1 already has its 16 rows"},
      {seventeenStages, "f.txt:275: a theme has at most 16 stages"},
      {head + "stage 2\n" + Grid(16), "f.txt:3: expected stage 1, found stage 2"},
      {head + "stage one\n" + Grid(16), "f.txt:3: a stage begins with 'stage N'"},
      {"title: Eighteen characters\nauthor: A\nstage 1\n" + Grid(16),
       "f.txt:1: the title is 19 characters long; at most 17 fit"},
      {"title: T\nauthor: Ré\nstage 1\n" + Grid(16), "f.txt:2: the author holds the byte 0xC3"},
      {"title: T\ntitle: U\nauthor: A\nstage 1\n" + Grid(16), "f.txt:2: a second 'title:' line"},
      {head + "stage 1\n" + Grid(16) + "author: B\n", "f.txt:20: a second 'author:' line"},
      {"author: A\nstage 1\n" + Grid(16), "f.txt: no 'title:' line"},
      {"title: T\nstage 1\n" + Grid(16), "f.txt: no 'author:' line"},
      {head, "f.txt: no stage"},
      {head + "name: X\n", "f.txt:3: expected 'title:', 'author:' or 'stage 1', found 'name: X'"},
  };
  for (const Case& c : cases) {
    try {
      ParseThemeText(c.text, "f.txt");
      ADD_FAILURE() << "accepted; expected: " << c.message;
    } catch (const ThemeError& e) {
      // A substring is enough, so a case may give just the part of the message that matters to it.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << "got: " << e.what() << "\nexpected: " << c.message;
    }
  }
}

}  // namespace
}  // namespace pelmora::themes
