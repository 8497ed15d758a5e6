// The block layout of one stage as themes store it: 12 columns of 16 cells, column by column,
// one signed byte per cell (the block kind, 0 for an empty cell).
#pragma once

#include <cstddef>
#include <cstdint>

namespace pelmora {

constexpr int32_t kStageColumns = 12;
constexpr int32_t kStageRows = 16;
constexpr int32_t kStageLayoutBytes = kStageColumns * kStageRows;  // 192

// Where the cell in column x, row y of a layout is.
constexpr size_t StageCellOffset(int32_t x, int32_t y) {
  return static_cast<size_t>(kStageRows * x + y);
}

}  // namespace pelmora
