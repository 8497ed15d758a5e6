// Laying out a stage, hitting and breaking blocks, and the bombs with their fuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <utility>
#include <vector>

#include "game/block_grid.h"
#include "game/sound_ids.h"
#include "play_rig.h"

namespace pelmora::testing {
namespace {

using Layout = std::array<uint8_t, kStageLayoutBytes>;

// The layout runs column after column, sixteen bytes each, so cell (2, 3) is byte 16 * 2 + 3 = 35.
// With x up to 11 and y up to 15 the last index is 191; a y of 16 would silently name the top cell
// of the next column.
uint8_t& LayoutByte(Layout& layout, int32_t x, int32_t y) {
  return layout[16 * x + y];
}

// The four bytes sit where a swapped index or a loop that is one short would miss them: one off
// the diagonal, one at the top and one at the bottom of a column, and the very last byte. The
// leftovers lie inside the layout, in row 20 below its sixteen rows and in a wall, so clearing the
// layout's own cells is not enough.
TEST(LayoutStageTest, ReadsTheLayoutColumnByColumnAndFencesItWithWalls) {
  PlayRig rig;
  // Leftovers of an earlier stage, which the layout must clear.
  rig.Put(3, 20, 4);
  rig.Cell(2, 3).Fuse = 7;
  rig.Cell(2, 3).Flash = 3;
  rig.Cell(2, 3).PendingDamage = 10;
  rig.Cell(-1, 5).Hits = 12;
  rig.state.Score.MaxHit = 9;
  // LayoutStage copies the running play time to TimeAtStart, from which the bonus later counts the
  // stage's seconds. A value other than 0 shows that it is really taken over.
  rig.state.Score.ElapsedMs = 12345;

  Layout layout{};
  LayoutByte(layout, 2, 3) = 4;    // byte 35
  LayoutByte(layout, 1, 0) = 10;   // byte 16
  LayoutByte(layout, 0, 15) = 8;   // byte 15
  LayoutByte(layout, 11, 15) = 7;  // byte 191, the last
  LayoutStage(rig.state, layout.data(), 5);

  EXPECT_EQ(rig.Cell(2, 3).Kind, 4);
  EXPECT_EQ(rig.Cell(2, 3).Hits, 2);
  EXPECT_TRUE(rig.Cell(2, 3).Present);
  EXPECT_EQ(rig.Cell(2, 3).Fuse, 0);
  EXPECT_EQ(rig.Cell(2, 3).Flash, 0);
  EXPECT_EQ(rig.Cell(2, 3).PendingDamage, 0);
  EXPECT_EQ(rig.Cell(3, 2).Kind, 0);  // not row-major
  EXPECT_EQ(rig.Cell(1, 0).Hits, 5);
  EXPECT_EQ(rig.Cell(0, 15).Kind, 8);
  EXPECT_EQ(rig.Cell(11, 15).Hits, 4);
  EXPECT_FALSE(rig.Cell(0, 0).Present);
  EXPECT_FALSE(rig.Cell(3, 20).Present);

  // Walls are cells of kind 7 one step outside the twelve columns and above row 0. They hold
  // kWallHits instead of the 4 hits an ordinary block of kind 7 gets, and the side walls reach
  // down to row 25, far below the layout.
  for (auto [x, y] : std::vector<std::pair<int32_t, int32_t>>{
           {-1, -1}, {12, -1}, {5, -1}, {-1, 5}, {12, 25}, {-1, 25}}) {
    const BlockCell& wall = rig.Cell(x, y);
    EXPECT_EQ(wall.Kind, 7) << x << "," << y;
    EXPECT_EQ(wall.Hits, kWallHits) << x << "," << y;
    EXPECT_TRUE(wall.Present) << x << "," << y;
  }

  // The walls are Present as well but are left out of this count, which would otherwise never
  // reach 0.
  EXPECT_EQ(rig.state.Field.BlocksLeft, 4);
  EXPECT_EQ(rig.state.Field.WallTileIndex, 2);
  EXPECT_EQ(rig.state.Score.MaxHit, 0);
  EXPECT_EQ(rig.state.Score.TimeAtStart, 12345);
  EXPECT_EQ(rig.state.Score.BlocksAtStart, 4);
  // The bonus starts at 1500 for each block: 4 * 1500 = 6000.
  EXPECT_EQ(rig.state.Score.TimeBonus, 6000);
}

// The rig has already laid out an empty stage, so the added block is what gives the second layout
// something to remove, both from the grid and from the count.
TEST(LayoutStageTest, AnEmptyStageLeavesNoBlocks) {
  PlayRig rig;
  rig.Put(4, 4, 1);
  const Layout empty{};
  LayoutStage(rig.state, empty.data(), 0);
  EXPECT_EQ(rig.state.Field.BlocksLeft, 0);
  EXPECT_EQ(rig.state.Score.TimeBonus, 0);
  EXPECT_FALSE(rig.Cell(4, 4).Present);
}

// The accepted kinds end at 10. The bytes 0x80 and 0xFF turn negative when read as signed, so a
// check against the upper limit alone would let them through as kinds.
TEST(LayoutStageTest, BytesThatAreNoBlockKindLayOutEmptyCells) {
  PlayRig rig;
  Layout layout{};
  const std::array<uint8_t, 5> strange = {11, 12, 127, 0x80, 0xFF};  // 11, 12, 127, -128, -1
  for (size_t i = 0; i < strange.size(); ++i)
    LayoutByte(layout, static_cast<int32_t>(i), 0) = strange[i];
  // A valid block after the strange bytes shows that they are skipped one by one and do not end
  // the layout.
  LayoutByte(layout, 6, 0) = 1;
  LayoutStage(rig.state, layout.data(), 0);

  for (int32_t x = 0; x < 5; ++x) {
    EXPECT_FALSE(rig.Cell(x, 0).Present) << x;
    EXPECT_EQ(rig.Cell(x, 0).Kind, 0) << x;
    EXPECT_EQ(rig.Cell(x, 0).Hits, 0) << x;
  }
  EXPECT_EQ(rig.state.Field.BlocksLeft, 1);
}

// One block of the given kind takes the damages in order. The expected hitsLeft may be negative,
// since overkill is not cut off at 0.
struct HitCase {
  const char* name;
  int32_t kind;
  std::vector<int32_t> damages;  // one hit each
  HitSource source;
  int32_t hitsLeft;
  bool present;
  std::vector<PlayedSound> sounds;
};

// The sound depends on what is left after the hit: something left gives seReflect, exactly 0 gives
// seBreak and less than 0 gives seRedBall. A blast follows the same rule when it breaks the block
// but stays silent otherwise, and it stores kBlastBrokenHits in place of the remainder. Sounds are
// placed at the cell's left edge, 16 + 16 * 5 = 96 for column 5.
TEST(HitBlockTest, DamageSoundsAndBreaks) {
  const std::vector<HitCase> cases = {
      {"a kind 4 block survives one hit and breaks on the second",
       4,
       {1, 1},
       HitByBall,
       0,
       false,
       {{seReflect, 96}, {seBreak, 96}}},
      {"overkill breaks with the red ball sound", 1, {3}, HitByBall, -2, false, {{seRedBall, 96}}},
      {"a shot hit sounds like a ball hit", 6, {1}, HitByShot, 2, true, {{seReflect, 96}}},
      {"a blast that does not break plays nothing", 6, {1}, HitByBlast, 2, true, {}},
      {"a blast break sounds and leaves -100",
       4,
       {3},
       HitByBlast,
       kBlastBrokenHits,
       false,
       {{seRedBall, 96}}},
      {"an exact blast break leaves -100 as well",
       4,
       {2},
       HitByBlast,
       kBlastBrokenHits,
       false,
       {{seBreak, 96}}},
  };
  for (const HitCase& k : cases) {
    SCOPED_TRACE(k.name);
    PlayRig rig;
    rig.Put(5, 10, k.kind);
    for (int32_t damage : k.damages) rig.Hit(5, 10, damage, k.source);
    EXPECT_EQ(rig.Cell(5, 10).Hits, k.hitsLeft);
    EXPECT_EQ(rig.Cell(5, 10).Present, k.present);
    // Both a surviving and a breaking hit set the flash to its first step. A second hit does not
    // add to it, as the first case shows.
    EXPECT_EQ(rig.Cell(5, 10).Flash, 1);
    EXPECT_EQ(rig.Cell(5, 10).Kind, k.kind);  // kept for the effects
    // Comparing the whole list also catches a sound that is played twice or in the wrong order.
    EXPECT_EQ(rig.host.sounds, k.sounds);
  }
}

// A wall goes through the same hit code and does lose hits, so it stands because kWallHits is
// large and not because damage is ignored. The sound positions follow the column formula: 16 - 16
// = 0 on the left and 16 + 16 * 12 = 208 on the right.
TEST(HitBlockTest, AWallTakesTheHitWithTheReflectSound) {
  PlayRig rig;
  rig.Hit(-1, 4, 5);
  rig.Hit(12, 4, 5);
  EXPECT_TRUE(rig.Cell(-1, 4).Present);
  EXPECT_EQ(rig.Cell(-1, 4).Hits, kWallHits - 5);
  EXPECT_EQ(rig.host.sounds, (std::vector<PlayedSound>{{seReflect, 0}, {seReflect, 208}}));
  EXPECT_EQ(rig.state.Score.Score, 0);
}

// The block is worth 300 points, and the chain adds 100 for each break before this one, here 2 *
// 100. The count then rises to 3 and lifts MaxHit with it. LastGaugeIndex is the kind less one.
TEST(HitBlockTest, ABreakCountsScoresAndLeavesAPiece) {
  PlayRig rig;
  rig.tuning.DrawNum = 2;
  rig.Put(3, 7, 6);
  rig.state.Field.BlocksBroken = 40;
  rig.state.Score.HitCount = 2;
  rig.state.Score.MaxHit = 1;
  // A running double gauge timer makes the break set DoubleGaugeHit, which is cleared again when
  // the chain ends.
  rig.state.Tech.DoubleGaugeTimer = 5;
  // Called directly because the rig's Hit passes zeros for the effect position and velocity, which
  // this test follows into the piece.
  HitBlock(rig.state, rig.tuning, rig.host, 3, 7, 3, 60, 70, -150, 250, HitByBall);

  EXPECT_EQ(rig.state.Field.BlocksBroken, 41);
  EXPECT_EQ(rig.state.Field.BlocksLeft, 0);
  EXPECT_EQ(rig.state.Score.Score, 300 + 200);
  EXPECT_EQ(rig.state.Score.HitCount, 3);
  EXPECT_EQ(rig.state.Score.MaxHit, 3);
  EXPECT_EQ(rig.state.Score.HitTimer, 1);
  EXPECT_EQ(rig.state.Score.LastGaugeIndex, 5);
  EXPECT_EQ(rig.state.Tech.DoubleGaugeHit, 1);
  const Piece& p = rig.state.Score.Pieces[0];
  // The piece stores the full 500 points, chain bonus included, and its Timer of 1 marks the slot
  // as in use.
  EXPECT_EQ((std::vector<int32_t>{p.Points, p.CellX, p.CellY, p.EffectX, p.EffectY, p.VX, p.VY,
                                  p.Kind, p.Timer}),
            (std::vector<int32_t>{500, 3, 7, 60, 70, -150, 250, 6, 1}));
  EXPECT_EQ(rig.state.Score.NextPiece, 1);
}

// DrawNum is the last slot of the ring, not its size: 2 gives the slots 0, 1, 2 and then 0 again.
// Beyond the table it is held to 191, the last of the 192 slots.
TEST(HitBlockTest, PiecesFillTheRingUpToDrawNum) {
  // Slot by slot for a ring of three, of one, and for a DrawNum beyond the table.
  const std::vector<std::pair<int32_t, std::vector<int32_t>>> cases = {
      {2, {0, 1, 2, 0, 1}}, {0, {0, 0, 0}}, {191, {189, 190, 191, 0}}, {500, {190, 191, 0}}};
  for (const auto& [drawNum, slots] : cases) {
    SCOPED_TRACE(drawNum);
    PlayRig rig;
    rig.tuning.DrawNum = drawNum;
    rig.state.Score.NextPiece = slots.front();
    for (int32_t expectedSlot : slots) {
      rig.Put(0, 0, 1);
      // The expected slot number travels as the effect's x position, so the piece found in that
      // slot proves it came from this break.
      HitBlock(rig.state, rig.tuning, rig.host, 0, 0, 1, expectedSlot, 0, 0, 0, HitByBall);
      EXPECT_EQ(rig.state.Score.Pieces[expectedSlot].EffectX, expectedSlot);
      EXPECT_EQ(rig.state.Score.Pieces[expectedSlot].Timer, 1);
      EXPECT_GE(rig.state.Score.NextPiece, 0);
      EXPECT_LE(rig.state.Score.NextPiece, std::min(drawNum, kPieceSlots - 1));
    }
  }
}

// Kinds 1 to 7 feed the tech numbered one lower. A gauge gains GaugeRate points for each break,
// and at 20 it returns to 0 and adds one to the stock.
TEST(HitBlockTest, BlocksFeedTheirTechGauge) {
  PlayRig rig;
  auto breakKind = [&](int32_t kind) {
    rig.Put(0, 0, kind);
    // Ten damage is more than these blocks hold, so one hit breaks each of them and the sound is
    // the overkill one.
    rig.Hit(0, 0, 10);
  };
  Techs& t = rig.state.Tech;

  // Kind 3 feeds tech 2: nineteen breaks fill the gauge, the twentieth adds to the stock.
  for (int32_t i = 0; i < 19; ++i) breakKind(3);
  EXPECT_EQ(t.TechGauge[2], 19);
  EXPECT_EQ(t.TechStock[2], 0);
  EXPECT_EQ(t.GotTechTimer, 0);
  rig.host.sounds.clear();
  breakKind(3);
  EXPECT_EQ(t.TechGauge[2], 0);
  EXPECT_EQ(t.TechStock[2], 1);
  EXPECT_EQ(t.GotTechTimer, 1);
  EXPECT_EQ(t.GotTechIndex, 2);
  // The break sounds at column 0's edge and the new tech at x 160, in that order.
  EXPECT_EQ(rig.host.sounds, (std::vector<PlayedSound>{{seRedBall, 16}, {seGetItem, 160}}));

  // At the double rate ten breaks of kind 7 fill tech 6.
  t.GaugeRate = 2;
  for (int32_t i = 0; i < 9; ++i) breakKind(7);
  EXPECT_EQ(t.TechGauge[6], 18);
  breakKind(7);
  EXPECT_EQ(t.TechStock[6], 1);
  EXPECT_EQ(t.TechGauge[6], 0);
  EXPECT_EQ(t.GotTechIndex, 6);

  // A stock of 98 stops its gauge.
  t.GaugeRate = 1;
  t.TechStock[0] = 98;
  t.TechGauge[0] = 19;
  t.GotTechTimer = 0;
  rig.host.sounds.clear();
  breakKind(1);
  EXPECT_EQ(t.TechStock[0], 98);
  EXPECT_EQ(t.TechGauge[0], 19);
  EXPECT_EQ(t.GotTechTimer, 0);
  EXPECT_EQ(rig.host.sounds, (std::vector<PlayedSound>{{seRedBall, 16}}));
  // The index is still noted although the full stock kept the gauge from moving.
  EXPECT_EQ(rig.state.Score.LastGaugeIndex, 0);

  // Bombs and hard blocks feed nothing.
  const auto gauges = t.TechGauge;
  const auto stocks = t.TechStock;
  for (int32_t kind : {8, 9, 10}) breakKind(kind);
  EXPECT_EQ(t.TechGauge, gauges);
  EXPECT_EQ(t.TechStock, stocks);
  // Kind 10 still leaves its index here, 10 - 1 = 9, which belongs to no gauge.
  EXPECT_EQ(rig.state.Score.LastGaugeIndex, 9);
}

// --- bombs ---

TEST(BombTest, ACornerBombReachesOnlyItsThreeStageNeighbours) {
  PlayRig rig;
  rig.Put(0, 0, kBigBomb);
  for (auto [x, y] : std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {0, 1}, {1, 1}})
    rig.Put(x, y, 10);
  rig.Hit(0, 0, 1);

