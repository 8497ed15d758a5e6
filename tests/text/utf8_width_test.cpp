/*
 * Checks how UTF-8 is split into characters and how many half-width cells a text takes. The tests
 * are tables of input and expected result, except the one that shortens a sequence byte by byte.
 * Both halves agree on bad input: an invalid byte is one byte long to the decoder and no cells
 * wide to the counter.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/text/text_width.h"
#include "platform/text/utf8.h"

namespace pelmora::text {
namespace {

struct DecodeCase {
  const char* name;
  std::string_view bytes;
  Utf8Char expected;
};

TEST(Utf8, DecodesTheFirstCharacterOrOneInvalidByte) {
  using namespace std::string_view_literals;
  // The sv suffix keeps the length of each literal, so the zero byte in the second case does not
  // end it.
  const DecodeCase cases[] = {
      {"ascii", "A"sv, {U'A', 1, true}},
      {"nul", "\0A"sv, {0, 1, true}},
      {"two bytes", "\xC3\xA9"sv, {U'é', 2, true}},
      {"three bytes", "\xE3\x81\x82"sv, {U'あ', 3, true}},
      {"four bytes", "\xF0\x9F\x98\x80"sv, {0x1F600, 4, true}},
      {"highest", "\xF4\x8F\xBF\xBF"sv, {0x10FFFF, 4, true}},
      {"stray continuation", "\x80"sv, {0, 1, false}},
      {"overlong two", "\xC0\x80"sv, {0, 1, false}},
      {"overlong three", "\xE0\x80\x80"sv, {0, 1, false}},
      {"overlong four", "\xF0\x8F\xBF\xBF"sv, {0, 1, false}},
      {"surrogate", "\xED\xA0\x80"sv, {0, 1, false}},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80"sv, {0, 1, false}},
      {"F5 lead", "\xF5\x80\x80\x80"sv, {0, 1, false}},
      {"FF", "\xFF"sv, {0, 1, false}},
      {"continuation missing", "\xE3\x41\x82"sv, {0, 1, false}},
  };
  for (const DecodeCase& c : cases) {
    const Utf8Char got = DecodeUtf8(c.bytes, 0);
    EXPECT_EQ(got.valid, c.expected.valid) << c.name;
    EXPECT_EQ(got.length, c.expected.length) << c.name;
    // An invalid result is judged by its flag and length alone; the code 0 in those rows is only a
    // filler.
    if (c.expected.valid) {
      EXPECT_EQ(got.code, c.expected.code) << c.name;
    }
  }
}

TEST(Utf8, ASequenceCutByTheEndOfTheTextIsInvalid) {
  // The bytes that would complete it are there in memory, just past the end of the view.
  const std::string whole = "\xF0\x9F\x98\x80";
  for (size_t size = 1; size < whole.size(); ++size) {
    const Utf8Char got = DecodeUtf8(std::string_view(whole.data(), size), 0);
    EXPECT_FALSE(got.valid) << size;
    EXPECT_EQ(got.length, 1u) << size;
  }
  // Position 1 is past the A, so this also covers a cut sequence that does not start the text.
  const Utf8Char last = DecodeUtf8("A\xE3\x81", 1);
  EXPECT_FALSE(last.valid);
}

TEST(HalfWidthCells, WideAndFullwidthCountTwoEverythingElseOne) {
  // The mixed texts add up both widths: "Pelmoraの設定を変更します。" has 7 Latin letters and 10 wide
  // characters, 7 + 2 * 10 = 27.
  const struct {
    const char* text;
    int32_t cells;
  } cases[] = {
      {"", 0},
      {"Quit Game", 9},
      {"ノーマルモードです。", 20},  // kana, long vowel mark, full stop
      {"Pelmoraの設定を変更します。", 27},
      {"今までの記録を表示します。", 26},
      {"ABCステージ", 11},
      {"ｱｲｳ", 3},         // half-width katakana
      {"ＡＢ１", 6},      // full-width forms
      {"\u3000", 2},      // ideographic space
      {"한글", 4},        // hangul syllables
      {"\U0002000B", 2},  // an ideograph of plane 2
      {"\U0001F600", 2},  // a wide emoji
      {"é×○→", 4},        // ambiguous width: one cell each
      {"A\xFF\x80"
       "B",
       2},              // invalid bytes take nothing
      {"\xE3\x81", 0},  // a cut-off kana
  };
  for (const auto& c : cases) EXPECT_EQ(HalfWidthCells(c.text), c.cells) << c.text;
}

TEST(HalfWidthCells, EdgesOfTheWideRanges) {
  // Mostly neighbours on either side of a boundary, such as 0x115F wide and 0x1160 not, so a range
  // that is off by one at that end fails.
  const struct {
    char32_t code;
    bool wide;
  } cases[] = {
      {0x10FF, false}, {0x1100, true},    {0x115F, true},  {0x1160, false}, {0x2FFF, false},
      {0x3000, true},  {0x303E, true},    {0x303F, false}, {0x3040, false}, {0x3041, true},
      {0xFF00, false}, {0xFF01, true},    {0xFF60, true},  {0xFF61, false}, {0xFFE6, true},
      {0xFFE7, false}, {0x4E00, true},    {0x9FFF, true},  {0x3FFFD, true}, {0x3FFFE, false},
      {0, false},      {0x10FFFF, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsWideCharacter(c.code), c.wide) << std::hex << c.code;
}

}  // namespace
}  // namespace pelmora::text
