// The play frame's diagnostic overlay in its text cells.
#include <gtest/gtest.h>

#include "game/screen/game_frame.h"
#include "tests/draw/draw_rig.h"

namespace pelmora::testing {
namespace {

// Draws the overlay on a fresh rig for two named modes and for mode 3, which leaves the name
// blank, then reads the three text rows back.
TEST(DebugOverlay, ModeAndSpeedsSitInTheirCells) {
  const struct {
    uint8_t mode;
    int32_t vx, vy;
    const char *row0, *row1, *row2;
  } cases[] = {
      {Normal, -150, 151, "Mode :.Normal....", "vx :-150", "vy :.151"},
      {StageSelect, 0, -400, "Mode :.StageSelet", "vx :...0", "vy :-400"},
      {3, 12, 7, "Mode :...........", "vx :..12", "vy :...7"},
  };
  for (const auto& c : cases) {
    draw::testing::DrawRig rig;
    Ball ball;
    ball.VX = c.vx;
    ball.VY = c.vy;
    DrawDebugOverlay(rig.kit, c.mode, ball);
    EXPECT_EQ(rig.ScreenText(0, 0, 17), c.row0);
    // The speed is right-aligned in columns 4 to 7: 12 gives "..12", while -150 fills all four.
    EXPECT_EQ(rig.ScreenText(1, 0, 8), c.row1);  // the last digit covers pixels 56..63
    EXPECT_EQ(rig.ScreenText(2, 0, 8), c.row2);
  }
}

}  // namespace
}  // namespace pelmora::testing