  EXPECT_EQ(rig.Cell(1, 0).Fuse, 5);
  EXPECT_EQ(rig.Cell(0, 1).Fuse, 5);
  EXPECT_EQ(rig.Cell(1, 1).Fuse, 1);
  for (auto [x, y] : std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {0, 1}, {1, 1}})
    EXPECT_EQ(rig.Cell(x, y).PendingDamage, 10) << x << "," << y;
  for (auto [x, y] :
       std::vector<std::pair<int32_t, int32_t>>{{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {1, -1}}) {
    EXPECT_EQ(rig.Cell(x, y).Fuse, 0) << x << "," << y;
    EXPECT_EQ(rig.Cell(x, y).PendingDamage, 0) << x << "," << y;
    EXPECT_EQ(rig.Cell(x, y).Hits, kWallHits) << x << "," << y;
  }
  EXPECT_EQ(rig.Cell(0, 0).PendingDamage, 0);  // the bomb itself is gone

  // Ten damage breaks the hard blocks, each with -100 left.
  rig.host.sounds.clear();
  // The corner needs 14 updates, so 20 frames let all three fuses run out.
  for (int32_t frame = 0; frame < 20; ++frame) UpdateCellTimers(rig.state, rig.tuning, rig.host);
  for (auto [x, y] : std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {0, 1}, {1, 1}}) {
    EXPECT_FALSE(rig.Cell(x, y).Present) << x << "," << y;
    EXPECT_EQ(rig.Cell(x, y).Hits, kBlastBrokenHits) << x << "," << y;
  }
  EXPECT_EQ(rig.state.Field.BlocksLeft, 0);
  EXPECT_EQ(rig.host.sounds.size(), 3u);
}

