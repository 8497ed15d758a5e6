/*
 * Converts a Theme to the fixed-size stage-set record and back, refusing what the record or the
 * game's font cannot hold. LayStageSet checks names and stage count and lays out the bytes;
 * EncodeStageSet adds the check of the block kinds on top. DecodeStageSet applies the same limits
 * when reading, so a theme it returns can be encoded again.
 */
#include "flow/theme_record.h"

#include <cstdio>

namespace pelmora::themes {
namespace {

std::string HexByte(uint8_t b) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", b);
  return text;
}

// Writes no NUL of its own: a shorter name is ended by the zeros already in the record, and one of
// 17 characters fills the field.
void PutName(std::vector<uint8_t>& record, size_t offset, const std::string& name) {
  for (size_t i = 0; i < name.size() && i < kStageSetNameSize; ++i) {
    record[offset + i] = static_cast<uint8_t>(name[i]);
  }
}

// The bytes up to the first NUL, or all 17 when there is none.
std::string GetName(const uint8_t* record, size_t offset) {
  std::string name;
  for (size_t i = 0; i < kStageSetNameSize && record[offset + i] != 0; ++i) {
    name += static_cast<char>(record[offset + i]);
  }
  return name;
}

}  // namespace

std::string CheckName(const std::string& name) {
  if (name.size() > kStageSetNameSize) {
    return "is " + std::to_string(name.size()) + " characters long; at most " +
           std::to_string(kStageSetNameSize) + " fit";
  }
  for (size_t i = 0; i < name.size(); ++i) {
    // Unsigned, so that bytes from 128 up compare and print as such: 0xE9 at index 3 is reported
    // as "0xE9 at character 4".
    auto c = static_cast<uint8_t>(name[i]);
    if (c < 32 || c > 126) {
      return "holds the byte " + HexByte(c) + " at character " + std::to_string(i + 1) +
             "; the game's font shows only printable ASCII";
    }
  }
  return "";
}

std::vector<uint8_t> EncodeStageSet(const Theme& theme) {
  // Runs first, so that a bad name or stage count is reported before a bad cell.
  std::vector<uint8_t> record = LayStageSet(theme);
  for (size_t s = 0; s < theme.stages.size(); ++s) {
    for (const auto& row : theme.stages[s].cells) {
      for (uint8_t kind : row) {
        if (kind > kMaxBlockKind) {
          throw ThemeError("stage " + std::to_string(s + 1) + " has block kind " +
                           std::to_string(kind) + "; kinds are 0 to 10");
        }
      }
    }
  }
  return record;
}

std::vector<uint8_t> LayStageSet(const Theme& theme) {
  if (std::string why = CheckName(theme.title); !why.empty()) {
    throw ThemeError("the title " + why);
  }
  if (std::string why = CheckName(theme.author); !why.empty()) {
    throw ThemeError("the author " + why);
  }
  if (theme.stages.empty() || theme.stages.size() > static_cast<size_t>(kMaxStages)) {
    throw ThemeError("a theme has 1 to 16 stages, not " + std::to_string(theme.stages.size()));
  }
  std::vector<uint8_t> record(kStageSetSize, 0);
  PutName(record, kCreatorNameOffset, theme.author);
  PutName(record, kThemeNameOffset, theme.title);
  // The subtraction cannot wrap, as an empty theme was refused above. Five stages give 4, stored
  // as the bytes 4, 0, 0, 0.
  uint32_t lastStage = static_cast<uint32_t>(theme.stages.size() - 1);
  for (int i = 0; i < 4; ++i) {
    record[kLastStageOffset + i] = static_cast<uint8_t>(lastStage >> (8 * i));
  }
  for (size_t s = 0; s < theme.stages.size(); ++s) {
    const Stage& stage = theme.stages[s];
    for (int y = 0; y < kRows; ++y) {
      for (int x = 0; x < kColumns; ++x) {
        // Cells are held by row but stored by column, at 16x + y within a layout: stage index 1,
        // column 2, row 3 goes to 60 + 192 + 35 = 287.
        record[kStagesOffset + kStageLayoutSize * s + StageCellOffset(x, y)] = stage.cells[y][x];
      }
    }
  }
  return record;
}

Theme DecodeStageSet(const uint8_t* data, size_t size, const std::string& source) {
  // Throws each time it is called, so the code after a failed check does not run.
  auto fail = [&source](const std::string& what) { throw ThemeError(source + ": " + what); };
  // Must precede every read below, since those index data without a bound of their own.
  if (size < kStageSetSize) {
    fail("the stage set is " + std::to_string(size) + " bytes; it must be " +
         std::to_string(kStageSetSize));
  }
  Theme theme;
  theme.author = GetName(data, kCreatorNameOffset);
  theme.title = GetName(data, kThemeNameOffset);
  if (std::string why = CheckName(theme.title); !why.empty()) fail("the title " + why);
  if (std::string why = CheckName(theme.author); !why.empty()) fail("the author " + why);

  uint32_t raw = 0;
  for (int i = 0; i < 4; ++i) raw |= static_cast<uint32_t>(data[kLastStageOffset + i]) << (8 * i);
  // Read as signed, so four bytes of 0xFF give -1 and are refused rather than taken as a huge
  // count.
  auto lastStage = static_cast<int32_t>(raw);
  if (lastStage < 0 || lastStage >= kMaxStages) {
    fail("LastStage is " + std::to_string(lastStage) + "; it must be 0 to 15");
  }
  // Layouts after LastStage are never played and are not kept.
  for (int s = 0; s <= lastStage; ++s) {
    Stage stage;
    for (int y = 0; y < kRows; ++y) {
      for (int x = 0; x < kColumns; ++x) {
        uint8_t kind = data[kStagesOffset + kStageLayoutSize * s + StageCellOffset(x, y)];
        // Checked for played stages alone; an odd byte in a later layout does not make the theme
        // unreadable.
        if (kind > kMaxBlockKind) {
          fail("stage " + std::to_string(s + 1) + ", column " + std::to_string(x + 1) + ", row " +
               std::to_string(y + 1) + " holds " + HexByte(kind) +
               ", which is no block kind (0 to 10)");
        }
        stage.cells[y][x] = kind;
      }
    }
    theme.stages.push_back(stage);
  }
  return theme;
}

}  // namespace pelmora::themes
