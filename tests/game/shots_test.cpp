// Shots rising from the bar and the blocks they touch on their way to the top wall.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "game/balls.h"
#include "game/shots.h"
#include "game/sound_ids.h"
#include "game/tech_use.h"
#include "play_rig.h"

namespace pelmora::testing {
namespace {

using CellAt = std::pair<int32_t, int32_t>;

TEST(ShotCollisionTest, AShotHitsEveryBlockItOverlapsRowsOuterColumnsInner) {
  // Column c's centre is 24 + 16c and row r's 20 + 8r; a shot hits with (x + 1, y + 2).
  struct OverlapCase {
    const char* what;
    int32_t x, y;
    std::vector<CellAt> blocks;
    std::vector<CellAt> hits;  // in the order they are hit
  };
  for (const OverlapCase& k : std::vector<OverlapCase>{
           {"31 is 7 from column 0 and 9 from column 1", 30, 58, {{0, 5}, {1, 5}}, {{0, 5}}},
           {"32 is 8 from both", 31, 58, {{0, 5}, {1, 5}}, {{0, 5}, {1, 5}}},
           {"49 is 9 from column 1", 48, 58, {{1, 5}, {2, 5}}, {{2, 5}}},
           {"65 is 5 from row 5 and 3 from row 6", 38, 63, {{1, 5}, {1, 6}}, {{1, 5}, {1, 6}}},
           {"66 is 6 from row 5", 38, 64, {{1, 5}, {1, 6}}, {{1, 6}}},
           {"54 touches nothing", 38, 52, {{1, 5}, {1, 6}}, {}},
           {"four at once, row by row",
            31,
            63,
            {{1, 6}, {0, 6}, {1, 5}, {0, 5}, {2, 5}, {2, 6}},
            {{0, 5}, {1, 5}, {0, 6}, {1, 6}}},
       }) {
    SCOPED_TRACE(k.what);
    PlayRig rig;
    for (const CellAt& b : k.blocks) rig.Put(b.first, b.second, 1);
    rig.state.Tech.Shots[3] = {k.x, k.y};
    CollideShotsWithBlocks(rig.state, rig.tuning, rig.host);

    std::vector<CellAt> hit;
    for (size_t i = 0; i < k.hits.size(); ++i) {
      const Piece& piece = rig.state.Score.Pieces[i];
      hit.emplace_back(piece.CellX, piece.CellY);
    }
    EXPECT_EQ(hit, k.hits);
    EXPECT_EQ(rig.state.Score.NextPiece, static_cast<int32_t>(k.hits.size()));
    EXPECT_EQ(rig.host.sounds.size(), k.hits.size());
    for (const CellAt& b : k.blocks) {
      const bool wasHit = std::find(k.hits.begin(), k.hits.end(), b) != k.hits.end();
      EXPECT_EQ(rig.Cell(b.first, b.second).Present, !wasHit) << b.first << "," << b.second;
    }
    // A shot that touched something is spent; one that touched nothing flies on.
    EXPECT_EQ(rig.state.Tech.Shots[3].y, k.hits.empty() ? k.y : kFreeShotY);
    EXPECT_EQ(rig.state.Tech.Shots[3].x, k.x);
  }
}

TEST(ShotCollisionTest, AShotDealsTheBallPowerAndItsPieceRises) {
  PlayRig rig;
  rig.state.Balls.BallPower = 3;
  rig.Put(3, 2, 7);                    // 4 hits: survives with 1
  rig.Put(4, 2, 1);                    // 1 hit: broken by overkill
  rig.state.Tech.Shots[0] = {79, 34};  // (80, 36): 8 from both columns, on row 2
  CollideShotsWithBlocks(rig.state, rig.tuning, rig.host);
  EXPECT_EQ(rig.Cell(3, 2).Hits, 1);
  EXPECT_EQ(rig.Cell(3, 2).Flash, 1);
  EXPECT_EQ(rig.Cell(4, 2).Hits, -2);
  EXPECT_EQ(rig.host.sounds, (std::vector<PlayedSound>{{seReflect, 64}, {seRedBall, 80}}));
  const Piece& piece = rig.state.Score.Pieces[0];
  EXPECT_EQ(piece.EffectX, 79 - 7);
  EXPECT_EQ(piece.EffectY, 34 - 5);
  EXPECT_EQ(piece.VX, 0);
  EXPECT_EQ(piece.VY, -300);
  EXPECT_EQ(rig.state.Tech.Shots[0].y, kFreeShotY);
}

TEST(ShotFlightTest, APairRisesThreePixelsAFrameAndEndsOnTheTopWallAfter66Moves) {
  PlayRig rig;
  rig.state.Bar.LastMouseX = 160;
  PixelPoint mouse{160, 120};
  FireShotPair(rig.state);  // (94, 212) and (132, 212)
  for (int32_t move = 1; move <= 66; ++move) {
    SCOPED_TRACE(::testing::Message() << "move " << move);
    MoveBarAndBalls(rig.state, rig.tuning, rig.host, mouse);
    ASSERT_EQ(rig.state.Tech.Shots[0].y, 212 - 3 * move);
    ASSERT_EQ(rig.state.Tech.Shots[1].y, 212 - 3 * move);
    EXPECT_EQ(rig.state.Tech.Shots[2].y, kFreeShotY);  // free slots stay put
    CollideShotsWithBlocks(rig.state, rig.tuning, rig.host);
    if (move < 66) {
      ASSERT_TRUE(rig.host.sounds.empty());
    }
  }
  // The wall above columns 4 and 7 takes the hits and stays.
  EXPECT_EQ(rig.host.sounds, (std::vector<PlayedSound>{{seReflect, 80}, {seReflect, 128}}));
  EXPECT_EQ(rig.state.Tech.Shots[0].y, kFreeShotY);
  EXPECT_EQ(rig.state.Tech.Shots[1].y, kFreeShotY);
  EXPECT_TRUE(rig.Cell(4, -1).Present);
  EXPECT_EQ(rig.state.Field.BlocksLeft, 0);

  MoveShots(rig.state);
  EXPECT_EQ(rig.state.Tech.Shots[0].y, kFreeShotY);
}

}  // namespace
}  // namespace pelmora::testing
