// A theme in memory and its stage-set record, the 3132-byte entry pelmorastg.pss of a theme
// file. Record layout (integers 32-bit little-endian):
//
//   offset  size  field
//        0    20  unused (zero)
//       20    17  author, NUL-padded (all 17 bytes may be text)
//       37    17  title, same rule
//       54     2  padding (zero)
//       56     4  LastStage: number of stages - 1, 0..15
//       60  3072  16 layouts of 192 bytes; layout s at 60 + 192s
//
// A layout is 12 columns of 16 cells, column by column: the cell in column x, row y is byte
// 16x + y. A cell byte is a block kind, 0 (empty) to 10.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelmora::themes {

constexpr size_t kStageSetSize = 3132;
constexpr int kColumns = 12;
constexpr int kRows = 16;
constexpr int kMaxStages = 16;
constexpr size_t kNameFieldSize = 17;
constexpr uint8_t kMaxBlockKind = 10;

constexpr size_t kAuthorOffset = 20;
constexpr size_t kTitleOffset = 37;
constexpr size_t kLastStageOffset = 56;
constexpr size_t kStagesOffset = 60;
constexpr size_t kLayoutSize = kColumns * kRows;

// The name of the record inside a theme archive.
constexpr char kStageSetEntry[] = "pelmorastg.pss";

// Everything wrong with a theme, in words a theme maker can act on ("file:line: what").
class ThemeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Stage {
  std::string name;  // only in the text form; the record has no stage names
  std::array<std::array<uint8_t, kColumns>, kRows> cells{};  // cells[row][column]
};

struct Theme {
  std::string title;
  std::string author;
  std::vector<Stage> stages;  // 1..16
};

// Names shown by the game's 8x8 font: printable ASCII, at most 17 characters. Returns an
// empty string when fine, else what is wrong.
std::string CheckName(const std::string& name);

// The record of a theme. Throws ThemeError for a theme the record cannot hold.
std::vector<uint8_t> EncodeStageSet(const Theme& theme);

// The theme held by a record (at least kStageSetSize bytes; as the game does, only the first
// kStageSetSize are looked at). Throws ThemeError, prefixed with source, for a record the game
// could not play or the text form could not hold: a LastStage outside 0..15, a cell outside
// 0..10 in a played stage, a name the font cannot show.
Theme DecodeStageSet(const uint8_t* data, size_t size, const std::string& source);

}  // namespace pelmora::themes
