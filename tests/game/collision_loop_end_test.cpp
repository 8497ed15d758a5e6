// The block collision always ends its frame: a guided ball whose position before the move lies
// inside the side wall once made the loop step onto the wall cells for ever (until a wall broke),
// and the program's end stops the loop at its next pump.
#include <gtest/gtest.h>

#include <vector>

#include "game/ball_collision.h"
#include "game/balls.h"
#include "game/block_grid.h"
#include "game/play_frame.h"
#include "game/sound_ids.h"
#include "play_rig.h"

namespace pelmora::testing {
namespace {

// Four hard blocks in the top-left corner, the guide running, the bar against the left wall,
// the main ball rising at 3.61 pixels a frame beside it, and a 60-pixel flick to the right at
// slide rate 145: the guided ball takes the bar's speed, 29 pixels, so the centre it came from
// lies inside the wall.
struct CornerFlick : PlayRig {
  InputState input;
  int32_t screenFrame = 0;

  CornerFlick() {
    for (const auto& [c, r] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) Put(c, r, 10);
    state.Tech.GuideTimer = 100;
    state.Bar.BarX = 3200;
    MainBall() = Ball{3400, 2429, 0, -361};
    tuning.Slider = 145;
    state.Bar.LastMouseX = 100;
    input.MousePos = {160, 120};
  }

  void RunFrame() { PlayFrameRules(state, tuning, input, host, Normal, screenFrame); }
};

TEST(CollisionLoopEndTest, AGuidedFlickIntoTheCornerEndsItsFrameWithTheWallsStanding) {
  CornerFlick rig;
  const BlockGrid before = rig.state.Field.Grid;
  rig.RunFrame();

  // The search steps from the blocks onto wall (-1, 1) twice, the second time by way of wall
  // (-1, 0); the third cycle would be the second again, and there the loop ends: ten pumps
  // for the main ball, one for each of the others.
  EXPECT_EQ(Fields(rig.MainBall()), std::make_tuple(3400, 2068, 2900, -361));
  EXPECT_EQ(rig.state.Bar.BarX, 6100);
  EXPECT_EQ(rig.state.Bar.BarSpeed, 2900);
  EXPECT_EQ(rig.host.messagePumps, 17);
  const std::vector<PlayedSound> reflects(2, PlayedSound{seReflect, 0});
  EXPECT_EQ(rig.host.sounds, reflects);
  EXPECT_EQ(rig.Cell(-1, 1).Hits, kWallHits - 2);
  EXPECT_EQ(rig.Cell(-1, 1).Flash, 1);
  for (int32_t c = BlockGrid::kFirstColumn; c <= BlockGrid::kLastColumn; ++c) {
    for (int32_t r = BlockGrid::kFirstRow; r <= BlockGrid::kLastRow; ++r) {
      const BlockCell& cell = rig.Cell(c, r);
      EXPECT_EQ(cell.Present, before.At(c, r).Present) << c << "," << r;
      if (!IsWallCell(c, r)) {
        EXPECT_EQ(cell.Hits, before.At(c, r).Hits) << c << "," << r;
      }
    }
  }
  EXPECT_EQ(rig.state.Field.BlocksLeft, 4);
  EXPECT_EQ(rig.state.Field.BlocksBroken, 0);
  EXPECT_EQ(rig.state.Score.Score, 0);
}

TEST(CollisionLoopEndTest, AWallWornToItsLastHitNeverBreaks) {
  for (const int32_t damage : {1, 5}) {
    PlayRig rig;
    rig.Cell(-1, 3).Hits = 1;
    rig.Cell(12, 0).Hits = 2;
    rig.Cell(4, -1).Hits = 1;
    const int32_t blocksLeft = rig.state.Field.BlocksLeft;
    rig.Hit(-1, 3, damage);
    rig.Hit(12, 0, damage);
    rig.Hit(4, -1, damage);
    for (const auto& [c, r] : {std::pair{-1, 3}, {12, 0}, {4, -1}}) {
      EXPECT_TRUE(rig.Cell(c, r).Present) << c << "," << r;
      EXPECT_EQ(rig.Cell(c, r).Hits, 1) << c << "," << r;
    }
    EXPECT_EQ(rig.state.Field.BlocksLeft, blocksLeft);
    EXPECT_EQ(rig.state.Field.BlocksBroken, 0);
    EXPECT_EQ(rig.host.sounds.size(), 3u);
    for (const PlayedSound& s : rig.host.sounds) EXPECT_EQ(s.index, seReflect);
  }
}

TEST(CollisionLoopEndTest, TheProgramsEndStopsTheLoopsAtTheirNextPump) {
  // The main ball's loop lets messages through ten times in the corner flick; ended at any of
  // them, it stops there, and each other ball's loop stops at its first.
  for (int32_t at = 1; at <= 10; ++at) {
    SCOPED_TRACE(at);
    CornerFlick rig;
    rig.host.endAtPump = at;
    rig.RunFrame();
    EXPECT_EQ(rig.host.messagePumps, at + 7);
    EXPECT_LE(rig.host.sounds.size(), 2u);
  }
}

}  // namespace
}  // namespace pelmora::testing
