// Every field of the state of play, visited one by one in a fixed order with the range its
// value can take in play. A replay keeps the state it starts from as this list of numbers,
// and a state read back from a file is refused when a field lies outside its range, so that
// nothing the rules index with it can run past a table and no position can overflow.
#pragma once

#include <cstdint>
#include <type_traits>

#include "game/play_state.h"

namespace pelmora {

// Positions and speeds in hundredths of a pixel (and in pixels for trails and effects) stay
// far inside this in play; past it, sums of a few of them could overflow.
constexpr int32_t kFieldValueLimit = 1000000;
// Counters that only grow in play (score, time, timers, broken blocks).
constexpr int32_t kCounterLimit = INT32_MAX;

// Calls f(field, min, max) for each int32_t field, f(field) for each bool and each uint32_t
// (any value goes), in the order the fields are declared. State may be const or not.
template <class State, class F>
void VisitPlayStateFields(State& s, F&& f) {
  static_assert(std::is_same_v<std::remove_const_t<State>, PlayState>);
  constexpr int32_t L = kFieldValueLimit;
  constexpr int32_t C = kCounterLimit;

  for (auto& cell : s.Field.Grid.Cells) {
    f(cell.Kind, 0, kBlockScoreEntries - 1);
    f(cell.Hits, -C, C);
    f(cell.Present);
    f(cell.Fuse, 0, C);
    f(cell.Flash, 0, C);
    f(cell.PendingDamage, -C, C);
  }
  for (auto& points : s.Field.BlockScore) f(points, -L, L);
  f(s.Field.BlocksLeft, 0, C);
  f(s.Field.BlocksBroken, 0, C);
  f(s.Field.WallTileIndex, 0, 7);

  for (auto& ball : s.Balls.Balls) {
    f(ball.X, -L, L);
    f(ball.Y, -L, L);
    f(ball.VX, -L, L);
    f(ball.VY, -L, L);
  }
  for (auto& trail : s.Balls.BallTrail)
    for (auto& p : trail) {
      f(p.x, -L, L);
      f(p.y, -L, L);
    }
  f(s.Balls.BallPower, 1, 5);

  f(s.Bar.BarX, -L, L);
  f(s.Bar.BarY, -L, L);
  f(s.Bar.BarHalfWidth, 2, 6);
  f(s.Bar.BarSpeed, -L, L);
  for (auto& p : s.Bar.BarTrail) {
    f(p.x, -L, L);
    f(p.y, -L, L);
  }
  f(s.Bar.LastMouseX, -L, L);

  for (auto& stock : s.Tech.TechStock) f(stock, 0, C);
  for (auto& gauge : s.Tech.TechGauge) f(gauge, 0, C);
  f(s.Tech.SelectedTech, 0, kTechCount - 1);
  f(s.Tech.SelectedTechTimer, 0, C);
  f(s.Tech.GotTechTimer, 0, C);
  f(s.Tech.GotTechIndex, 0, kTechCount - 1);
  f(s.Tech.GaugeRate, 1, 2);
  f(s.Tech.RedBallTimer, 0, C);
  f(s.Tech.WideBarTimer, 0, C);
  f(s.Tech.GuideTimer, 0, C);
  f(s.Tech.ShotTimer, 0, C);
  f(s.Tech.DoubleGaugeTimer, 0, C);
  f(s.Tech.ShotInterval, 1, L);
  f(s.Tech.DoubleGaugeHit, 0, C);
  for (auto& shot : s.Tech.Shots) {
    f(shot.x, -L, L);
    f(shot.y, -L, L);
  }
  f(s.Tech.NextShot, 0, kShotSlots - 1);

  f(s.Score.Score, -C, C);
  f(s.Score.HitCount, 0, C);
  f(s.Score.MaxHit, 0, C);
  f(s.Score.HitTimer, 0, C);
  f(s.Score.LastGaugeIndex, -1, 100);
  f(s.Score.ElapsedMs, 0, C);
  f(s.Score.FrameMs, 16, 17);
  f(s.Score.TimeStepPhase, 0, 2);
  for (auto& piece : s.Score.Pieces) {
    f(piece.Points, -L, L);
    f(piece.CellX, BlockGrid::kFirstColumn, BlockGrid::kLastColumn);
    f(piece.CellY, BlockGrid::kFirstRow, BlockGrid::kLastRow);
    f(piece.EffectX, -L, L);
    f(piece.EffectY, -L, L);
    f(piece.VX, -L, L);
    f(piece.VY, -L, L);
    f(piece.Kind, 0, kBlockScoreEntries - 1);
    f(piece.Timer, 0, C);
  }
  f(s.Score.NextPiece, 0, kPieceSlots - 1);
  f(s.Score.TimeAtStart, -C, C);
  f(s.Score.BlocksAtStart, 0, C);
  f(s.Score.TimeBonus, -C, C);

  f(s.Random.Seed);
}

}  // namespace pelmora