struct Cell {
  int32_t x, y, kind;
};

// The keys of breakFrame are also the cells that get watched. One that never breaks is missing
// from the result and fails the comparison.
struct BlastCase {
  const char* name;
  std::vector<Cell> blocks;
  std::pair<int32_t, int32_t> firstBomb;  // broken before the timers of frame 0
  std::map<std::pair<int32_t, int32_t>, int32_t> breakFrame;
};

// The frame (0 being the frame of the first break) in which each watched cell breaks.
std::map<std::pair<int32_t, int32_t>, int32_t> BreakFrames(const BlastCase& k) {
  PlayRig rig;
  for (const Cell& c : k.blocks) rig.Put(c.x, c.y, c.kind);
  rig.Hit(k.firstBomb.first, k.firstBomb.second, 1);
  std::map<std::pair<int32_t, int32_t>, int32_t> frames;
  // The latest break expected is in frame 23, so 40 frames leave room for a late one to be seen
  // and reported with its real frame.
  for (int32_t frame = 0; frame < 40; ++frame) {
    UpdateCellTimers(rig.state, rig.tuning, rig.host);
    for (const auto& [cell, expected] : k.breakFrame) {
      if (!rig.Cell(cell.first, cell.second).Present && !frames.count(cell)) frames[cell] = frame;
    }
  }
  return frames;
}

