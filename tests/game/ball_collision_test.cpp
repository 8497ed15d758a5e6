// A ball against the block grid: which block is found, through which face the ball came in,
// where it is put back, which blocks take a hit, and how its speed flips.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <tuple>
#include <vector>

#include "game/ball_collision.h"
#include "game/balls.h"
#include "game/sound_ids.h"
#include "play_rig.h"

namespace pelmora::testing {
namespace {

// The picture shows columns 3..7 of rows 8..12; a digit is a block of that kind.
constexpr int32_t kPictureColumn = 3;
constexpr int32_t kPictureRow = 8;
using Picture = std::array<const char*, 5>;
constexpr Picture kNoBlocks = {".....", ".....", ".....", ".....", "....."};

using CellHits = std::tuple<int32_t, int32_t, int32_t>;  // column, row, hits left

struct Power {
  int32_t ballPower;
  int32_t redBallTimer;
};
constexpr Power kPlainBall = {1, 0};

enum class Start { AfterMove, BeforeMove };  // BeforeMove: run the frame's movement first

struct CollisionCase {
  const char* name;
  Picture picture;
  Ball ball;
  Ball expected;
  std::vector<CellHits> hits;  // every cell whose hits changed
  std::vector<PlayedSound> sounds;
  int32_t messagePumps;
  Power power = kPlainBall;
  Start start = Start::AfterMove;
};

// clang-format off
const std::vector<CollisionCase>& Cases() {
  static const std::vector<CollisionCase> cases = {
      {"top face crossed where the path meets it at exactly half a hundredth: to even",
       {".....", ".....", "..4..", ".....", "....."},
       {10200, 9221, 302, 28},
       {9974, 9190, 302, -28},  // 10400 + (-302 / -28) x (9400 - 9421) = 10400 - 226.5
       {{5, 10, 1}}, {{seReflect, 96}}, 3},
      {"bottom face with nothing below it",
       {".....", ".....", "..4..", ".....", "....."},
       {10200, 10300, 0, -300},
       {10200, 10410, 0, 300},  // centre a tenth of a pixel under the face, VY flipped
       {{5, 10, 1}}, {{seReflect, 96}}, 3},
      {"bottom face covered by the block below: that block takes the hit",
       {".....", ".....", "..4..", "..4..", "....."},
       {10200, 10000, 0, -400},
       {10200, 10000, 0, -400},  // no face of the lower block was crossed: not moved
       {{5, 11, 1}}, {{seReflect, 96}}, 4},
      {"top face covered by the block above: that block takes the hit",
       {".....", "..4..", "..4..", ".....", "....."},
       {10200, 9600, 0, 400},
       {10200, 9600, 0, 400},
       {{5, 9, 1}}, {{seReflect, 96}}, 4},
      {"left face covered by the block beside it: that block takes the hit",
       {".....", ".....", ".44..", ".....", "....."},
       {9600, 9800, 400, 0},
       {9600, 9800, 400, 0},
       {{4, 10, 1}}, {{seReflect, 80}}, 4},
      {"right face covered by the block beside it: that block takes the hit",
       {".....", ".....", ".44..", ".....", "....."},
       {9300, 9800, -300, 0},
       {9300, 9800, -300, 0},  // the left block, found first, is never hit
       {{5, 10, 1}}, {{seReflect, 96}}, 4},
      {"two blocks side by side the ball already overlaps: only the first found is hit",
       {".....", ".....", ".44..", ".....", "....."},
       {9400, 9800, 100, 100},
       {9400, 9800, 100, 100},  // no face crossed: not moved, and the row is done
       {{4, 10, 1}}, {{seReflect, 80}}, 3},
      {"two blocks side by side, rising: the left one is found first",
       {".....", ".....", ".44..", ".....", "....."},
       {9400, 10300, 0, -300},
       {9400, 10410, 0, 300},
       {{4, 10, 1}}, {{seReflect, 80}}, 3},
      {"a diagonal block is handled in the next cycle",
       {".....", ".....", "..4..", ".4...", "....."},
       {9400, 10100, -300, -400},
       {9635, 10410, 300, 400},  // (4, 11) by its right face, then (5, 10) by its bottom
       {{4, 11, 1}, {5, 10, 1}}, {{seReflect, 80}, {seReflect, 96}}, 5},
      {"a corner: the side correction decides both coordinates",
       {".....", ".....", "..4..", ".....", "....."},
       {11199, 10299, -200, -300},
       // The path meets the side's line at centre y 10500.5, to the even 10500; the bottom
       // face alone would give Y 10410.
       {11210, 10300, 200, 300},
       {{5, 10, 1}}, {{seReflect, 96}}, 3},
      {"a corner from above: the top face counts beside the side face",
       {".....", ".....", "..4..", ".....", "....."},
       {9300, 9400, 200, 300},
       {9190, 9250, -200, -300},
       {{5, 10, 1}}, {{seReflect, 96}}, 3},
      {"two right faces in one call flip VX once (a guided ball's speed)",
       {".....", "...4.", "..4..", ".....", "....."},
       {11100, 9400, -1600, 0},
       {12810, 9400, 1600, 0},
       {{5, 10, 1}, {6, 9, 1}}, {{seReflect, 96}, {seReflect, 112}}, 5},
      {"a red ball of power 3 breaks a 1-hit block and goes on",
       {".....", ".....", "..1..", ".....", "....."},
       {10200, 10300, 0, -300},
       {10200, 10410, 0, -300},  // put back on the face, but no flip
       {{5, 10, -2}}, {{seRedBall, 96}}, 3, {3, 100}},
      {"a red ball of power 1 breaks it without overkill and bounces",
       {".....", ".....", "..1..", ".....", "....."},
       {10200, 10300, 0, -300},
       {10200, 10410, 0, 300},
       {{5, 10, 0}}, {{seBreak, 96}}, 3, {1, 100}},
      {"power 3 without the red ball bounces",
       {".....", ".....", "..1..", ".....", "....."},
       {10200, 10300, 0, -300},
       {10200, 10410, 0, 300},
       {{5, 10, -2}}, {{seRedBall, 96}}, 3, {3, 0}},
      {"left wall", kNoBlocks,
       {1500, 9800, -300, 0},
       {1610, 9800, 300, 0},
       {{-1, 10, kWallHits - 1}}, {{seReflect, 0}}, 3},
      {"right wall", kNoBlocks,
       {20500, 9800, 300, 0},
       {20390, 9800, -300, 0},
       {{12, 10, kWallHits - 1}}, {{seReflect, 208}}, 3},
      {"top wall row", kNoBlocks,
       {10200, 1500, 0, -300},
       {10200, 1610, 0, 300},
       {{5, -1, kWallHits - 1}}, {{seReflect, 96}}, 3},
      {"the ceiling turns a rising ball before it reaches the top wall row", kNoBlocks,
       {10200, 1700, 0, -400},  // before the move
       {10200, 1600, 0, 400},
       {}, {{seReflect, 102}}, 1, kPlainBall, Start::BeforeMove},
      {"a block the ball already overlapped is hit and the ball stays",
       {".....", ".....", "..4..", ".....", "....."},
       {10200, 9800, 100, 100},
       {10200, 9800, 100, 100},
       {{5, 10, 1}}, {{seReflect, 96}}, 3},
  };
  return cases;
}
// clang-format on

std::vector<CellHits> ChangedCells(const BlockGrid& before, const BlockGrid& after) {
  std::vector<CellHits> changed;
  for (int32_t c = BlockGrid::kFirstColumn; c <= BlockGrid::kLastColumn; ++c) {
    for (int32_t r = BlockGrid::kFirstRow; r <= BlockGrid::kLastRow; ++r) {
      if (after.At(c, r).Hits != before.At(c, r).Hits)
        changed.emplace_back(c, r, after.At(c, r).Hits);
    }
  }
  return changed;
}

TEST(BallCollisionTest, EachCaseFindsItsBlocksFacesAndFlips) {
  for (const CollisionCase& k : Cases()) {
    SCOPED_TRACE(k.name);
    PlayRig rig;
    for (int32_t line = 0; line < 5; ++line) {
      for (int32_t i = 0; i < 5; ++i) {
        const char ch = k.picture[line][i];
        if (ch != '.') rig.Put(kPictureColumn + i, kPictureRow + line, ch - '0');
      }
    }
    rig.MainBall() = k.ball;
    rig.state.Balls.BallPower = k.power.ballPower;
    rig.state.Tech.RedBallTimer = k.power.redBallTimer;
    const BlockGrid before = rig.state.Field.Grid;

    if (k.start == Start::BeforeMove) {
      PixelPoint mouse{rig.state.Bar.LastMouseX, 100};
      MoveBarAndBalls(rig.state, rig.tuning, rig.host, mouse);
    }
    CollideBallWithBlocks(rig.state, rig.tuning, rig.host, 0);

    std::vector<CellHits> expectedHits = k.hits;
    std::sort(expectedHits.begin(), expectedHits.end());
    EXPECT_EQ(Fields(rig.MainBall()), Fields(k.expected));
    EXPECT_EQ(ChangedCells(before, rig.state.Field.Grid), expectedHits);
    EXPECT_EQ(rig.host.sounds, k.sounds);
    EXPECT_EQ(rig.host.messagePumps, k.messagePumps);
    for (const auto& [c, r, hits] : k.hits) {
      EXPECT_EQ(rig.Cell(c, r).Flash, 1) << c << "," << r;
      EXPECT_EQ(rig.Cell(c, r).Present, hits >= 1) << c << "," << r;
    }
  }
}

}  // namespace
}  // namespace pelmora::testing
