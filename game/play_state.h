// The state of play: the block grid with its walls, the balls, the bar, the techs, the score
// and time, and the play's own random numbers. Plain data, owned by the game form and handed
// to the rules as a whole, so a test can lay out a stage, put a ball anywhere, run frames and
// read what happened.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/techs.h"

namespace pelmora {

struct PixelPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// --- the play field ---

// Kind 7 with 16777215 hits is a wall.
struct BlockCell {
  int32_t Kind = 0;
  int32_t Hits = 0;  // breaks below 1; after a blast break -100
  bool Present = false;
  int32_t Fuse = 0;   // 0 idle; counts up each frame, at 14 the pending damage strikes
  int32_t Flash = 0;  // 1 on every hit, up to 6, then 0
  int32_t PendingDamage = 0;
};

// Columns -1..12 and rows -1..25, kept column by column. Stage blocks are columns 0..11 and
// rows 0..15; column -1, column 12 and row -1 are walls; rows 16..25 are always empty.
struct BlockGrid {
  static constexpr int32_t kFirstColumn = -1, kLastColumn = 12;
  static constexpr int32_t kFirstRow = -1, kLastRow = 25;
  static constexpr int32_t kRowsPerColumn = kLastRow - kFirstRow + 1;  // 27
  static constexpr int32_t kColumns = kLastColumn - kFirstColumn + 1;  // 14

  std::array<BlockCell, kColumns * kRowsPerColumn> Cells{};

  // x in -1..12, y in -1..25; callers stay inside.
  BlockCell& At(int32_t x, int32_t y) {
    return Cells[static_cast<size_t>((x - kFirstColumn) * kRowsPerColumn + (y - kFirstRow))];
  }
  const BlockCell& At(int32_t x, int32_t y) const {
    return Cells[static_cast<size_t>((x - kFirstColumn) * kRowsPerColumn + (y - kFirstRow))];
  }
};

constexpr int32_t kBlockScoreEntries = 12;
constexpr std::array<int32_t, kBlockScoreEntries> kInitialBlockScore = {0,   50,  50,  50, 150, 150,
                                                                        300, 400, 100, 50, 500, 0};

struct PlayField {
  BlockGrid Grid;
  std::array<int32_t, kBlockScoreEntries> BlockScore = kInitialBlockScore;
  int32_t BlocksLeft = 0;     // stage blocks not yet broken
  int32_t BlocksBroken = 0;   // in the whole game
  int32_t WallTileIndex = 0;  // CurrentStage div 2
};

// --- balls (hundredths of a pixel) ---

struct Ball {
  int32_t X = 0;  // left edge
  int32_t Y = 0;  // top edge
  int32_t VX = 0;
  int32_t VY = 0;
};

constexpr int32_t kBallCount = 8;
constexpr int32_t kTrailLength = 5;

struct BallSet {
  std::array<Ball, kBallCount> Balls{};  // ball 0 is the main ball
  // Pixel positions at the start of each ball's last five moves, newest first.
  std::array<std::array<PixelPoint, kTrailLength>, kBallCount> BallTrail{};
  int32_t BallPower = 1;  // 1..5
};

// --- the bar (hundredths of a pixel) ---

struct BarState {
  int32_t BarX = 11000;  // 4 pixels left of the bar's centre
  int32_t BarY = 22000;
  int32_t BarHalfWidth = 2;                         // 2, 4 or 6
  int32_t BarSpeed = 0;                             // the last move, before the limits
  std::array<PixelPoint, kTrailLength> BarTrail{};  // after each of the last five moves
  int32_t LastMouseX = 0;                           // client pixels
};

// --- score, chain, time and the pieces of broken blocks ---

struct Piece {
  int32_t Points = 0;
  int32_t CellX = 0;
  int32_t CellY = 0;
  int32_t EffectX = 0;
  int32_t EffectY = 0;
  int32_t VX = 0;
  int32_t VY = 0;
  int32_t Kind = 0;
  int32_t Timer = 0;  // age in frames; 0 = free
};

constexpr int32_t kPieceSlots = 192;

struct ScoreState {
  int32_t Score = 0;
  int32_t HitCount = 0;
  int32_t MaxHit = 0;
  int32_t HitTimer = 0;          // 0 no chain; counts up to 60, where the chain ends
  int32_t LastGaugeIndex = 100;  // Kind - 1 of the last broken block; 100 none
  int32_t ElapsedMs = 0;
  int32_t FrameMs = 16;
  int32_t TimeStepPhase = 0;  // 16, 17, 17 ms
  std::array<Piece, kPieceSlots> Pieces{};
  int32_t NextPiece = 0;
  int32_t TimeAtStart = 0;
  int32_t BlocksAtStart = 0;
  int32_t TimeBonus = 0;
};

// The play's own random numbers (launch angles of extra balls), apart from the program's, so
// a run of a stage can be repeated exactly from its seed.
struct PlayRandom {
  uint32_t Seed = 1;
  // The next number in 0..range-1 (0 when range is not positive).
  int32_t Next(int32_t range) {
    Seed = Seed * 1103515245u + 12345u;
    if (range <= 0) return 0;
    return static_cast<int32_t>((static_cast<uint64_t>(Seed >> 1) * static_cast<uint32_t>(range)) >>
                                31);
  }
};

// The settings the rules read, filled from the player's settings by the form.
struct PlayTuning {
  int32_t Friction = 75;  // 5..95
  int32_t Slider = 50;    // 5..300
  int32_t BallSpeed = 150;
  int32_t DrawNum = 31;  // last piece slot used, 0..191
};

struct PlayState {
  PlayField Field;
  BallSet Balls;
  BarState Bar;
  Techs Tech;
  ScoreState Score;
  PlayRandom Random;
};

}  // namespace pelmora