// A side cell strikes in its tenth update and a corner in its fourteenth. The walk goes row by
// row, so a cell lit in frame 9 gets its first update in that frame if it lies ahead, or in frame
// 10 if it was already passed. A side cell thus breaks in frame 9 + 9 = 18 or 10 + 9 = 19.
TEST(BombTest, FusesBurnInTheWalkOrder) {
  const std::vector<BlastCase> cases = {
      {"a lone big bomb: edges after 9 frames, corners after 13",
       {{5, 5, kBigBomb},
        {4, 4, 10},
        {5, 4, 10},
        {6, 4, 10},
        {4, 5, 10},
        {6, 5, 10},
        {4, 6, 10},
        {5, 6, 10},
        {6, 6, 10}},
       {5, 5},
       {{{4, 4}, 13},
        {{5, 4}, 9},
        {{6, 4}, 13},
        {{4, 5}, 9},
        {{6, 5}, 9},
        {{4, 6}, 13},
        {{5, 6}, 9},
        {{6, 6}, 13}}},
      // The second bomb goes off at (4, 5) in frame 9, in the middle of the walk: the cells
      // it lights further on in the walk burn one step that same frame.
      {"a chained bomb: cells ahead in the walk gain a frame",
       {{5, 5, kBigBomb}, {4, 5, kBigBomb}, {3, 4, 10}, {3, 5, 10}, {3, 6, 10}},
       {5, 5},
       {{{4, 5}, 9},
        {{3, 4}, 23},    // corner, a row behind
        {{3, 5}, 19},    // edge, behind in its row
        {{3, 6}, 22}}},  // corner, a row ahead (a column walk would make it 23)
      {"a chained bomb: an edge cell ahead in its row",
       {{3, 5, kBigBomb}, {4, 5, kBigBomb}, {5, 5, 10}},
       {3, 5},
       {{{4, 5}, 9}, {{5, 5}, 18}}},
  };
  for (const BlastCase& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(BreakFrames(k), k.breakFrame);
  }
}

