// A theme in memory and its stage-set record, the 3132-byte entry pelmorastg.pss of a theme
// file. The record's layout is the game's own (flow/stage_set_format.h); the text form names
// the layout's lines rows. The theme tool writes only block kinds 0 (empty) to 10; the theme
// editor also writes back the cells of other values it found in a theme, as it found them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "flow/stage_set_format.h"

namespace pelmora::themes {

// The layout names the tool's callers use, and the text form's names for the field's size.
using pelmora::kLastStageOffset;
using pelmora::kStageSetEntry;
using pelmora::kStageSetSize;
using pelmora::kStagesOffset;

constexpr int kColumns = kStageColumns;
constexpr int kRows = kStageLines;
constexpr int kMaxStages = kStageLayouts;
constexpr uint8_t kMaxBlockKind = 10;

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
// The same record with every cell as it is, whatever its value (the game lays out those
// outside 0..10 as empty). Throws ThemeError for names or a number of stages the record cannot
// hold. For a theme of kinds 0..10 alone it is EncodeStageSet's record, byte for byte.
std::vector<uint8_t> LayStageSet(const Theme& theme);

// The theme held by a record (at least kStageSetSize bytes; as the game does, only the first
// kStageSetSize are looked at). Throws ThemeError, prefixed with source, for a record the game
// could not play or the text form could not hold: a LastStage outside 0..15, a cell outside
// 0..10 in a played stage, a name the font cannot show.
Theme DecodeStageSet(const uint8_t* data, size_t size, const std::string& source);

}  // namespace pelmora::themes
