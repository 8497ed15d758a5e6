#include "game/block_grid.h"

#include <algorithm>
#include <array>

#include "game/sound_ids.h"

namespace pelmora {

namespace {

constexpr std::array<int32_t, kLastBlockKind + 1> kHitsOfKind = {0, 1, 1, 1, 2, 2, 3, 4, 1, 1, 5};
constexpr int32_t kWallKind = 7;
constexpr int32_t kLastTechKind = 7;  // kinds 1..7 feed techs 0..6
constexpr int32_t kGaugeFull = 20;
constexpr int32_t kStockLimit = 98;

int32_t CellScreenX(int32_t x) {
  return 16 + 16 * x;
}

bool InStage(int32_t x, int32_t y) {
  return x >= 0 && x < kStageColumns && y >= 0 && y < kStageRows;
}

// The last piece slot the ring uses; a DrawNum beyond the table would run off it.
int32_t LastPieceSlot(const PlayTuning& tuning) {
  return std::clamp(tuning.DrawNum, 0, kPieceSlots - 1);
}

void FeedGauge(PlayState& state, GameHost& host, int32_t tech) {
  Techs& t = state.Tech;
  if (t.TechStock[tech] >= kStockLimit) return;  // a full stock stops its gauge
  t.TechGauge[tech] += t.GaugeRate;
  if (t.TechGauge[tech] >= kGaugeFull) {
    t.TechGauge[tech] -= kGaugeFull;
    t.TechStock[tech] += 1;
    t.GotTechTimer = 1;
    t.GotTechIndex = tech;
    host.PlaySE(seGetItem, 160);
  }
}

void AddPiece(PlayState& state, const PlayTuning& tuning, const Piece& piece) {
  ScoreState& s = state.Score;
  if (s.NextPiece < 0 || s.NextPiece >= kPieceSlots) s.NextPiece = 0;
  s.Pieces[static_cast<size_t>(s.NextPiece)] = piece;
  s.NextPiece = s.NextPiece < LastPieceSlot(tuning) ? s.NextPiece + 1 : 0;
}

}  // namespace

int32_t HitsOfKind(int32_t kind) {
  if (kind < 0 || kind > kLastBlockKind) return 0;
  return kHitsOfKind[static_cast<size_t>(kind)];
}

void SetWallCell(BlockGrid& grid, int32_t x, int32_t y) {
  BlockCell& cell = grid.At(x, y);
  cell.Kind = kWallKind;
  cell.Hits = kWallHits;
  cell.Present = true;
  cell.Flash = 0;
  cell.Fuse = 0;
  cell.PendingDamage = 0;
}

void LayoutStage(PlayState& state, const uint8_t* layout192, int32_t currentStage) {
  PlayField& field = state.Field;
  BlockGrid& grid = field.Grid;
  field.BlocksLeft = 0;
  state.Score.MaxHit = 0;
  field.WallTileIndex = currentStage / 2;

  for (int32_t x = BlockGrid::kFirstColumn; x <= BlockGrid::kLastColumn; ++x)
    SetWallCell(grid, x, -1);
  for (int32_t y = 0; y <= BlockGrid::kLastRow; ++y) {
    SetWallCell(grid, -1, y);
    SetWallCell(grid, kStageColumns, y);
  }
  for (int32_t x = 0; x < kStageColumns; ++x) {
    for (int32_t y = kStageRows; y <= BlockGrid::kLastRow; ++y) grid.At(x, y) = BlockCell{};
  }

  for (int32_t y = 0; y < kStageRows; ++y) {
    for (int32_t x = 0; x < kStageColumns; ++x) {
      int32_t kind = static_cast<int8_t>(layout192[StageCellOffset(x, y)]);
      // A byte that names no block kind lays out an empty cell: it would index the score and
      // face tables outside their range, and a block nothing can draw should not hold up the
      // end of the stage.
      if (kind < 0 || kind > kLastBlockKind) kind = 0;
      BlockCell& cell = grid.At(x, y);
      cell.Kind = kind;
      cell.Hits = HitsOfKind(kind);
      cell.Present = kind != 0;
      if (cell.Present) field.BlocksLeft += 1;
      cell.Fuse = 0;
      cell.Flash = 0;
      cell.PendingDamage = 0;
    }
  }

  ScoreState& s = state.Score;
  s.TimeAtStart = s.ElapsedMs;
  s.BlocksAtStart = field.BlocksLeft;
  s.TimeBonus = 1500 * s.BlocksAtStart;
}

void HitBlock(PlayState& state, const PlayTuning& tuning, GameHost& host, int32_t x, int32_t y,
              int32_t damage, int32_t effectX, int32_t effectY, int32_t vx, int32_t vy,
              HitSource source) {
  BlockCell& cell = state.Field.Grid.At(x, y);
  cell.Hits -= damage;
  // A wall is worn down like a block but never breaks: its 16777215 hits are far more than
  // play wears away, and a broken wall would count as a block and open the field.
  if (IsWallCell(x, y) && cell.Hits < 1) cell.Hits = 1;
  cell.Flash = 1;
  if (cell.Hits >= 1) {
    if (source != HitByBlast) host.PlaySE(seReflect, CellScreenX(x));
    return;
  }

  host.PlaySE(cell.Hits == 0 ? seBreak : seRedBall, CellScreenX(x));
  cell.Present = false;
  state.Field.BlocksBroken += 1;
  state.Field.BlocksLeft -= 1;

  ScoreState& s = state.Score;
  const int32_t kindScore = cell.Kind >= 0 && cell.Kind < kBlockScoreEntries
                                ? state.Field.BlockScore[static_cast<size_t>(cell.Kind)]
                                : 0;
  const int32_t points = kindScore + 100 * s.HitCount;
  s.Score += points;
  s.HitCount += 1;
  if (s.HitCount > s.MaxHit) s.MaxHit = s.HitCount;
  s.HitTimer = 1;

  if (cell.Kind >= 1 && cell.Kind <= kLastTechKind) FeedGauge(state, host, cell.Kind - 1);
  s.LastGaugeIndex = cell.Kind - 1;
  if (state.Tech.DoubleGaugeTimer > 0) state.Tech.DoubleGaugeHit = 1;

  Piece piece;
  piece.Points = points;
  piece.CellX = x;
  piece.CellY = y;
  piece.EffectX = effectX;
  piece.EffectY = effectY;
  piece.VX = vx;
  piece.VY = vy;
  piece.Kind = cell.Kind;
  piece.Timer = 1;
  AddPiece(state, tuning, piece);

  if (cell.Kind == kBigBomb || cell.Kind == kSmallBomb) DetonateAround(state, x, y);
  // A blast break shows no break effect of its own.
  if (source == HitByBlast) cell.Hits = kBlastBrokenHits;
}

void DetonateAround(PlayState& state, int32_t x, int32_t y) {
  BlockGrid& grid = state.Field.Grid;
  const int32_t damage = grid.At(x, y).Kind == kBigBomb ? 10 : 1;
  for (int32_t i = x - 1; i <= x + 1; ++i) {
    for (int32_t j = y - 1; j <= y + 1; ++j) {
      if (!InStage(i, j)) continue;  // walls never take a blast
      BlockCell& cell = grid.At(i, j);
      if (!cell.Present) continue;
      cell.PendingDamage += damage;
      // A burning fuse keeps its count and only collects the extra damage.
      if (cell.Fuse == 0) cell.Fuse = (i == x || j == y) ? 5 : 1;
    }
  }
}

void UpdateCellTimers(PlayState& state, const PlayTuning& tuning, GameHost& host) {
  BlockGrid& grid = state.Field.Grid;
  // Rows outer, columns inner: a fuse lit by a blast of this walk on a cell still ahead is
  // advanced in this same frame; one behind waits for the next.
  for (int32_t y = 0; y < kStageRows; ++y) {
    for (int32_t x = 0; x < kStageColumns; ++x) {
      BlockCell& cell = grid.At(x, y);
      if (!cell.Present) continue;
      if (cell.Flash > 0) cell.Flash = cell.Flash < kFlashLast ? cell.Flash + 1 : 0;
      if (cell.Fuse > 0) {
        if (cell.Fuse < kFuseFires) {
          cell.Fuse += 1;
        } else {
          cell.Fuse = 0;
          HitBlock(state, tuning, host, x, y, cell.PendingDamage, 16 + 16 * x, 12 + 8 * y, 0, 0,
                   HitByBlast);
          cell.PendingDamage = 0;
        }
      }
    }
  }
}

}  // namespace pelmora
