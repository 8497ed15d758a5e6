// One fixed, busy frame of play: a stage of every block kind with flashing blocks, eight
// balls with their trails, the wide bar with its trail, shots, every tech running, breaks of
// every sort and age, and a normal game's status panel. The golden pictures are drawn from it
// and bench/game_frame times it.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <utility>

#include "game/block_grid.h"
#include "game/play_state.h"
#include "game/rounding.h"
#include "game/screen/game_screen.h"
#include "game/stage_layout.h"

namespace pelmora::testing {

namespace busy_frame {

// Rows 0..15 of the stage, columns 0..11: a block kind (a = 10) or '.' for an empty cell.
constexpr const char* kStage[kStageRows] = {
    "777777777777",  //
    "666666.66666",  //
    "5555.55555.5",  //
    "444444444444",  //
    "3333333.3333",  //
    "22222..22222",  //
    "111111111111",  //
    "aa9988aa8899",  //
    "............",  //
    "1.2.3.4.5.6.",  //
    "..77....77..",  //
    "............",  //
    "............",  //
    "....4444....",  //
    "............",  //
    "a..........a",  //
};

inline void LayOut(PlayState& play) {
  std::array<uint8_t, kStageLayoutBytes> layout{};
  for (int32_t y = 0; y < kStageRows; ++y) {
    for (int32_t x = 0; x < kStageColumns; ++x) {
      const char c = kStage[y][x];
      layout[StageCellOffset(x, y)] = static_cast<uint8_t>(c == '.' ? 0 : c == 'a' ? 10 : c - '0');
    }
  }
  LayoutStage(play, layout.data(), 4);
  for (const auto& [x, y] : {std::pair{2, 0}, {9, 3}, {0, 6}, {5, 7}, {6, 13}}) {
    play.Field.Grid.At(x, y).Flash = 3;
  }
}

struct BallAt {
  int32_t x, y, vx, vy;  // hundredths
};
// Each ball's trail lies on the line it came along.
inline void PlaceBalls(PlayState& play) {
  constexpr BallAt kBalls[kBallCount] = {
      {17000, 14000, 150, -200}, {4000, 12000, 300, 250},    {6000, 17500, -250, -300},
      {9000, 19000, 400, 300},   {13000, 13000, -400, -200}, {15500, 18000, 180, -390},
      {18000, 14500, -330, 260}, {3000, 20000, 275, -310},
  };
  for (int32_t i = 0; i < kBallCount; ++i) {
    const BallAt& b = kBalls[i];
    play.Balls.Balls[i] = Ball{b.x, b.y, b.vx, b.vy};
    for (int32_t k = 0; k < kTrailLength; ++k) {
      play.Balls.BallTrail[i][k] = {PixelOf(b.x - (k + 1) * b.vx), PixelOf(b.y - (k + 1) * b.vy)};
    }
  }
  play.Balls.BallPower = 5;
}

inline void PlaceBar(PlayState& play) {
  BarState& bar = play.Bar;
  bar.BarX = 11000;
  bar.BarY = 22000;
  bar.BarHalfWidth = 4;
  bar.BarSpeed = 600;
  for (int32_t k = 0; k < kTrailLength; ++k) bar.BarTrail[k] = {110 - 6 * k, 220};
}

inline void SetTechs(PlayState& play) {
  Techs& t = play.Tech;
  t.TechStock = {3, 1, 2, 0, 5, 12, 1};
  t.TechGauge = {5, 19, 9, 12, 7, 3, 15};
  t.SelectedTech = 4;
  t.SelectedTechTimer = 40;
  t.GotTechTimer = 8;  // the icon still shrinking
  t.GotTechIndex = 5;
  t.RedBallTimer = 600;
  t.WideBarTimer = 400;
  t.GuideTimer = 300;
  t.ShotTimer = 250;
  t.DoubleGaugeTimer = 790;
  t.DoubleGaugeHit = 1;
  t.GaugeRate = 2;
  constexpr Shot kShots[] = {{70, 200}, {148, 200}, {70, 150}, {148, 150}, {86, 96}, {164, 96}};
  for (size_t i = 0; i < std::size(kShots); ++i) t.Shots[i] = kShots[i];
}

struct PieceAt {
  int32_t slot, cellX, cellY, kind, timer, points, hits;  // hits the cell fell to
  int32_t vx, vy;
};
// Breaks of every sort and age: fresh ones with their hit frames, an overkill with its
// burst, a blast (no hit frames), fragments falling, and points sinking into the block.
inline void SetPieces(PlayState& play) {
  constexpr PieceAt kPieces[] = {
      {0, 4, 2, 5, 3, 150, 0, 200, -300},     {1, 10, 2, 5, 7, 1250, -3, -150, -250},
      {2, 7, 4, 3, 9, 250, -100, 0, 0},       {3, 6, 1, 6, 5, 600, -2, 300, 200},
      {4, 5, 5, 2, 16, 350, 0, 250, -150},    {5, 6, 5, 2, 24, 450, 0, -200, -350},
      {6, 1, 9, 1, 30, 50, 0, 100, 100},      {7, 3, 9, 2, 45, 2050, 0, 0, 0},
      {8, 5, 9, 3, 55, 150, 0, 0, 0},         {9, 7, 9, 4, 2, 700, -1, 0, -300},
      {31, 9, 10, 7, 12, 400, 0, -300, -100}, {32, 11, 9, 6, 5, 999, 0, 0, 0},  // beyond DrawNum
  };
  ScoreState& score = play.Score;
  for (const PieceAt& p : kPieces) {
    BlockCell& cell = play.Field.Grid.At(p.cellX, p.cellY);
    cell.Present = false;
    cell.Kind = p.kind;
    cell.Hits = p.hits;
    score.Pieces[p.slot] =
        Piece{p.points, p.cellX, p.cellY, 16 + 16 * p.cellX - 2, 8 * p.cellY + 10, p.vx,
              p.vy,     p.kind,  p.timer};
  }
  score.Score = 48250;
  score.HitCount = 7;
  score.HitTimer = 12;
  score.LastGaugeIndex = 2;
  score.ElapsedMs = 83456;
  score.TimeBonus = 54000;
}

}  // namespace busy_frame

// The busy frame in play and in what the screen shows besides it (the tiled back wall, the
// first 32 piece slots, a normal game's panel with the stage-select records filled in too).
inline void SetBusyFrame(PlayState& play, GameScreen& screen) {
  busy_frame::LayOut(play);
  busy_frame::PlaceBalls(play);
  busy_frame::PlaceBar(play);
  busy_frame::SetTechs(play);
  busy_frame::SetPieces(play);
  screen.BackWall = kBackWallTile;
  screen.DrawNum = 31;
  screen.ScreenFrame = 37;
  screen.Panel.GameMode = Normal;
  screen.Panel.Lives = 3;
  screen.Panel.CurrentStage = 4;
  screen.Panel.NormalBestScore = 125400;
  screen.Panel.StageBestScore = 31700;
  screen.Panel.StageBestTimeMs = 65432;
}

}  // namespace pelmora::testing