// The second bomb adds its 1 damage to what is pending but leaves the fuse alone. Had it set the
// fuse back to 5, the strike would have come in frame 12 instead of 9.
TEST(BombTest, ASecondBlastJoinsAFuseThatBurnsAndStrikesOnceWithoutASound) {
  PlayRig rig;
  rig.Put(4, 5, kSmallBomb);
  rig.Put(6, 5, kSmallBomb);
  rig.Put(5, 5, 6);  // three hits
  rig.Hit(4, 5, 1);
  EXPECT_EQ(rig.Cell(5, 5).Fuse, 5);
  EXPECT_EQ(rig.Cell(5, 5).PendingDamage, 1);

  std::vector<int32_t> hitsAfterFrame;
  for (int32_t frame = 0; frame < 16; ++frame) {
    if (frame == 3) {
      rig.Hit(6, 5, 1);  // the fuse has burnt to 8 by now and keeps its count
      EXPECT_EQ(rig.Cell(5, 5).Fuse, 8);
      EXPECT_EQ(rig.Cell(5, 5).PendingDamage, 2);
    }
    // Cleared after the second bomb is hit, so that bomb's own break sound does not count against
    // the blast.
    rig.host.sounds.clear();
    UpdateCellTimers(rig.state, rig.tuning, rig.host);
    hitsAfterFrame.push_back(rig.Cell(5, 5).Hits);
    EXPECT_TRUE(rig.host.sounds.empty()) << frame;
  }
  // Both blasts in one hit, in frame 9 as the first one alone would have struck.
  EXPECT_EQ(hitsAfterFrame, (std::vector<int32_t>{3, 3, 3, 3, 3, 3, 3, 3, 3, 1, 1, 1, 1, 1, 1, 1}));
  EXPECT_TRUE(rig.Cell(5, 5).Present);
  EXPECT_EQ(rig.Cell(5, 5).Fuse, 0);
  EXPECT_EQ(rig.Cell(5, 5).PendingDamage, 0);
}

// The hit sets the flash to 1, five updates take it to 6 and the sixth to 0, where it rests. The
// other block loses Present, and the timers pass over such cells, which freezes its fuse at 3 and
// its flash at 1.
TEST(CellTimersTest, AFlashRunsSixFramesAndABrokenCellStandsStill) {
  PlayRig rig;
  rig.Put(2, 2, 4);
  rig.Put(3, 2, 1);
  rig.Hit(2, 2, 1);
  rig.Cell(3, 2).Fuse = 3;
  rig.Hit(3, 2, 1);  // breaks with its fuse burning: that fuse never fires
  std::vector<int32_t> flash;
  for (int32_t frame = 0; frame < 7; ++frame) {
    UpdateCellTimers(rig.state, rig.tuning, rig.host);
    flash.push_back(rig.Cell(2, 2).Flash);
  }
  EXPECT_EQ(flash, (std::vector<int32_t>{2, 3, 4, 5, 6, 0, 0}));
  EXPECT_EQ(rig.Cell(3, 2).Fuse, 3);
  EXPECT_EQ(rig.Cell(3, 2).Flash, 1);
}

}  // namespace
}  // namespace pelmora::testing
