// The block grid: laying out a stage, the one way anything damages a block, bombs and their
// fuses, and the per-frame flash and fuse timers.
#pragma once

#include <cstdint>

#include "game/game_host.h"
#include "game/play_state.h"
#include "game/stage_layout.h"

namespace pelmora {

enum HitSource : int32_t {
  HitByBall = 0,
  HitByBlast = 1,
  HitByShot = 2,
};

constexpr int32_t kWallHits = 16777215;
constexpr int32_t kBlastBrokenHits = -100;
constexpr int32_t kLastBlockKind = 10;
constexpr int32_t kBigBomb = 8;
constexpr int32_t kSmallBomb = 9;
constexpr int32_t kFuseFires = 14;
constexpr int32_t kFlashLast = 6;

// Hits a block of a kind takes, for kinds 0..10.
int32_t HitsOfKind(int32_t kind);

// The ring of walls: column -1, column 12 and row -1.
inline bool IsWallCell(int32_t x, int32_t y) {
  return x == BlockGrid::kFirstColumn || x == BlockGrid::kLastColumn || y == BlockGrid::kFirstRow;
}

// Makes cell (x, y) a wall: kind 7, 16777215 hits, present, timers clear.
void SetWallCell(BlockGrid& grid, int32_t x, int32_t y);

// Builds the grid from one stage's 192 layout bytes, column by column (cell (x, y) is byte
// 16x + y, a signed kind), fences it with walls and resets the stage's counters and its time
// bonus base. Bytes that are not a block kind (outside 0..10) are laid out as empty cells.
void LayoutStage(PlayState& state, const uint8_t* layout192, int32_t currentStage);

// Deals damage to the present cell (x, y): flash, sound, and on a break the points with the
// chain, the tech gauge, a piece for the effects and the blast of a bomb. effectX/effectY
// (pixels) and vx/vy (hundredths per frame) go to the piece.
void HitBlock(PlayState& state, const PlayTuning& tuning, GameHost& host, int32_t x, int32_t y,
              int32_t damage, int32_t effectX, int32_t effectY, int32_t vx, int32_t vy,
              HitSource source);

// Lights the fuses of the present stage cells around the bomb just broken at (x, y) and adds
// its blast damage to what they have pending.
void DetonateAround(PlayState& state, int32_t x, int32_t y);

// Advances the flash and the fuse of every present stage cell, rows outer and columns inner;
// a fuse that has burnt down deals its pending damage.
void UpdateCellTimers(PlayState& state, const PlayTuning& tuning, GameHost& host);

}  // namespace pelmora
