// The hit chain over the frames, and the ageing of the pieces of broken blocks.
#include <gtest/gtest.h>

#include <vector>

#include "game/pieces.h"
#include "play_rig.h"

namespace pelmora::testing {
namespace {

struct ChainRig : PlayRig {
  // Breaks a 50-point block and returns what it scored.
  int32_t BreakOne() {
    const int32_t before = state.Score.Score;
    Put(2, 2, 1);
    Hit(2, 2, 1);
    return state.Score.Score - before;
  }
  void Frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) UpdatePieces(state, tuning);
  }
};

TEST(HitChainTest, EachBreakOfAChainScoresOneHundredMore) {
  ChainRig rig;
  std::vector<int32_t> points;
  points.push_back(rig.BreakOne());
  for (int32_t i = 0; i < 3; ++i) {
    rig.Frames(30);
    points.push_back(rig.BreakOne());
  }
  EXPECT_EQ(points, (std::vector<int32_t>{50, 150, 250, 350}));
  EXPECT_EQ(rig.state.Score.Score, 800);
  EXPECT_EQ(rig.state.Score.HitCount, 4);
  EXPECT_EQ(rig.state.Score.MaxHit, 4);
}

TEST(HitChainTest, TheChainEndsSixtyFramesAfterItsLastBreak) {
  ChainRig rig;
  rig.BreakOne();
  rig.Frames(59);  // still alive: the next break goes on with the chain
  EXPECT_EQ(rig.state.Score.HitTimer, 60);
  EXPECT_EQ(rig.BreakOne(), 150);

  rig.state.Tech.DoubleGaugeHit = 1;
  rig.Frames(60);
  EXPECT_EQ(rig.state.Score.HitTimer, 0);
  EXPECT_EQ(rig.state.Score.HitCount, 0);
  EXPECT_EQ(rig.state.Score.LastGaugeIndex, 100);
  EXPECT_EQ(rig.state.Tech.DoubleGaugeHit, 0);
  EXPECT_EQ(rig.state.Score.MaxHit, 2);  // the stage's best chain stays
  EXPECT_EQ(rig.BreakOne(), 50);
}

TEST(PiecesTest, APieceLivesSixtyFramesAndOnlyTheRingIsAged) {
  PlayRig rig;
  rig.tuning.DrawNum = 2;
  auto& pieces = rig.state.Score.Pieces;
  pieces[0].Timer = 1;
  pieces[1].Timer = 59;
  pieces[2].Timer = 75;  // out of its life: cleared
  pieces[3].Timer = 5;   // beyond DrawNum: left alone
  UpdatePieces(rig.state, rig.tuning);
  EXPECT_EQ(
      (std::vector<int32_t>{pieces[0].Timer, pieces[1].Timer, pieces[2].Timer, pieces[3].Timer}),
      (std::vector<int32_t>{2, 60, 0, 5}));
  UpdatePieces(rig.state, rig.tuning);
  EXPECT_EQ(pieces[1].Timer, 0);
  EXPECT_EQ(pieces[4].Timer, 0);

  // A DrawNum beyond the table ages all 192 slots and no more.
  rig.tuning.DrawNum = 1000;
  pieces[kPieceSlots - 1].Timer = 7;
  UpdatePieces(rig.state, rig.tuning);
  EXPECT_EQ(pieces[kPieceSlots - 1].Timer, 8);
  EXPECT_EQ(pieces[3].Timer, 6);
}

}  // namespace
}  // namespace pelmora::testing
