// The stage-set record: the 3132-byte entry pelmorastg.pss of a theme file (stage/<name>.pth).
// The game reads it (flow/themes.h) and the theme tool writes it (tools/themes), both from
// these constants. Integers are 32-bit little-endian.
//
//   offset  size  field
//        0    20  unused
//       20    17  CreatorName: the bytes up to the first NUL, or all 17 when there is none
//       37    17  ThemeName, same rule
//       54     2  padding
//       56     4  LastStage: signed, the number of stages - 1, 0..15
//       60  3072  Stages: 16 layouts of 192 bytes; layout s begins at 60 + 192s
//
// A layout is the block field of 12 columns by 16 lines kept column by column: the cell in
// column x (0..11) and line y (0..15) is byte 16x + y. A cell byte is a block code, 0 empty.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/stage_layout.h"

namespace pelmora {

// The entry of a theme archive that holds the record.
constexpr char kStageSetEntry[] = "pelmorastg.pss";

constexpr size_t kStageSetSize = 3132;

constexpr size_t kStageSetNameSize = 17;
constexpr size_t kCreatorNameOffset = 20;
constexpr size_t kThemeNameOffset = 37;
constexpr size_t kLastStageOffset = 56;
constexpr size_t kStagesOffset = 60;

constexpr int kStageLines = kStageRows;
constexpr size_t kStageLayoutSize = kStageLayoutBytes;  // 192
constexpr int kStageLayouts = 16;                       // LastStage is 0..15

static_assert(kCreatorNameOffset + kStageSetNameSize == kThemeNameOffset);
static_assert(kThemeNameOffset + kStageSetNameSize <= kLastStageOffset);
static_assert(kStagesOffset + kStageLayouts * kStageLayoutSize == kStageSetSize);

}  // namespace pelmora
